#pragma once
// A monster hunting one target for a limited time: it runs to the target and strikes it once it is within
// reach, at most once per attackWait, standing still for a moment after each strike. It gives up when the
// target is gone, hidden or dead. It stands still (timer included) while its owner is dead or the game is
// not in play.
#include "engine/math/Math.h"
#include "gameplay/fsm/TimerFiniteState.h"

class ChaseFiniteState : public TimerFiniteState {
public:
    // Seconds after a strike during which the monster stands still.
    static constexpr float kStandAfterStrike = 0.5f;

    ChaseFiniteState(Character* character, FiniteStateMachine* machine, float duration, Character* ta,
                     float atkDis);

    // Empty once the target is destroyed.
    Character* target() const { return target_.get(); }
    Vector3 point;   // the target's last position
    Vector3 offset;  // flat difference owner to target
    float distance = 0;
    float attackDistance = 0.5f;
    float lastimeAttack = 0;  // game time of the last strike
    float attackWait = 1;

    void Enter(const std::any& data) override;
    void DoUpdate() override;

private:
    Handle<Character> target_;
};
