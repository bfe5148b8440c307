#include "gameplay/fighters/Unit.h"

Unit::Unit() : fsm(std::make_unique<FiniteStateMachine>()) {}

Unit::~Unit() = default;

void Unit::Awake() {
    tf = transform();
    if (!fsm) fsm = std::make_unique<FiniteStateMachine>();
}

bool Unit::Driving() const {
    if (!IsAlive() || IsDestroying()) return false;
    for (const Transform* t = transform(); t; t = t->parent())
        if (t->gameObject()->IsDestroying()) return false;
    return true;
}

void Unit::Update() {
    // A fighter waiting to be destroyed drives no state. Each step holds the state it calls, so a state that
    // hands over from inside its own step runs to the step's end.
    if (!Driving()) return;
    if (std::shared_ptr<FiniteState> state = fsm->CurrentState()) state->HandleInput();
    if (!Driving()) return;
    if (std::shared_ptr<FiniteState> state = fsm->CurrentState()) state->DoUpdate();
}

void Unit::FixedUpdate() {
    if (!Driving()) return;
    if (std::shared_ptr<FiniteState> state = fsm->CurrentState()) state->DoFixedUpdate();
}

void Unit::OnDestroy() { fsm->Clear(); }
