#pragma once
// The game's one way to ask for a rewarded ad. No ad network is connected yet, so every request fails
// at once; the callers' handling of a failed ad is what runs.
#include <string>

#include "ads/AdTypes.h"

class AdsManager {
public:
    // Reports the outcome to callback (when given) exactly once.
    static void ShowVideoReward(const std::string& placement, const std::string& item, AdResultCallback callback);
};
