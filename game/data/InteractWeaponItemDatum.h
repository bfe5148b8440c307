#pragma once
// The payload of a weapon change: the kind, and the pickup that gave it, if any.
#include "engine/core/Core.h"
#include "game/data/WeaponData.h"

struct InteractWeaponItemDatum {
    Handle<GameObject> itemOb;
    WeaponType wpType = WeaponType::None;
};
