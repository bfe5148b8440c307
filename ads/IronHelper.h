#pragma once
// The adapter of the ad-mediation service that serves this build's interstitials, rewarded videos and
// banner. It starts the service with the settings' app key, turns the service's events into the base's
// handlers, reports load and show errors with their codes, measures the first load of each kind, passes
// revenue impressions to the status hub, and drives the banner. Every subscription to the service ends
// with the adapter object, so no event reaches a destroyed adapter.
#include <string>
#include <vector>

#include "ads/AdsBase.h"
#include "engine/sdk/Mediation.h"

class IronHelper : public AdsBase<IronHelper> {
public:
    static IronHelper* instance();

    // Static state of the adapter class (back to these values on an engine reset).
    static const std::string& appKey();
    static bool BannerIsInit();
    static BannerPos bannerPos();
    static bool tryLoadBanner();

    // When the first load of each kind started (steady clock) and whether it is still under way.
    double dateTimeFirstLoadReward = 0;
    double dateTimeFirstLoadInterstitial = 0;
    bool isFirstTimeLoadReward = true;
    bool firstTimeLoadInterstitial = true;

    static void Init(bool debug);
    static void ShowRewarded(AdResultCallback callback, const std::string& placement, const std::string& item);
    static void ShowInterstitial(AdResultCallback callback, const std::string& placement, const std::string& item);
    static bool RewardIsReady();
    static bool InterIsReady();
    // A request found no ad: unless a load or a retry is already under way, a fresh load starts with a
    // full retry budget (so ads come back once the device is online again); one retry chain per kind.
    static void LoadIfIdle(AdType type);

    static void InitBanner(BannerPos position);
    static void LoadBanner();
    static void ShowBanner();
    static void HideBanner();
    static void DestroyBanner();
    static void OnApplicationPauseNotice(bool paused);

    void OnAdEvent(AdType type, const std::string& eventName, const sdk::MedAdInfo& info);

    void Awake() override;
    void OnDestroy() override;

    void RewardInit() override;
    void RewardLoad() override;
    void RewardOnReady(bool avaiable) override;
    void RewardOnLoadFailed(const AdNetworkError& error) override;
    void RewardOnShowFailed(const AdNetworkError& error) override;
    void InterInit() override;
    void InterLoad() override;
    void InterOnReady() override;
    void InterOnLoadFailed(const AdNetworkError& error) override;
    void InterOnShowFailed(const AdNetworkError& error) override;

private:
    void OnInitCompleted();
    void RewardShowFailed(const AdNetworkError* error);
    void InterShowFailed(const AdNetworkError* error);
    void FirstLoadTime(AdType type, double started);
    EventParams ErrorParams(AdType type, const AdNetworkError& error) const;
    void BannerOnLoaded();
    void BannerOnLoadFailed(const AdNetworkError& error);

    std::vector<sdk::Connection> connections_;
    std::vector<sdk::Connection> bannerConnections_;
};
