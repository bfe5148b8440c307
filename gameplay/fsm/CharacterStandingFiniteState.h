#pragma once
// A walk to one point of a patrol tour. It finishes once, when the fighter is within the stop distance in
// the horizontal plane, and keeps steering to the point for as long as it stays current.
#include "engine/math/Math.h"
#include "gameplay/fsm/CharacterFinitState.h"

class CharacterStandingFiniteState : public CharacterFinitState {
public:
    // Stop distances below kMinStoppingDistance are raised to it.
    CharacterStandingFiniteState(Character* character, FiniteStateMachine* machine, Vector3 destination,
                                 float stopDis);

    static constexpr float kMinStoppingDistance = 0.5f;

    Vector3 destination;
    bool isReachedDestination = false;
    float stoppingDistance = kMinStoppingDistance;

    void Enter(const std::any& data) override;
    void DoUpdate() override;
};
