#pragma once
// The game's one way to ask for a rewarded ad. No ad network is connected yet: without one every request
// fails at once, so the callers' handling of a failed ad is what runs. A stand-in network can be put in
// its place (tests, demos).
#include <functional>
#include <string>

#include "ads/AdTypes.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

class AdsManager {
public:
    // A status listener: the kind of ad, its new status, and the request's placement and item.
    using AdsDelegate = std::function<void(AdType type, AdEvent status, const std::string& placement,
                                           const std::string& item)>;

    // Shows one rewarded ad and answers its outcome.
    using RewardedNetwork = std::function<AdEvent(const std::string& placement, const std::string& item)>;

    // Brings up the ad layer once; later calls end at once. With no ad network connected there is nothing
    // to start yet, so it ends at once.
    static Routine DOInit(bool hideBanner);

    // Reports the outcome to callback (when given) exactly once. Empty names become "default".
    static void ShowVideoReward(const std::string& placement, const std::string& item, AdResultCallback callback);

    // The network that serves rewarded ads; none by default and after an engine reset.
    static void SetRewardedNetwork(RewardedNetwork network);

    // The status hub: every status change of an adapter comes here once. It keeps the last one and tells
    // the listeners of OnStateChanged.
    static void SetStatus(AdType type, AdEvent status, const std::string& placement, const std::string& item,
                          AdMediation network);
    static Event<AdType, AdEvent, std::string, std::string>& OnStateChanged();
    static AdEvent LastAdEvent();
    static AdType LastAdType();
    static AdMediation LastMediation();

    // Pauses the game for a full-screen ad (time scale 0, the sound fades out) or resumes it (time scale
    // 1, the sound fades back in). A resume acts only when the ad layer itself paused the game.
    static void PauseApp(bool pause);
    static bool IsPausedByAds();

    // Whether the device can reach the internet.
    static bool IsConnected();
    // The player is VIP or has bought the removal of ads.
    static bool IsNotShowAds();
};
