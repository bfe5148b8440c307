#pragma once
// A straight, linear move of the fighter's transform to a point. Entry data: a pair (position, duration in
// seconds); the duration replaces the state's own.
#include <utility>

#include "engine/math/Math.h"
#include "gameplay/fsm/TimerFiniteState.h"

class MoveFiniteState : public TimerFiniteState {
public:
    using EntryData = std::pair<Vector3, float>;

    MoveFiniteState(Character* character, FiniteStateMachine* machine, float duration);

    void Enter(const std::any& data) override;
    void Exit() override;
};
