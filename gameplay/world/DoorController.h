#pragma once
// Doors of the level maps that open once, when the player first walks into them: a swing door that turns
// away from the side the player comes from, and a sliding door.
#include "engine/core/Core.h"
#include "engine/physics/Collider.h"

class DoorController : public MonoBehaviour {
public:
    static constexpr const char* kPlayerTag = "Player";

    // Swing time.
    float timeToAnim = 0.5f;
    // The door's trigger (its own box collider when unset).
    Handle<BoxCollider> col;

protected:
    void OnEnable() override;
    void OnTriggerEnter(Collider* other) override;
};

class SlidingDoorController : public MonoBehaviour {
public:
    float timeToAnim = 0.5f;
    // Taken from the door's own object when enabled.
    Handle<BoxCollider> col;
    Vector3 closeLocalPos;
    // The open position, local.
    Vector3 openLocalPos;
    // The door can still open.
    bool unlockAbale = true;

protected:
    void OnEnable() override;
    void OnTriggerEnter(Collider* other) override;
};
