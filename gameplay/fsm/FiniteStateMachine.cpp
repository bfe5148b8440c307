/*
 * Swaps a fighter's current state and records its class name. ChangeState exits the old state,
 * installs the new one and enters it, in that order, while local shared pointers keep both alive
 * through the calls.
 */
#include "gameplay/fsm/FiniteStateMachine.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace {
// Reduces the run-time type to its bare class name, so a::B becomes B. If demangling fails, the
// mangled name is used.
std::string ClassName(const FiniteState& state) {
    const char* mangled = typeid(state).name();
    int status = 0;
    char* raw = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && raw ? raw : mangled;
    // The demangler allocates its result with malloc, so it is freed here; freeing null does
    // nothing.
    std::free(raw);
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}
}  // namespace

void FiniteStateMachine::Initialize(std::shared_ptr<FiniteState> startingState) {
    if (!startingState) return;
    currentState_ = startingState;
    currentStateName = ClassName(*startingState);
    startingState->Enter(std::any{});
}

void FiniteStateMachine::ChangeState(std::shared_ptr<FiniteState> newState, const std::any& data) {
    if (!newState) {
        Log::Error("[FiniteStateMachine] ChangeState without a state; the current state is kept");
        return;
    }
    // Held here so that an exit which changes the machine again cannot destroy the state mid-call.
    std::shared_ptr<FiniteState> old = currentState_;
    if (old) old->Exit();
    currentState_ = newState;
    currentStateName = ClassName(*newState);
    // Entered last, once the pointer and name are set, so an Enter that changes state again exits
    // this one properly.
    newState->Enter(data);
}

void FiniteStateMachine::Clear() { currentState_.reset(); }
