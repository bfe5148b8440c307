/*
 * Answers the ad manager's calls for rewarded, interstitial, rewarded-interstitial and banner ads
 * without putting one on screen. Show requests end at once in a failure outcome, so callers still
 * get their callback. The static entry points pass through the single instance that Awake
 * registers and do nothing, or report the ad as not available, when there is none. The
 * rewarded-interstitial handlers share one status, which also decides what the waiting callback is
 * told, and a failed load schedules its own retry with a growing delay.
 */
#include "ads/AdmobHelper.h"

namespace {
struct AdmobState {
    AdmobHelper* instance = nullptr;
    AdEvent rewardInterStatus = AdEvent::None;
    std::string rewardInterPlacementName = "DefaultRewardedVideo";
    std::string rewardInterItemName = "Default";
    bool IsInitRewardInter = false;
    int rewardInterCountTry = 0;
};

AdmobState& State() {
    static AdmobState state;
    static bool hooked = [] {
        Engine::AddResetHandler("AdmobHelper", [] { state = AdmobState{}; });
        return true;
    }();
    (void)hooked;
    return state;
}

const char* Bool(bool b) { return b ? "True" : "False"; }
constexpr const char* kTag = "ADMOB ";
constexpr float kRetryStepSeconds = 15.0f;
}  // namespace

AdmobHelper* AdmobHelper::instance() { return State().instance; }
bool AdmobHelper::IsInit() { return false; }

const AdsSettings& AdmobHelper::Settings() {
    // Default settings stand in when none are loaded, so callers need no null check. In the other
    // case the local pointer ends with the call, and the returned reference relies on the settings
    // being owned elsewhere.
    static const AdsSettings defaults;
    std::shared_ptr<AdsSettings> s = AdsSettings::Instance();
    return s ? *s : defaults;
}

void AdmobHelper::Awake() {
    AdmobState& st = State();
    // The second helper leaves before it writes to Static(), so the mediation and tag are set only
    // by the one that stays.
    if (st.instance && st.instance != this) {
        Object::Destroy(gameObject());
        return;
    }
    st.instance = this;
    Object::DontDestroyOnLoad(gameObject());
    Static().mediation = AdMediation::ADMOB;
    Static().TAG = kTag;
}

void AdmobHelper::OnDestroy() {
    if (State().instance == this) State().instance = nullptr;
}

Routine AdmobHelper::DOInit(std::function<void()> completion, bool /*load*/) {
    Log::Warning(std::string(kTag) + "DOInit --> the interstitial, rewarded and banner formats are off in this build");
    // The completion runs although nothing was started, so a start-up sequence that waits for it
    // can go on.
    if (completion) Engine::Guard("AdmobHelper.DOInit completion", completion);
    co_return;
}

void AdmobHelper::InitReward() {
    if (AdmobHelper* self = instance()) self->RewardInit();
}
void AdmobHelper::InitInter() {
    if (AdmobHelper* self = instance()) self->InterInit();
}
void AdmobHelper::InitRewardInter() {
    if (AdmobHelper* self = instance()) self->RewardInterInit();
}

void AdmobHelper::RewardInit() {
    // The unit id is chosen on the first call only; later calls go straight to the load. A change
    // of the test setting after that has no effect on this id.
    if (!Static().IsInitReward) {
        const AdsSettings& s = Settings();
        if (s.useAdmobTestAdUnitId)
            adRewardUnitId = AdsOnApplePlatform() ? ad_test_ids::kRewardedIos : ad_test_ids::kRewardedAndroid;
        else
            adRewardUnitId = s.AdmobUnitIds().rewaredUnitId;
        Static().IsInitReward = true;
        Log::Info(Static().TAG + "RewardInit: " + AdsMaskedId(adRewardUnitId) +
                  " Settings.useAdmobTestAdUnitId: " + Bool(s.useAdmobTestAdUnitId));
    }
    RewardLoad();
}

void AdmobHelper::RewardInterInit() {
    AdmobState& st = State();
    // The same one-time choice as in RewardInit, but the flag lives in this unit's own state,
    // which an engine reset clears.
    if (!st.IsInitRewardInter) {
        const AdsSettings& s = Settings();
        if (s.useAdmobTestAdUnitId)
            adRewardInterUnitId = AdsOnApplePlatform() ? ad_test_ids::kRewardedInterIos : ad_test_ids::kRewardedInterAndroid;
        else
            adRewardInterUnitId = s.AdmobUnitIds().rewardInterUnitId;
        st.IsInitRewardInter = true;
        Log::Info(Static().TAG + "ReInterInit: " + AdsMaskedId(adRewardInterUnitId) +
                  " Settings.useAdmobTestAdUnitId: " + Bool(s.useAdmobTestAdUnitId));
    }
    RewardInterLoad();
}

void AdmobHelper::ShowVideoRewarded(AdResultCallback callback, const std::string&, const std::string&) {
    if (instance()) {
        // The outcome tells the two cases apart: ShowFailed when a helper exists, ShowNotAvailable
        // when it does not. Neither earns a reward.
        Deliver(callback, AdEvent::ShowFailed, AdType::Reward);
        return;
    }
    Log::Error(std::string(kTag) + "instance NULL");
    Deliver(callback, AdEvent::ShowNotAvailable, AdType::Reward);
}

void AdmobHelper::ShowInterstitial(AdResultCallback callback, const std::string& placement, const std::string& item) {
    if (AdmobHelper* self = instance()) {
        Static().interPlacemenetName = placement;
        Static().interItemName = item;
        // A first show also does the set-up that InitInter would have done; the request itself
        // still fails.
        if (!Static().IsInitInter) self->InterInit();
        Deliver(callback, AdEvent::ShowFailed, AdType::Inter);
        return;
    }
    Log::Error(std::string(kTag) + "instance NULL");
    Deliver(callback, AdEvent::ShowNotAvailable, AdType::Inter);
}

void AdmobHelper::ShowRewardedInterstitial(AdResultCallback callback, const std::string&, const std::string&) {
    if (instance()) {
        Deliver(callback, AdEvent::ShowFailed, AdType::InterReward);
        return;
    }
    Log::Error(std::string(kTag) + "instance NULL");
    Deliver(callback, AdEvent::ShowNotAvailable, AdType::InterReward);
}

AdEvent AdmobHelper::RewardInterStatus() { return State().rewardInterStatus; }
int AdmobHelper::rewardInterCountTry() { return State().rewardInterCountTry; }

void AdmobHelper::SetRewardInterStatus(AdEvent status) {
    AdmobState& st = State();
    // Reports changes only: two LoadAvaiable in a row reach the ad manager once.
    if (st.rewardInterStatus == status) return;
    st.rewardInterStatus = status;
    AdsManager::SetStatus(AdType::InterReward, status, st.rewardInterPlacementName, st.rewardInterItemName,
                          AdMediation::ADMOB);
}

void AdmobHelper::RewardInterOnReady() { SetRewardInterStatus(AdEvent::LoadAvaiable); }

void AdmobHelper::RewardInterOnShowFailed() {
    SetRewardInterStatus(AdEvent::ShowFailed);
    AdsManager::PauseApp(false);
    Deliver(onRewardInterShowSuccess, AdEvent::ShowFailed, AdType::InterReward);
}

void AdmobHelper::RewardInterOnLoadFailed() {
    AdmobState& st = State();
    // Set first, because the callback below is given this same status. It tells a missing
    // connection from a missing ad.
    SetRewardInterStatus(AdsManager::IsConnected() ? AdEvent::LoadNotAvaiable : AdEvent::LoadNoInternet);
    // Only a pending show of this kind had paused the game.
    if (onRewardInterShowSuccess) AdsManager::PauseApp(false);
    Deliver(onRewardInterShowSuccess, st.rewardInterStatus, AdType::InterReward);
    if (st.rewardInterCountTry < rewardInterCountMax) {
        ++st.rewardInterCountTry;
        // The delay grows by 15 seconds a try, as the counter is raised first: 15, 30, then 45.
        // Once the counter reaches rewardInterCountMax no further load is scheduled.
        Invoke([this] { RewardInterLoad(); }, static_cast<float>(st.rewardInterCountTry) * kRetryStepSeconds);
    }
}

void AdmobHelper::RewardInterOnClose() {
    AdmobState& st = State();
    Log::Info(Static().TAG + "RewardInterOnClose: " + EnumName(st.rewardInterStatus));
    AdsManager::PauseApp(false);
    // The callback has to be served before the status turns to Close. In the other order the test
    // for ShowSuccess would fail each time and a finished ad would earn nothing.
    Deliver(onRewardInterShowSuccess,
            st.rewardInterStatus == AdEvent::ShowSuccess ? AdEvent::ShowSuccess : AdEvent::Close, AdType::InterReward);
    SetRewardInterStatus(AdEvent::Close);
}

// Stores the place and the unit id and logs them; no load is requested here.
void AdmobHelper::InitBanner(BannerPos position) {
    bannerPos_ = position;
    bannerAdUnitId_ = Settings().AdmobUnitIds().bannerUnitId;
    Log::Info(Static().TAG + "InitBanner " + AdsMaskedId(bannerAdUnitId_) +
              " IsNotShowAds: " + Bool(AdsManager::IsNotShowAds()));
}

void AdmobHelper::BannerOnLoadFailed() {
    SetStatusBanner(AdsManager::IsConnected() ? AdEvent::LoadNotAvaiable : AdEvent::LoadNoInternet);
    // Unlike RewardInterOnLoadFailed, this schedules no retry itself and only leaves the flag set.
    tryLoadBanner_ = true;
}
