#pragma once
// A trap of the level maps: touching it reports a hit (the trap's object and the player's object); it
// deals no damage itself.
#include "engine/core/Core.h"
#include "engine/physics/Collider.h"

class TrapController : public MonoBehaviour {
protected:
    void OnTriggerEnter(Collider* other) override;
};
