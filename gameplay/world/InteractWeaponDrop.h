#pragma once
// A weapon pickup: shows the model of one weapon kind and hands that weapon to the player who runs into
// it. The player's weapon change returns it to the pool.
#include <vector>

#include "game/data/WeaponData.h"
#include "gameplay/world/InteractItemDrop.h"

class InteractWeaponDrop : public InteractItemDrop {
public:
    std::vector<WeaponType> typeToSpawn;  // the kinds a random pick draws from
    Handle<GameObject> currWeapon;        // the model shown
    WeaponType currType = WeaponType::None;

    // Shows the catalogue model of the kind and gives that kind. False, with a warning and nothing shown,
    // when the catalogue has no record of it.
    bool InitType(WeaponType type);
    bool InitRandom();
    bool TestInit() { return InitRandom(); }

    void OnContact(Collider* other) override;
};
