/*
 * Defines the weapon kinds, the records that describe a weapon and its attack timing, and an
 * attack description that answers how a kind is fired. The kind links them: catalogue rows and
 * attacks both carry it, and the attack's predicates are computed from it on each call, so they
 * follow a change of weapon at once.
 */
#pragma once
// The weapon vocabulary: kinds, the attack timing record and one row of the weapon catalogue.
#include <string>

#include "engine/storage/EnumNames.h"

enum class WeaponType {
    None = 0,
    Melee = 1,
    Shotgun = 2,
    Rifle = 3,
    Grenade = 4,
    Pistol = 5,
    RPG = 6,
    Mortar = 7,
    Sniper = 8,
    Uzi = 9,
    Mortar_2 = 10,
    Grenade_2 = 11,
    Bat = 12,
    Gatling = 13,
    Sword = 14,
};

inline std::span<const EnumEntry<WeaponType>> EnumEntries(WeaponType) {
    // Static storage is required, since the returned span only points at the table. A new kind
    // needs an entry here as well as in the enum.
    static constexpr EnumEntry<WeaponType> table[] = {
        {WeaponType::None, "None"},       {WeaponType::Melee, "Melee"},         {WeaponType::Shotgun, "Shotgun"},
        {WeaponType::Rifle, "Rifle"},     {WeaponType::Grenade, "Grenade"},     {WeaponType::Pistol, "Pistol"},
        {WeaponType::RPG, "RPG"},         {WeaponType::Mortar, "Mortar"},       {WeaponType::Sniper, "Sniper"},
        {WeaponType::Uzi, "Uzi"},         {WeaponType::Mortar_2, "Mortar_2"},   {WeaponType::Grenade_2, "Grenade_2"},
        {WeaponType::Bat, "Bat"},         {WeaponType::Gatling, "Gatling"},     {WeaponType::Sword, "Sword"},
    };
    return table;
}
JSON_ENUM_BY_NAME(WeaponType)

struct MessageAttack {
    float totalAnimTime = 0;  // seconds of one attack cycle at fire speed 1
    // With a cycle of 1.2 seconds and 0.5 here, the shot falls 0.6 seconds into the cycle at fire
    // speed 1.
    float triggerAt = 0;      // 0..1 of the cycle at which the shot is fired
    float fireSpeed = 1;
    int damage = 0;
};
// Members are listed by hand, so a new one stays out of the JSON form until it is added here.
JSON_RECORD(MessageAttack, totalAnimTime, triggerAt, fireSpeed, damage)

struct WeaponData {
    std::string wpName;
    WeaponType weaponType = WeaponType::None;
    std::string anim;  // animation set held while using this weapon
    MessageAttack messageAttack;
    std::string pickupModel;  // template shown by a weapon pickup
    int cartridge = 0;
    int magazine = 0;
    float reloadTime = 0;
    float dropRate = 0;
    std::string icon;
};
JSON_RECORD(WeaponData, wpName, weaponType, anim, messageAttack, pickupModel, cartridge, magazine, reloadTime, dropRate,
            icon)

struct AttackData {
    // No JSON record is declared for this type; one built without arguments is a melee attack with
    // range 1.
    int attackType = 0;
    float attackRange = 1;
    int ammo = 1;
    int attackSpeed = 1;
    float attackCircle = 1;
    WeaponType weaponType = WeaponType::Melee;
    float attackTiming = 0.25f;

    bool IsFire() const { return weaponType != WeaponType::Melee; }
    bool IsFireOnRelease() const {
        return weaponType == WeaponType::Grenade || weaponType == WeaponType::RPG || weaponType == WeaponType::Mortar ||
               weaponType == WeaponType::Mortar_2 || weaponType == WeaponType::Grenade_2;
    }
    // The same kinds as IsFireOnRelease except RPG, which fires on release but does not curve.
    bool IsCurveBullet() const {
        return weaponType == WeaponType::Grenade || weaponType == WeaponType::Mortar ||
               weaponType == WeaponType::Mortar_2 || weaponType == WeaponType::Grenade_2;
    }
};
