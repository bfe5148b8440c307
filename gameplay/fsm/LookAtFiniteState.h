#pragma once
// A timed turn: from the facing at entry to the flat direction of the position given as entry data
// (a Vector3), in step with the state's progress.
#include "engine/math/Math.h"
#include "gameplay/fsm/TimerFiniteState.h"

class LookAtFiniteState : public TimerFiniteState {
public:
    LookAtFiniteState(Character* character, FiniteStateMachine* machine, float duration);

    Vector3 forward;  // the direction to face
    Vector3 begin;    // the direction at entry

    void Enter(const std::any& data) override;
    void DoUpdate() override;
};
