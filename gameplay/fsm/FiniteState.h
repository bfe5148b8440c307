#pragma once
// The base of every fighter state. A state is driven by its owner (see Unit) and hands over through OnDone,
// which owners bind to a change of the machine.
#include <any>
#include <functional>

#include "engine/core/Core.h"

class FiniteStateMachine;

class FiniteState {
public:
    using DoneCallback = std::function<void()>;

    FiniteState(GameObject* source, FiniteStateMachine* machine);
    FiniteState(GameObject* source, FiniteStateMachine* machine, DoneCallback onDone);
    virtual ~FiniteState() = default;
    FiniteState(const FiniteState&) = delete;
    FiniteState& operator=(const FiniteState&) = delete;

    // What the state calls when it has finished. Starts as a shared callback that does nothing; an owner may
    // replace it or empty it, so every caller tests it first (CallDone does).
    DoneCallback OnDone;

    // The owner's scene object; empty once it is destroyed.
    GameObject* source() const { return source_.get(); }
    FiniteStateMachine* finiteStateMachine = nullptr;

    virtual void Enter(const std::any& data) { (void)data; }
    virtual void HandleInput() {}
    virtual void DoUpdate() {}
    virtual void DoFixedUpdate() {}
    virtual void Exit() {}
    virtual void Cancel() {}

protected:
    // Calls OnDone when it is set. A copy runs, so the callback may overwrite OnDone or drop this state.
    void CallDone();

private:
    Handle<GameObject> source_;
};
