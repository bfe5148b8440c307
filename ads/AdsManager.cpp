#include "ads/AdsManager.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/device/Network.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "game/data/DataManager.h"
#include "game/data/UserData.h"

namespace {
struct ManagerState {
    AdsManager::RewardedNetwork network;
    Event<AdType, AdEvent, std::string, std::string> onStateChanged;
    AdEvent lastEvent = AdEvent::None;
    AdType lastType = AdType::Inter;
    AdMediation lastMediation = AdMediation::NONE;
    bool pausedByAds = false;
};

ManagerState& State() {
    static ManagerState state;
    static bool hooked = [] {
        Engine::AddResetHandler("AdsManager", [] { state = ManagerState{}; });
        return true;
    }();
    (void)hooked;
    return state;
}

AdsManager::RewardedNetwork& RewardedSlot() { return State().network; }

constexpr const char* kVolumeFade = "SetVolumeFade";

void FadeVolume(float to, float seconds) {
    Log::Info("[AdsManager] SetVolumeFade");
    Tweens::Kill(kVolumeFade);
    Tween::To([] { return AudioListener::volume(); }, [](float v) { AudioListener::setVolume(v); }, to, seconds)
        ->SetId(kVolumeFade)
        ->SetUpdate(true);
}
}  // namespace

void AdsManager::SetStatus(AdType type, AdEvent status, const std::string& placement, const std::string& item,
                           AdMediation network) {
    ManagerState& s = State();
    if (type != AdType::Banner && type != AdType::Rectangle) {
        s.lastEvent = status;
        s.lastType = type;
        s.lastMediation = network;
    }
    Log::Info(std::string("[AdsManager] ") + EnumName(type) + " " + EnumName(status) + " " + placement + " " + item +
              " " + EnumToString(network));
    Engine::Guard("AdsManager.OnStateChanged", [&] { s.onStateChanged.Invoke(type, status, placement, item); });
}

Event<AdType, AdEvent, std::string, std::string>& AdsManager::OnStateChanged() { return State().onStateChanged; }
AdEvent AdsManager::LastAdEvent() { return State().lastEvent; }
AdType AdsManager::LastAdType() { return State().lastType; }
AdMediation AdsManager::LastMediation() { return State().lastMediation; }

void AdsManager::PauseApp(bool pause) {
    ManagerState& s = State();
    if (pause) {
        s.pausedByAds = true;
        FadeVolume(0.0f, 0.25f);
        Time::setTimeScale(0.0f);
        return;
    }
    if (!s.pausedByAds) return;
    s.pausedByAds = false;
    Time::setTimeScale(1.0f);
    FadeVolume(1.0f, 1.0f);
}

bool AdsManager::IsPausedByAds() { return State().pausedByAds; }

bool AdsManager::IsNotShowAds() {
    const UserData* user = DataManager::UserData();
    return user && (user->isVIP() || user->isRemovedAds());
}

bool AdsManager::IsConnected() { return Network::internetReachability() != NetworkReachability::NotReachable; }

void AdsManager::SetRewardedNetwork(RewardedNetwork network) { RewardedSlot() = std::move(network); }

void AdsManager::ShowVideoReward(const std::string& placement, const std::string& item, AdResultCallback callback) {
    const std::string where = placement.empty() ? "default" : placement;
    const std::string what = item.empty() ? "default" : item;
    AdEvent outcome = AdEvent::ShowFailed;
    if (const RewardedNetwork& network = RewardedSlot()) {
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

Routine AdsManager::DOInit(bool) { co_return; }
