#pragma once
// What the lucky wheel hands out: the kinds of reward, one wheel slot and one gift box of the row below
// the wheel. Only coins are ever paid; the other kinds are shown.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/math/Math.h"
#include "framework/EnumNames.h"
#include "game/data/SaveData.h"

enum class LuckyRewardsTypes : int32_t {
    Coins = 0,
    BoosterShield = 1,
    BoosterHeal = 2,
    BoosterSpeed = 3,
    BoosterMagnet = 4,
    Skin = 5,
    Castle = 6,
    Brick = 7,
};

inline std::span<const EnumEntry<LuckyRewardsTypes>> EnumEntries(LuckyRewardsTypes) {
    static constexpr std::array<EnumEntry<LuckyRewardsTypes>, 8> entries{{
        {LuckyRewardsTypes::Coins, "Coins"},
        {LuckyRewardsTypes::BoosterShield, "BoosterShield"},
        {LuckyRewardsTypes::BoosterHeal, "BoosterHeal"},
        {LuckyRewardsTypes::BoosterSpeed, "BoosterSpeed"},
        {LuckyRewardsTypes::BoosterMagnet, "BoosterMagnet"},
        {LuckyRewardsTypes::Skin, "Skin"},
        {LuckyRewardsTypes::Castle, "Castle"},
        {LuckyRewardsTypes::Brick, "Brick"},
    }};
    return entries;
}

// One wheel slot.
struct LuckySpinReward {
    int index = 0;
    LuckyRewardsTypes rewardsTypes = LuckyRewardsTypes::Coins;
    int rewardAmount = 0;
    Color color = Color(1, 1, 1, 1);
    std::string rewardSpriteIcon;
    std::shared_ptr<SkinData> tmpRewardSkin;
};

// One gift box; it opens once the record's spin count reaches its requirement.
struct GiftBoxReward {
    int index = 0;
    int spinTimeRequiredToGetThisGift = 0;
    LuckyRewardsTypes rewardsTypes = LuckyRewardsTypes::Coins;
    int rewardAmount = 0;
    std::string rewardSpriteIcon;
    std::shared_ptr<SkinData> tmpRewardSkin;
};
