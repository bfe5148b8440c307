#pragma once
// What a mystery box can hold; shared by the level records, the box table and the missions.
#include "engine/storage/EnumNames.h"

enum class eItemInBox {
    None = 0,
    Pistol = 1,
    Shotgun = 2,
    Sniper = 3,
    Ak = 4,
    Gatling = 5,
    Boots = 6,
    InviCape = 7,
    Monster = 8,
};

inline std::span<const EnumEntry<eItemInBox>> EnumEntries(eItemInBox) {
    static constexpr EnumEntry<eItemInBox> table[] = {
        {eItemInBox::None, "None"},       {eItemInBox::Pistol, "Pistol"},   {eItemInBox::Shotgun, "Shotgun"},
        {eItemInBox::Sniper, "Sniper"},   {eItemInBox::Ak, "Ak"},           {eItemInBox::Gatling, "Gatling"},
        {eItemInBox::Boots, "Boots"},     {eItemInBox::InviCape, "InviCape"}, {eItemInBox::Monster, "Monster"},
    };
    return table;
}
JSON_ENUM_BY_NAME(eItemInBox)
