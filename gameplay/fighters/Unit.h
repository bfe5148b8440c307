#pragma once
// The scene component that owns a fighter's state machine and drives it: every frame the current state's
// HandleInput, then DoUpdate of whatever state is current after it; every physics step DoFixedUpdate.
#include <memory>

#include "engine/core/Core.h"
#include "gameplay/fsm/FiniteStateMachine.h"

class Unit : public MonoBehaviour {
public:
    Unit();
    ~Unit() override;

    // The fighter's own transform, cached at creation.
    Transform* tf = nullptr;

    FiniteStateMachine* machine() const { return fsm.get(); }

protected:
    void Awake() override;
    void OnEnable() override {}
    void OnDisable() override {}
    void Update() override;
    void FixedUpdate() override;
    // A destroyed fighter leaves no state running: the machine is emptied without exits.
    void OnDestroy() override;

    std::unique_ptr<FiniteStateMachine> fsm;

private:
    bool Driving() const;
};
