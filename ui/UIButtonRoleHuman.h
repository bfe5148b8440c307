#pragma once
// One weapon of the weapon choice: a press asks for a rewarded ad and, once it has been watched, arms the
// player with that weapon for the coming fight.
#include "game/data/WeaponData.h"
#include "ui/UIButtonRole.h"

class UIButtonRoleHuman : public UIButtonRole {
public:
    static constexpr const char* kAdPlacement = "Ingame";
    static constexpr const char* kAdItem = "OnChangeWeapon";

    WeaponType weaponType = WeaponType::None;

    void Init(eTeam team, const std::string& roleName, const std::string& iconSpr, Action btnHandle) override;
    // callback runs after a watched ad has changed the weapon; may be empty.
    void Init(WeaponType wpType, const std::string& wpName, const std::string& iconSpr, Action callback);
};
