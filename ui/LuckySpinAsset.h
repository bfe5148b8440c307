#pragma once
// The lucky wheel's data: the free-spin interval, the eight wheel slots and the gift boxes (in rising order
// of their spin requirement), read from config/LuckySpin.json and checked as it loads.
#include <memory>
#include <string>
#include <vector>

#include "ui/LuckySpinReward.h"

class SkinsAsset;

struct LuckySpinAsset {
    static constexpr const char* kFile = "config/LuckySpin.json";
    static constexpr int kDefaultInterval = 300;

    int timeBetweenTwoFreeSpinInSeconds = kDefaultInterval;
    std::vector<LuckySpinReward> luckySpinRewards;
    std::vector<GiftBoxReward> giftBoxRewards;

    // A malformed field keeps its default and a malformed entry is left out, each logged; skins name
    // entries of the skin catalogue (an unknown id is logged and ignored). Errors counts what was wrong.
    static std::shared_ptr<LuckySpinAsset> Read(const std::string& file, const std::string& text,
                                                const SkinsAsset* skins, int* errors = nullptr);
    // The shipped file under the asset root, against the loaded skin catalogue; an empty wheel when it
    // cannot be read.
    static std::shared_ptr<LuckySpinAsset> Load();
};
