#include "ads/AdsManager.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {
AdsManager::RewardedNetwork& Network() {
    static AdsManager::RewardedNetwork network;
    static bool hooked = [] {
        Engine::AddResetHandler("AdsManager", [] { network = nullptr; });
        return true;
    }();
    (void)hooked;
    return network;
}
}  // namespace

void AdsManager::SetRewardedNetwork(RewardedNetwork network) { Network() = std::move(network); }

void AdsManager::ShowVideoReward(const std::string& placement, const std::string& item, AdResultCallback callback) {
    const std::string where = placement.empty() ? "default" : placement;
    const std::string what = item.empty() ? "default" : item;
    AdEvent outcome = AdEvent::ShowFailed;
    if (const RewardedNetwork& network = Network()) {
        try {
            outcome = network(where, what);
        } catch (const std::exception& e) {
            Log::Exception(e, "AdsManager.ShowVideoReward");
            outcome = AdEvent::Exception;
        }
    } else {
        Log::Error("[AdsManager] ShowVideoReward --> NOT AVAIABLE ------------------------------ " + where + " " + what);
    }
    if (callback)
        Engine::Guard("AdsManager.ShowVideoReward callback", [&] { callback(outcome, AdType::Reward); });
}
