#pragma once
// The player's resting state, also its state at death. A monster in it plays a random idle animation every
// few seconds.
#include "gameplay/fsm/CharacterFinitState.h"

class IdleFiniteState : public CharacterFinitState {
public:
    IdleFiniteState(Character* character, FiniteStateMachine* machine);

    const int FunParam;
    const int RandomVictoryParam;
    const bool isMonster;
    // Game time at which the next idle animation is due.
    float lastTimeChangeAnim = 0;

    void Enter(const std::any& data) override;
    void DoUpdate() override;
    void Exit() override;

private:
    void ScheduleNextAnim();
};
