#pragma once
// A timed reload: the reload animation flag is on for its time, and a fighter that may move while
// attacking keeps moving with the joystick.
#include "engine/math/Math.h"
#include "gameplay/fsm/TimerFiniteState.h"

class ReloadMagazineState : public TimerFiniteState {
public:
    ReloadMagazineState(Character* character, FiniteStateMachine* machine, float duration);

    float speed = 0;
    Vector3 direction;

    void Enter(const std::any& data) override;
    void HandleInput() override;
    void DoFixedUpdate() override;
    void Exit() override;
};
