#pragma once
// One stat upgrade of the main screen: shows the stat's level and the coin price of the next one, and buys
// it with coins, or for a rewarded ad when the coins fall short.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/EnumNames.h"

class UserData;

enum class ePowerUpType : int32_t { Damage = 0, Speed = 1, Hp = 2, Armor = 3 };

inline std::span<const EnumEntry<ePowerUpType>> EnumEntries(ePowerUpType) {
    static constexpr std::array<EnumEntry<ePowerUpType>, 4> entries{{
        {ePowerUpType::Damage, "Damage"},
        {ePowerUpType::Speed, "Speed"},
        {ePowerUpType::Hp, "Hp"},
        {ePowerUpType::Armor, "Armor"},
    }};
    return entries;
}

class UIButtonUpgrade : public MonoBehaviour {
public:
    using Action = std::function<void()>;
    static constexpr const char* kAdPlacement = "Upgrade_ads";

    ePowerUpType powerUpType = ePowerUpType::Damage;
    Handle<Button> btn;
    Handle<Text> currLevelTxt;
    Handle<Text> priceTxt;
    // Shown while the coins fall short of the price.
    Handle<GameObject> noticeOb;
    Color activeTextColor = Color::white();
    Color disabledTextColor = Color(1, 0.3f, 0.3f, 1);

    int currLevel = 0;
    int priceToUpdate = 0;
    bool isEnoughtCoin = false;

    ePowerUpType Type() const { return powerUpType; }
    void FetchData();
    // Replaces every handler of btn by the purchase; onUpgraded runs after each level gained.
    void OnButtonClick(Action onUpgraded);
    void OnCoinChanged(int, int) {}

    // "Upgrade_<Type>_ads".
    static std::string AdItem(ePowerUpType type);
    // The record's level field of a stat.
    static int32_t* LevelField(UserData& user, ePowerUpType type);

private:
    void Purchase();

    Action onUpgraded_;
};
