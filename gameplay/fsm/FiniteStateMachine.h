#pragma once
// One fighter's state machine: one current state at a time. States are shared: the machine keeps the
// current one alive, so a state that ends itself from inside its own step runs on safely to the step's end.
#include <any>
#include <memory>
#include <string>

#include "gameplay/fsm/FiniteState.h"

class FiniteStateMachine {
public:
    const std::shared_ptr<FiniteState>& CurrentState() const { return currentState_; }
    // The class name of the state last set by Initialize or ChangeState; Clear keeps it.
    std::string currentStateName;

    // Makes the state current and enters it with no data; the state current before is not exited. None is
    // ignored.
    void Initialize(std::shared_ptr<FiniteState> startingState);
    // Exits the current state (if any), then makes newState current and enters it with data. Changing to
    // the current state exits and re-enters it.
    void ChangeState(std::shared_ptr<FiniteState> newState, const std::any& data = {});
    // No current state afterwards; nothing is exited.
    void Clear();

private:
    std::shared_ptr<FiniteState> currentState_;
};
