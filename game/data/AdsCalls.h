#pragma once
// What the record's keepers below the ad library ask of the ad manager. The ad library fills these in
// when it is linked; unset, an ad is reported as not ready and a debug switch does nothing.
#include <functional>
#include <string>

#include "game/data/AdTypes.h"

struct AdsCalls {
    std::function<void(const std::string& placement, const std::string& item, AdResultCallback callback)>
        showVideoReward;
    std::function<void(bool on)> setIsDebug;

    static AdsCalls& Get() {
        static AdsCalls calls;
        return calls;
    }

    static void ShowVideoReward(const std::string& placement, const std::string& item, AdResultCallback callback) {
        if (Get().showVideoReward)
            Get().showVideoReward(placement, item, std::move(callback));
        else if (callback)
            callback(AdEvent::ShowNotAvailable, AdType::Reward);
    }
    static void SetIsDebug(bool on) {
        if (Get().setIsDebug) Get().setIsDebug(on);
    }
};
