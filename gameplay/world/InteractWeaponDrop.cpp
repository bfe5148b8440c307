/*
 * Sets up a pickup for one weapon kind and posts that kind when the player touches it. InitRandom
 * draws a kind and passes it to InitType, which looks up its record and spawns its model. The
 * outcome is kept in currType, which OnContact reads later. WeaponType::None there marks a pickup
 * that gives nothing, so an init must come before a contact can count.
 */
#include "gameplay/world/InteractWeaponDrop.h"

#include <fmt/format.h>

#include "engine/storage/Resources.h"
#include "framework/EventDispatcher.h"
#include "framework/ObjectPool.h"
#include "game/data/DataManager.h"
#include "game/data/InteractWeaponItemDatum.h"
#include "services/SoundManager.h"

bool InteractWeaponDrop::InitType(WeaponType type) {
    // The old model goes back before the lookup, so a reused pickup never keeps showing its
    // earlier weapon when the new kind has no record.
    if (GameObject* shown = currWeapon.get()) ObjectPool::Recycle(shown);
    currWeapon.reset();
    const WeaponsAsset* weapons = DataManager::WeapAsset();
    const WeaponData* record = weapons ? weapons->GetDataByType(type) : nullptr;
    if (!record) {
        Log::Warning(fmt::format("[InteractWeaponDrop] no catalogue record of {}; the pickup gives nothing",
                                 EnumToString(type)));
        currType = WeaponType::None;
        return false;
    }
    currType = type;
    GameObject* model = record->pickupModel.empty() ? nullptr : Resources::LoadTemplate(record->pickupModel);
    if (!model) {
        // Still a pickup of that weapon, only without its look.
        Log::Warning(fmt::format("[InteractWeaponDrop] no model '{}' for {}", record->pickupModel,
                                 EnumToString(type)));
        return true;
    }
    Transform* holder = modelContaier ? modelContaier.get() : transform();
    currWeapon = ObjectPool::Spawn(model, holder, Vector3::zero());
    return true;
}

bool InteractWeaponDrop::InitRandom() {
    if (typeToSpawn.empty()) {
        Log::Warning("[InteractWeaponDrop] no kinds to draw from");
        return InitType(WeaponType::None);
    }
    // The upper bound is exclusive: three kinds give index 0, 1 or 2.
    return InitType(typeToSpawn[static_cast<size_t>(Random::Range(0, static_cast<int>(typeToSpawn.size())))]);
}

void InteractWeaponDrop::OnContact(Collider* other) {
    // The kind is tested before Take(), so touching an empty pickup does not use it up.
    if (!other->CompareTag(kPlayerTag) || currType == WeaponType::None) return;
    // Taken once: the player's weapon change returns it, and a second contact of the same step must not
    // hand the weapon (or count it for a mission) again.
    if (!Take()) return;
    InteractWeaponItemDatum datum;
    datum.itemOb = gameObject();
    datum.wpType = currType;
    EventDispatcherExtension::PostEvent(this, EventID::OnWeaponChange, datum);
    SoundManager::Play("Pick_up_weapon");
}
