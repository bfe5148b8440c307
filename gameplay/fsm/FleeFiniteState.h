#pragma once
// A timed flight from a scene object (the entry data, or none): every coolDownFlee seconds the fighter picks
// a point as far again from the threat, turned by up to 30 degrees, snapped to the navigation mesh, and
// runs there. A point within reach of where it stands ends the flight.
#include "engine/math/Math.h"
#include "gameplay/fsm/TimerFiniteState.h"

class FleeFiniteState : public TimerFiniteState {
public:
    static constexpr float kArrivedDistance = 0.5f;
    static constexpr float kSnapDistance = 10.0f;

    FleeFiniteState(Character* character, FiniteStateMachine* machine, float duration);

    GameObject* target() const { return target_.get(); }
    Transform* tf = nullptr;
    Vector3 newPos;
    float interval = 0;  // seconds to the next choice
    float coolDownFlee = 0.5f;
    float angle = 0;  // degrees

    void Enter(const std::any& data) override;
    void DoUpdate() override;

private:
    Handle<GameObject> target_;
};
