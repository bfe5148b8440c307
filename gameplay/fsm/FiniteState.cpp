/*
 * Sets up a state's done callback and runs it for the derived states.
 */
#include "gameplay/fsm/FiniteState.h"

namespace {
const FiniteState::DoneCallback& NoOp() {
    // One object for all states, built on first use; each state copies it.
    static const FiniteState::DoneCallback noop = [] {};
    return noop;
}
}  // namespace

FiniteState::FiniteState(GameObject* source, FiniteStateMachine* machine)
    : OnDone(NoOp()), finiteStateMachine(machine), source_(source) {}

FiniteState::FiniteState(GameObject* source, FiniteStateMachine* machine, DoneCallback onDone)
    : OnDone(onDone ? std::move(onDone) : NoOp()), finiteStateMachine(machine), source_(source) {}

void FiniteState::CallDone() {
    if (!OnDone) return;
    DoneCallback done = OnDone;
    done();
}
