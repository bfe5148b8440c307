/*
 * Posts the state's entry and exit on its unit, after the base has handled them; with the unit
 * gone, only the base part runs.
 */
#include "gameplay/fsm/UnitFinitState.h"

#include "framework/EventDispatcher.h"
#include "gameplay/fighters/Unit.h"

// The unit is tested before its game object is read, so a null unit gives the base a null object.
UnitFinitState::UnitFinitState(Unit* unit, FiniteStateMachine* machine)
    : FiniteState(Alive(unit) ? unit->gameObject() : nullptr, machine), unit_(unit) {}

void UnitFinitState::Enter(const std::any& data) {
    FiniteState::Enter(data);
    if (Unit* u = unit())
        EventDispatcherExtension::PostEvent(u, EventID::OnFSMStateEnter, static_cast<FiniteState*>(this));
}

void UnitFinitState::Exit() {
    FiniteState::Exit();
    if (Unit* u = unit())
        EventDispatcherExtension::PostEvent(u, EventID::OnFSMStateExit, static_cast<FiniteState*>(this));
}
