#pragma once
// The player's movement with the joystick: walk animation, footsteps, and a move every physics step.
#include "engine/math/Math.h"
#include "gameplay/fsm/CharacterFinitState.h"

class MotionFiniteState : public CharacterFinitState {
public:
    MotionFiniteState(Character* character, FiniteStateMachine* machine);

    float speed = 0;
    Vector3 direction;
    // Game time of the last footstep sound.
    float lastStepTime = 0;

    void Enter(const std::any& data) override;
    void HandleInput() override;
    void DoUpdate() override;
    void DoFixedUpdate() override;
    void Exit() override;
};
