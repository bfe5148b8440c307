#pragma once
// The adapter of the mobile ads service's interstitial, rewarded, rewarded-interstitial and banner
// formats, switched off in this build: nothing is ever ready, every show fails at once, and its start-up
// completes at once. The app-open format has its own adapter.
#include <functional>
#include <string>

#include "ads/AdsBase.h"
#include "ads/AdsSettings.h"

class AdmobHelper : public AdsBase<AdmobHelper> {
public:
    static constexpr const char* appKey = "UnSupport";
    static AdmobHelper* instance();
    static bool IsInit();

    std::string adRewardUnitId;
    std::string adInterAdUnitId;
    std::string adRewardInterUnitId;
    AdResultCallback onRewardInterShowSuccess;

    void Awake() override;
    void OnDestroy() override;

    // Runs the completion within its first step.
    static Routine DOInit(std::function<void()> completion, bool load);

    static bool RewardIsReady() { return false; }
    static bool InterIsReady() { return false; }
    static bool RewardInterIsReady() { return false; }

    static void InitReward();
    static void InitInter();
    static void InitRewardInter();

    void RewardInit() override;
    void RewardLoad() override {}
    void RewardOnReady(bool) override {}
    void InterInit() override {}
    void InterLoad() override {}
    void InterOnReady() override {}
    void RewardInterInit();
    void RewardInterLoad() {}

    // With the adapter the caller hears ShowFailed, without it ShowNotAvailable.
    static void ShowVideoRewarded(AdResultCallback callback, const std::string& placement, const std::string& item);
    static void ShowInterstitial(AdResultCallback callback, const std::string& placement, const std::string& item);
    static void ShowRewardedInterstitial(AdResultCallback callback, const std::string& placement,
                                         const std::string& item);

    // The rewarded interstitial's status and handlers; nothing calls them in this build.
    static AdEvent RewardInterStatus();
    static void SetRewardInterStatus(AdEvent status);
    static int rewardInterCountTry();
    static constexpr int rewardInterCountMax = 3;
    void RewardInterOnReady();
    void RewardInterOnShowFailed();
    void RewardInterOnLoadFailed();
    void RewardInterOnClose();

    void InitBanner(BannerPos position);
    const std::string& bannerAdUnitId() const { return bannerAdUnitId_; }
    bool tryLoadBanner() const { return tryLoadBanner_; }
    void LoadBanner() {}
    void DestroyBanner() {}
    void HideBanner() {}
    void ShowBanner() {}
    void BannerOnLoaded() {}
    void BannerOnShown() {}
    void BannerOnLoadFailed();

private:
    static const AdsSettings& Settings();
    std::string bannerAdUnitId_;
    BannerPos bannerPos_ = BannerPos::BottomCenter;
    bool tryLoadBanner_ = false;
};
