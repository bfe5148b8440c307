#pragma once
// The shot sound of each weapon kind, for the player and for everyone else.
#include <string>

#include "game/data/WeaponData.h"

class SoundConstant {
public:
    // Empty for kinds without a shot sound, which plays nothing.
    static std::string GunFireSound(WeaponType weaponType, bool isPalyer) {
        const char* base = nullptr;
        switch (weaponType) {
            case WeaponType::Shotgun: base = "Shotgun_Shoot"; break;
            case WeaponType::Rifle: base = "AK_Shoot"; break;
            case WeaponType::Pistol: base = "Pistol_Shoot"; break;
            case WeaponType::Sniper: base = "Sniper_Shoot"; break;
            case WeaponType::Gatling: base = "Gatling_Shoot"; break;
            default: return {};
        }
        return isPalyer ? std::string(base) : std::string(base) + "_Team";
    }
};
