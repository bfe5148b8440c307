#pragma once
// A state bound to any unit, announced like a fighter's state.
#include "gameplay/fsm/FiniteState.h"

class Unit;

class UnitFinitState : public FiniteState {
public:
    UnitFinitState(Unit* unit, FiniteStateMachine* machine);

    Unit* unit() const { return unit_.get(); }

    void Enter(const std::any& data) override;
    void Exit() override;

private:
    Handle<Unit> unit_;
};
