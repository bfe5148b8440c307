#pragma once
// The adapter of the second mediation service. The service is not used by this build: the adapter keeps
// its settings and bookkeeping, is never ready, and answers every show at once with a failure.
#include <string>

#include "ads/AdsBase.h"
#include "ads/AdsSettings.h"

class MaxHelper : public AdsBase<MaxHelper> {
public:
    static MaxHelper* instance();

    // The service's key and unit ids, taken from the settings asset when the adapter is created.
    std::string SDK_KEY;
    std::string interId;
    std::string rewardId;
    std::string bannerId;
    std::string appOpenAdUnitId;

    bool BannerIsInit = false;
    BannerPos bannerPos = BannerPos::BottomCenter;
    bool tryLoadBanner = false;
    bool bannerSmallFullWidth = true;
    bool AppOpenIsInit = false;

    void Awake() override;
    void OnDestroy() override;

    static bool InterIsReady() { return false; }
    static bool RewardIsReady() { return false; }
    void Init() {}

    void RewardInit() override {}
    void RewardLoad() override {}
    void RewardOnReady(bool) override {}
    void InterInit() override {}
    void InterLoad() override {}
    void InterOnReady() override {}

    // Each caller hears ShowFailed at once.
    static void ShowRewarded(AdResultCallback callback, const std::string& placement, const std::string& item);
    static void ShowInterstitial(AdResultCallback callback, const std::string& placement, const std::string& item);

    void InitBanner(BannerPos position);
    void LoadBanner();
    void DestroyBanner();
    void ShowBanner() {}
    void HideBanner() {}
    void BannerOnLoaded();
    void BannerOnLoadFailed() {}

    static AdEvent StatusAppOpen();
    static void SetStatusAppOpen(AdEvent status);
    static const std::string& appOpenPlacementName();

    // The dormant app-open path: sets its statuses, loads nothing.
    Routine ShowAppOpen(std::string placement);
    Routine DOAppOpenInit();
    Routine DOAppOpenLoad();

private:
    // The settings in use: the shared asset, or the defaults when it is missing.
    static const AdsSettings& Settings();
};
