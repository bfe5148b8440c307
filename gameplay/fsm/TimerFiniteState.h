#pragma once
// A fighter state that lasts a fixed time of game time: it reports its progress every frame and calls
// OnDone once per entry, in the first update that starts with the time used up.
#include "gameplay/fsm/CharacterFinitState.h"

class TimerFiniteState : public CharacterFinitState {
public:
    TimerFiniteState(Character* character, FiniteStateMachine* machine, float totalTime);

    float totalTime() const { return totalTime_; }
    float elapsedTime() const { return elapsedTime_; }

    void Enter(const std::any& data) override;
    void HandleInput() override;
    void DoUpdate() override;
    void DoFixedUpdate() override;
    void Exit() override;

protected:
    void SetTotalTime(float seconds) { totalTime_ = seconds; }
    // elapsed / total clamped to 0..1; a total of 0 or less divides by 1.
    float process() const;
    bool isTimeOut = false;

private:
    float totalTime_ = 0;
    float elapsedTime_ = 0;
};
