#pragma once
// The player's aim on the attack-range object: the enemies inside its volume. The character drops a dead
// enemy from it, which cancels the attack once none remain.
#include <vector>

#include "engine/core/Core.h"

class PlayerController;

class AttackField : public MonoBehaviour {
public:
    Handle<PlayerController> player;
    std::vector<Handle<GameObject>> objInAttackField;

    int pObjectCount() const { return static_cast<int>(objInAttackField.size()); }
    // Cancels the player's attack when the list ends up empty, also when it was empty before.
    void RemoveObjectInAttackField(GameObject* obj);
};
