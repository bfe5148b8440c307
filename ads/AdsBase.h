#pragma once
// The base of every ad network adapter. T is the adapter class itself, so each adapter has its own
// statuses, names and retry counters. The base turns the network's outcomes into one sequence: each
// status change goes to the status hub once, the caller's callback hears one outcome, the game is paused
// while an ad shows, and a new ad is loaded after each show or failed load. It talks to no network: the
// adapter loads and shows, and calls the handlers below from the network's callbacks.
#include <string>
#include <utility>

#include "ads/AdsManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "game/data/AdTypes.h"

// What a network says about a failure; the base only passes it on.
struct AdNetworkError {
    int code = 0;
    std::string description;
};

// The reward a network reports with a watched rewarded ad.
struct AdNetworkPlacement {
    std::string name;
    std::string rewardName;
    int rewardAmount = 0;
};

template <class T>
class AdsBase : public MonoBehaviour {
public:
    // One set per adapter class; back to these values on an engine reset.
    struct Shared {
        std::string TAG = "[ADS] ";
        AdMediation mediation = AdMediation::NONE;

        AdEvent rewardStatus = AdEvent::None;
        std::string rewardPlacementName = "default";
        std::string rewardItemName = "default";
        bool IsInitReward = false;
        int rewardReloadMax = 3;
        int rewardReloadCount = 0;

        AdEvent interStatus = AdEvent::None;
        std::string interPlacemenetName = "default";
        std::string interItemName = "default";
        bool IsInitInter = false;
        int interReloadMax = 3;
        int interReloadCount = 0;

        AdEvent bannerStatus = AdEvent::None;
        std::string bannerPlacemenetName = "default";
        std::string bannerItemName = "default";
    };

    static Shared& Static() {
        static Shared shared;
        static bool hooked = [] {
            Engine::AddResetHandler(std::string("AdsBase.") + typeid(T).name(), [] { shared = Shared{}; });
            return true;
        }();
        (void)hooked;
        return shared;
    }

    // How long a rewarded ad's callback waits, after a close without reward, for a late reward (real
    // time). Networks report it seconds after the close; a caller must not wait for ever on a skipped ad.
    static constexpr float kLateRewardSeconds = 5.0f;
    // The delay of a retry after a failed load, in game time.
    static constexpr float kRetrySeconds = 15.0f;

    static AdEvent StatusReward() { return Static().rewardStatus; }
    static AdEvent StatusInter() { return Static().interStatus; }
    static AdEvent StatusBanner() { return Static().bannerStatus; }

    // Whether the kind's ad is on screen: accepted for show and not yet closed or failed.
    bool RewardShowing() const { return rewardShowing_; }
    bool InterShowing() const { return interShowing_; }
    // A retry after a failed load is scheduled: the kind's one retry chain is under way.
    bool RewardRetryPending() const { return rewardRetryPending_; }
    bool InterRetryPending() const { return interRetryPending_; }

    // The callback of the request whose ad is on screen (every outcome goes to it, despite the name).
    AdResultCallback onRewardShowSuccess;
    AdResultCallback onInterShowSuccess;

    virtual void RewardInit() = 0;
    virtual void RewardLoad() = 0;
    virtual void RewardOnReady(bool avaiable) = 0;
    virtual void RewardOnLoadFailed(const AdNetworkError& error);
    virtual void RewardOnShowFailed(const AdNetworkError& error);
    virtual void RewardOnClose();
    virtual void RewardOnShowSuscess(const AdNetworkPlacement& placement);
    virtual void InterInit() = 0;
    virtual void InterLoad() = 0;
    virtual void InterOnReady() = 0;
    virtual void InterOnLoadFailed(const AdNetworkError& error);
    virtual void InterOnShowFailed(const AdNetworkError& error);
    virtual void InterOnShowSuscess();
    virtual void InterOnClose();

protected:
    static void SetStatusReward(AdEvent status);
    static void SetStatusInter(AdEvent status);
    static void SetStatusBanner(AdEvent status);

    // Called right before the network is asked to show. Pauses the game, records Show and keeps the
    // callback and names. While an ad of the kind is already on screen the new request is refused: its
    // callback hears ShowNotAvailable at once and false is returned, so the adapter must not show.
    bool RewardShow(AdResultCallback callback, const std::string& placement = "default",
                    const std::string& item = "default");
    bool InterShow(AdResultCallback callback, const std::string& placement = "default",
                   const std::string& item = "default");

    // Calls the callback in the slot once: the slot is emptied first, and an error inside is logged.
    static void Deliver(AdResultCallback& slot, AdEvent outcome, AdType type);

private:
    Routine LateRewardWindow(int show);
    void EndLateRewardWindow(AdEvent outcome);

    bool rewardShowing_ = false;
    bool interShowing_ = false;
    bool rewardRetryPending_ = false;
    bool interRetryPending_ = false;
    // A rewarded ad closed before its reward: the caller's callback waits a moment for the reward.
    AdResultCallback lateReward_;
    int rewardShowNumber_ = 0;
};

template <class T>
void AdsBase<T>::Deliver(AdResultCallback& slot, AdEvent outcome, AdType type) {
    AdResultCallback callback = std::exchange(slot, nullptr);
    if (!callback) return;
    const std::string where = Static().TAG + "callback";
    Engine::Guard(where.c_str(), [&] { callback(outcome, type); });
}

template <class T>
void AdsBase<T>::SetStatusReward(AdEvent status) {
    Shared& s = Static();
    if (s.rewardStatus == status) return;
    s.rewardStatus = status;
    AdsManager::SetStatus(AdType::Reward, status, s.rewardPlacementName, s.rewardItemName, s.mediation);
}

template <class T>
void AdsBase<T>::SetStatusInter(AdEvent status) {
    Shared& s = Static();
    if (s.interStatus == status) return;
    s.interStatus = status;
    AdsManager::SetStatus(AdType::Inter, status, s.interPlacemenetName, s.interItemName, s.mediation);
}

template <class T>
void AdsBase<T>::SetStatusBanner(AdEvent status) {
    Shared& s = Static();
    if (s.bannerStatus == status) return;
    s.bannerStatus = status;
    AdsManager::SetStatus(AdType::Banner, status, s.bannerPlacemenetName, s.bannerItemName, s.mediation);
}

template <class T>
bool AdsBase<T>::RewardShow(AdResultCallback callback, const std::string& placement, const std::string& item) {
    if (rewardShowing_) {
        Log::Warning(Static().TAG + "RewardShow --> an ad is on screen, request refused");
        Deliver(callback, AdEvent::ShowNotAvailable, AdType::Reward);
        return false;
    }
    // A callback still waiting for the last show's late reward hears that show's end first.
    EndLateRewardWindow(AdEvent::Close);
    Static().rewardPlacementName = placement;
    Static().rewardItemName = item;
    rewardShowing_ = true;
    ++rewardShowNumber_;
    AdsManager::PauseApp(true);
    SetStatusReward(AdEvent::Show);
    onRewardShowSuccess = std::move(callback);
    return true;
}

template <class T>
bool AdsBase<T>::InterShow(AdResultCallback callback, const std::string& placement, const std::string& item) {
    if (interShowing_) {
        Log::Warning(Static().TAG + "InterShow --> an ad is on screen, request refused");
        Deliver(callback, AdEvent::ShowNotAvailable, AdType::Inter);
        return false;
    }
    Static().interPlacemenetName = placement;
    Static().interItemName = item;
    interShowing_ = true;
    AdsManager::PauseApp(true);
    SetStatusInter(AdEvent::Show);
    Static().interReloadCount = 0;
    onInterShowSuccess = std::move(callback);
    return true;
}

template <class T>
void AdsBase<T>::RewardOnShowSuscess(const AdNetworkPlacement&) {
    Log::Info(Static().TAG + "RewardOnShowSuscess");
    SetStatusReward(AdEvent::ShowSuccess);
    if (lateReward_) {
        EndLateRewardWindow(AdEvent::ShowSuccess);
        return;
    }
    Deliver(onRewardShowSuccess, AdEvent::ShowSuccess, AdType::Reward);
}

template <class T>
void AdsBase<T>::InterOnShowSuscess() {
    Log::Info(Static().TAG + "InterOnShowSuscess");
    SetStatusInter(AdEvent::ShowSuccess);
    Deliver(onInterShowSuccess, AdEvent::ShowSuccess, AdType::Inter);
}

template <class T>
void AdsBase<T>::RewardOnClose() {
    Shared& s = Static();
    const bool rewarded = s.rewardStatus == AdEvent::ShowSuccess;
    Log::Info(s.TAG + "RewardOnClose UnPauseApp " + EnumName(s.rewardStatus));
    if (std::exchange(rewardShowing_, false)) AdsManager::PauseApp(false);
    Log::Info(s.TAG + "RewardOnClose Check Action: " + (onRewardShowSuccess ? "callback" : "none"));
    if (rewarded || !onRewardShowSuccess) {
        Deliver(onRewardShowSuccess, rewarded ? AdEvent::ShowSuccess : AdEvent::Close, AdType::Reward);
    } else {
        // Networks sometimes report the reward just after the close; the caller waits for it a moment.
        lateReward_ = std::exchange(onRewardShowSuccess, nullptr);
        StartCoroutine(LateRewardWindow(rewardShowNumber_));
    }
    Log::Info(s.TAG + "RewardOnClose SetStatus");
    SetStatusReward(AdEvent::Close);
    Log::Info(s.TAG + "RewardOnClose --> Reload");
    RewardLoad();
}

template <class T>
void AdsBase<T>::InterOnClose() {
    Shared& s = Static();
    Log::Info(s.TAG + "InterOnClose UnPauseApp " + EnumName(s.interStatus));
    if (std::exchange(interShowing_, false)) AdsManager::PauseApp(false);
    Log::Info(s.TAG + "InterOnClose Check Action: " + (onInterShowSuccess ? "callback" : "none"));
    Deliver(onInterShowSuccess, s.interStatus == AdEvent::ShowSuccess ? AdEvent::ShowSuccess : AdEvent::Close,
            AdType::Inter);
    Log::Info(s.TAG + "InterOnClose SetStatus");
    SetStatusInter(AdEvent::Close);
    Log::Info(s.TAG + " InterOnClose --> Reload");
    InterLoad();
}

template <class T>
void AdsBase<T>::RewardOnShowFailed(const AdNetworkError&) {
    // A stray failure (no show of this kind pending) leaves another kind's ad and the game's pause alone.
    if (std::exchange(rewardShowing_, false)) AdsManager::PauseApp(false);
    SetStatusReward(AdEvent::ShowFailed);
    Deliver(onRewardShowSuccess, Static().rewardStatus, AdType::Reward);
    RewardLoad();
}

template <class T>
void AdsBase<T>::InterOnShowFailed(const AdNetworkError&) {
    if (std::exchange(interShowing_, false)) AdsManager::PauseApp(false);
    SetStatusInter(AdEvent::ShowFailed);
    Deliver(onInterShowSuccess, AdEvent::ShowFailed, AdType::Inter);
    InterLoad();
}

template <class T>
void AdsBase<T>::RewardOnLoadFailed(const AdNetworkError&) {
    Shared& s = Static();
    // Only a show of this kind that is still pending had paused the game; a background load leaves the
    // game's own pause (or another kind's ad) alone.
    if (rewardShowing_) {
        rewardShowing_ = false;
        AdsManager::PauseApp(false);
    }
    SetStatusReward(AdsManager::IsConnected() ? AdEvent::LoadNotAvaiable : AdEvent::LoadNoInternet);
    Deliver(onRewardShowSuccess, s.rewardStatus, AdType::Reward);
    if (!rewardRetryPending_ && s.rewardReloadCount < s.rewardReloadMax) {
        ++s.rewardReloadCount;
        rewardRetryPending_ = true;
        Invoke(
            [this] {
                rewardRetryPending_ = false;
                RewardLoad();
            },
            kRetrySeconds);
    }
}

template <class T>
void AdsBase<T>::InterOnLoadFailed(const AdNetworkError&) {
    Shared& s = Static();
    if (interShowing_) {
        interShowing_ = false;
        AdsManager::PauseApp(false);
    }
    SetStatusInter(AdsManager::IsConnected() ? AdEvent::LoadNotAvaiable : AdEvent::LoadNoInternet);
    Deliver(onInterShowSuccess, s.interStatus, AdType::Inter);
    if (!interRetryPending_ && s.interReloadCount < s.interReloadMax) {
        ++s.interReloadCount;
        interRetryPending_ = true;
        Invoke(
            [this] {
                interRetryPending_ = false;
                InterLoad();
            },
            kRetrySeconds);
    }
}

template <class T>
Routine AdsBase<T>::LateRewardWindow(int show) {
    co_await WaitForSecondsRealtime(kLateRewardSeconds);
    if (show == rewardShowNumber_) EndLateRewardWindow(AdEvent::Close);
}

template <class T>
void AdsBase<T>::EndLateRewardWindow(AdEvent outcome) {
    Deliver(lateReward_, outcome, AdType::Reward);
}
