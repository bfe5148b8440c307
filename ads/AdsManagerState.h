#pragma once
// The ad manager's run-time state, shared by its two source files. Back to these values on an engine
// reset.
#include <memory>
#include <vector>

#include "ads/AdsManager.h"
#include "engine/sdk/SdkCore.h"
#include "game/data/GameConfig.h"
#include "game/data/UserData.h"

namespace ads_detail {

struct ManagerState {
    Handle<AdsManager> instance;
    bool isInit = false;
    bool initRunning = false;
    // The state owns both fall-back objects, so destroying or replacing it frees them; do not keep
    // a raw pointer to either across a reset.
    std::unique_ptr<UserData> fallbackUser;
    std::unique_ptr<GameConfig> fallbackConfig;

    bool clockStarted = false;
    double lastTimeShowAd = 0;
    bool isTimeToShowAds = true;
    bool isTimeToShowAdOpen = true;
    AdEvent lastEvent = AdEvent::None;
    AdType lastType = AdType::Inter;
    AdMediation lastMediation = AdMediation::NONE;
    int totalInterSuccess = 0;
    int totalRewardSuccess = 0;
    int totalSuccess = 0;

    bool isShowBanner = false;
    std::vector<Handle<AdsBannerArea>> bannerAreas;
    bool testForceBackup = false;
    bool interToReward = false;
    bool rewardToInter = false;
    bool pausedByAds = false;
    // Full-screen ads on screen now; the game resumes when the last one has gone.
    int fullScreenAds = 0;
    Event<AdType, AdEvent, std::string, std::string> onStateChanged;
    AdsManager::Impression impression;
    sdk::Connection appStateConnection;
    AdsManager::RewardedNetwork rewardedNetwork;
    AdsManager::InterstitialNetwork interstitialNetwork;
};

ManagerState& S();

}  // namespace ads_detail
