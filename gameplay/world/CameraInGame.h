#pragma once
// The game camera's framing: one animation trigger per phase of the fight, and an optional follow target
// found by tag.
#include <any>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/Constraints.h"
#include "engine/core/Core.h"
#include "framework/GameState.h"

class CameraInGame : public MonoBehaviour {
public:
    static constexpr const char* kTriggerMain = "Main";
    static constexpr const char* kTriggerInGame = "InGame";
    static constexpr const char* kTriggerEndGame = "EndGame";

    Handle<PositionConstraint> positionConstraint;
    // When unset, the first one among the child objects.
    Handle<LookAtConstraint> lookAtConstraint;
    bool lookAtBoss = false;
    Handle<Animator> animator;
    std::string targetTag;
    // The framing trigger fired last.
    std::string lastTrigger;

    // Adds the object tagged targetTag to the follow constraint as a source of weight 1. Throws
    // std::runtime_error when no such object exists.
    void Config();

    // The trigger a state fires, or null when the state keeps the last one.
    static const char* TriggerFor(GameState state);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
};
