#include "ads/AdsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

void AdsManager::ShowVideoReward(const std::string& placement, const std::string& item, AdResultCallback callback) {
    Log::Error("[AdsManager] ShowVideoReward --> NOT AVAIABLE ------------------------------ " +
               (placement.empty() ? std::string("default") : placement) + " " +
               (item.empty() ? std::string("default") : item));
    if (callback)
        Engine::Guard("AdsManager.ShowVideoReward callback", [&] { callback(AdEvent::ShowFailed, AdType::Reward); });
}
