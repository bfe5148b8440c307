/*
 * Connects the game's ad calls to the mediation service and feeds the service's events into the
 * status, retry and callback handling of AdsBase. Init hands over the key and the wanted ad units;
 * once the service reports completion, the interstitial and rewarded events are connected and
 * loaded, then the banner if the settings assign it here. A show call either shows a ready ad or
 * reports why there is none and requests one. The key and banner flags live in one static state,
 * while the event connections belong to the component and are cut in OnDestroy, since their
 * handlers may hold a raw pointer to it.
 */
#include "ads/IronHelper.h"

#include <exception>
#include <utility>

#include "ads/AdsSettings.h"
#include "engine/sdk/Sdk.h"
#include "engine/storage/Format.h"
#include "engine/storage/EnumNames.h"
#include "services/FirebaseManager.h"
#include "services/UIGDPRConsent.h"

namespace {
// Kept outside the component so the static getters and banner calls have something to read even
// while no IronHelper exists.
struct IronState {
    Handle<IronHelper> instance;
    std::string appKey = "UnSupport";
    bool BannerIsInit = false;
    BannerPos bannerPos = BannerPos::BottomCenter;
    bool tryLoadBanner = false;
};

IronState& State() {
    static IronState state;
    static bool hooked = [] {
        // The whole struct is replaced instead of field by field, so a field added later is reset
        // too.
        Engine::AddResetHandler("IronHelper", [] { state = IronState{}; });
        return true;
    }();
    (void)hooked;
    return state;
}

constexpr const char* kTag = "IRON ";
// The service's show-failure code for a device without internet.
constexpr int kNoInternet = 520;

const char* Bool(bool b) { return b ? "True" : "False"; }

// Handlers pass errors on as AdNetworkError, the type AdsBase takes. ErrorText goes the other way
// only to use the service's own text form.
AdNetworkError FromSdk(const sdk::MedError& e) { return {e.code, e.description}; }
std::string ErrorText(const AdNetworkError& e) { return sdk::MedError{e.code, e.description}.toString(); }

sdk::IMediationSdk& Service() { return sdk::Mediation(); }
}  // namespace

IronHelper* IronHelper::instance() { return State().instance.get(); }
// Reads "UnSupport" until Init has stored the key from the settings.
const std::string& IronHelper::appKey() { return State().appKey; }
bool IronHelper::BannerIsInit() { return State().BannerIsInit; }
BannerPos IronHelper::bannerPos() { return State().bannerPos; }
bool IronHelper::tryLoadBanner() { return State().tryLoadBanner; }

void IronHelper::Awake() {
    IronState& st = State();
    // The first component wins. A later one destroys its game object and returns before it can
    // overwrite the shared tag, mediation or instance.
    if (st.instance && st.instance.get() != this) {
        Object::Destroy(gameObject());
        return;
    }
    st.instance = Handle<IronHelper>(this);
    Static().mediation = AdMediation::IRON;
    Static().TAG = kTag;
    // A starting point for FirstLoadTime. RewardLoad and InterLoad move their own value forward
    // with each request until the first ad has arrived.
    dateTimeFirstLoadReward = dateTimeFirstLoadInterstitial = AdsManager::ClockNow();
}

// The connections must be cut here: handlers capture this object by raw pointer, and an event
// arriving later would call into a destroyed component.
void IronHelper::OnDestroy() {
    for (sdk::Connection& c : connections_) c.disconnect();
    for (sdk::Connection& c : bannerConnections_) c.disconnect();
    connections_.clear();
    bannerConnections_.clear();
    // A duplicate rejected in Awake also ends here, and must not clear the instance that stays.
    if (State().instance.get() == this) State().instance = {};
}

// ---------------------------------------------------------------- start-up

void IronHelper::Init(bool debug) {
    IronHelper* self = instance();
    if (!self) {
        Log::Error(std::string(kTag) + "instance NULL");
        return;
    }
    try {
        const AdsSettings& settings = AdsManager::Settings();
        State().appKey = AdsTrimmed(settings.IronAppKey());
        // One setting limits the retries of both ad types; the counters themselves are separate.
        Static().interReloadMax = settings.autoReLoadMax;
        Static().rewardReloadMax = settings.autoReLoadMax;
        sdk::IMediationSdk& service = Service();
        if (debug) {
            service.validateIntegration();
            service.setAdaptersDebug(true);
        }
        service.shouldTrackNetworkState(true);
        // The consent popup asks only once; every later start repeats its answer before the start-up.
        UIGDPRConsent::ApplySavedConsent();
        // Connected before service.init so that a completion reported straight away is not missed.
        // The ad events follow in OnInitCompleted.
        self->connections_.push_back(service.onInitCompleted.connect([self] { self->OnInitCompleted(); }));
        self->connections_.push_back(service.onImpressionData.connect(
            [](sdk::MedImpression data) { AdsManager::LogImpressionData(AdMediation::IRON, data); }));
        std::vector<sdk::MedAdUnit> units{sdk::MedAdUnit::RewardedVideo, sdk::MedAdUnit::Interstitial};
        // The banner unit is requested only when the settings give the banner to this mediation,
        // the same test OnInitCompleted makes before InitBanner.
        if (settings.useBanner == AdMediation::IRON) units.push_back(sdk::MedAdUnit::Banner);
        service.init(State().appKey, units);
    } catch (const std::exception& e) {
        // A failure before completion leaves the two IsInit flags as they were, so the show calls
        // can still try RewardInit or InterInit later.
        Log::Error(std::string(kTag) + "Init: " + e.what());
        FirebaseManager::LogEvent("ad_init_exception",
                                  EventParams{{"errorDescription", std::string(e.what())}, {"mediation", "IRON"}});
    }
}

void IronHelper::OnInitCompleted() {
    InterInit();
    RewardInit();
    // The banner has its own try block: if it fails, the interstitial and rewarded set-up done
    // above still stands.
    try {
        const AdsSettings& settings = AdsManager::Settings();
        if (settings.useBanner == AdMediation::IRON) InitBanner(settings.bannerPosition);
    } catch (const std::exception& e) {
        Log::Error(std::string(kTag) + "InitBanner: " + e.what());
    }
    // The key and the device's identifier stay out of the log.
    Log::Info(std::string(kTag) + "Init completed, app key " + AdsMaskedId(State().appKey));
}

// ---------------------------------------------------------------- rewarded

void IronHelper::RewardInit() {
    // The flag makes sure the handlers are connected once; a second connection would run each of
    // them twice per event. Later calls only go on to RewardLoad.
    Shared& s = Static();
    if (!s.IsInitReward) {
        sdk::MedRewardedEvents& ev = Service().rewardedEvents;
        connections_.push_back(ev.onReady.connect([this](sdk::MedAdInfo info) {
            RewardOnReady(true);
            OnAdEvent(AdType::Reward, "ready", info);
        }));
        connections_.push_back(ev.onLoadFailed.connect([this](sdk::MedError e) { RewardOnLoadFailed(FromSdk(e)); }));
        // The placement's name and reward are repacked into the type AdsBase works with. Closing
        // arrives as a separate event, so earning the reward and closing the ad are handled apart.
        connections_.push_back(ev.onRewarded.connect([this](sdk::MedPlacement p, sdk::MedAdInfo) {
            RewardOnShowSuscess({p.name, p.rewardName, p.rewardAmount});
        }));
        connections_.push_back(
            ev.onShowFailed.connect([this](sdk::MedError e, sdk::MedAdInfo) { RewardOnShowFailed(FromSdk(e)); }));
        connections_.push_back(ev.onClosed.connect([this](sdk::MedAdInfo) { RewardOnClose(); }));
        connections_.push_back(
            ev.onOpened.connect([this](sdk::MedAdInfo info) { OnAdEvent(AdType::Reward, "open", info); }));
        Service().loadRewardedVideo();
        s.IsInitReward = true;
        Log::Info(s.TAG + "InitVideoRewarded " + AdsMaskedId(State().appKey));
    }
    RewardLoad();
}

// Marks the request first and then asks the service. An ad that is already there is handled as if
// its ready event had just come, which replaces LoadRequest at once; otherwise the status stays
// until an event answers. LoadIfIdle relies on this to see that a load is under way.
void IronHelper::RewardLoad() {
    SetStatusReward(AdEvent::LoadRequest);
    // Restarted with each request, so the time reported is that of the latest one: requests at 10
    // and 25 with an ad at 27 give 2 seconds, not 17.
    if (isFirstTimeLoadReward) dateTimeFirstLoadReward = AdsManager::ClockNow();
    if (Service().isRewardedVideoAvailable())
        RewardOnReady(true);
    else
        Service().loadRewardedVideo();
}

void IronHelper::FirstLoadTime(AdType type, double started) {
    const double seconds = AdsManager::ClockNow() - started;
    AdsManager::LogEvent(type, "ad_" + std::string(EnumName(type)) + "_" + EnumName(Static().mediation) + "loadtime",
                         EventParams{{"seconds", Format::Number(seconds, "0.0")}});
}

// Reached from the ready event and directly from RewardLoad, possibly for the same ad. The
// first-time flag is lowered before reporting, so the load time is sent once.
void IronHelper::RewardOnReady(bool avaiable) {
    if (isFirstTimeLoadReward) {
        isFirstTimeLoadReward = false;
        FirstLoadTime(AdType::Reward, dateTimeFirstLoadReward);
    }
    SetStatusReward(AdEvent::LoadAvaiable);
    // An ad that arrives ends the run of failures, so the next failure starts counting from 0
    // again.
    Static().rewardReloadCount = 0;
    Log::Info(Static().TAG + " RewardOnReady " + Bool(avaiable));
}

// Uses the placement and item names stored by the last show call, so a load error is reported
// under the placement that was asked for most recently.
EventParams IronHelper::ErrorParams(AdType type, const AdNetworkError& error) const {
    const Shared& s = Static();
    const bool reward = type == AdType::Reward;
    EventParams p = AdsManager::ParamsBase(type, reward ? s.rewardPlacementName : s.interPlacemenetName,
                                           reward ? s.rewardItemName : s.interItemName, s.mediation, "none");
    p.emplace_back("errorCode", std::to_string(error.code));
    p.emplace_back("errorDescription", error.description);
    p.emplace_back("error", ErrorText(error));
    return p;
}

void IronHelper::RewardOnLoadFailed(const AdNetworkError& error) {
    const Shared& s = Static();
    // Logging must not get in the way of the retry handling: an exception here is recorded, and
    // AdsBase still hears of the failure below.
    try {
        Log::Error(s.TAG + "RewardOnLoadFailed Error: " + error.description + " re-trying in 15 seconds " +
                   std::to_string(s.rewardReloadCount) + "/" + std::to_string(s.rewardReloadMax));
        AdsManager::LogErrorEvent(AdType::Reward, AdEvent::LoadNotAvaiable, ErrorParams(AdType::Reward, error));
    } catch (const std::exception& e) {
        Log::Exception(e, s.TAG + "RewardOnLoadFailed");
    }
    AdsBase::RewardOnLoadFailed(error);
}

void IronHelper::RewardOnShowFailed(const AdNetworkError& error) { RewardShowFailed(&error); }

// The common path for a failed show. error is null when the failure came from an exception in
// ShowRewarded and not from the service. The status is settled before it is delivered, and AdsBase
// comes last.
void IronHelper::RewardShowFailed(const AdNetworkError* error) {
    Shared& s = Static();
    // The game is resumed before the caller hears, so what the caller does with the time scale stands.
    if (RewardShowing()) AdsManager::PauseApp(false);
    SetStatusReward(AdEvent::ShowFailed);
    if (error) {
        try {
            Log::Error(s.TAG + "RewardOnShowFailed Error: " + error->description + " re-trying in 15 seconds " +
                       std::to_string(s.rewardReloadCount) + "/" + std::to_string(s.rewardReloadMax));
            // Replaces ShowFailed before the delivery below, so the caller is told that the device
            // is offline. The logged event still goes out as ShowFailed.
            if (error->code == kNoInternet) SetStatusReward(AdEvent::ShowNoInternet);
            AdsManager::LogErrorEvent(AdType::Reward, AdEvent::ShowFailed, ErrorParams(AdType::Reward, *error));
        } catch (const std::exception& e) {
            Log::Exception(e, s.TAG + "RewardOnShowFailed");
        }
    }
    Deliver(onRewardShowSuccess, s.rewardStatus, AdType::Reward);
    // AdsBase takes a reference, so a null error is turned into an empty one.
    AdsBase::RewardOnShowFailed(error ? *error : AdNetworkError{});
}

// Each way out reports a result or hands the callback on. Without a component it answers
// ShowFailed at once; with an ad ready it passes the callback to RewardShow; with none it tells
// the caller whether the network or the ad is missing and then requests an ad for next time.
void IronHelper::ShowRewarded(AdResultCallback callback, const std::string& placement, const std::string& item) {
    IronHelper* self = instance();
    if (!self) {
        Log::Error(std::string(kTag) + "instance NULL");
        SetStatusReward(AdEvent::ShowFailed);
        Deliver(callback, AdEvent::ShowFailed, AdType::Reward);
        return;
    }
    try {
        // Covers a show call that comes before the service has reported completion.
        if (!Static().IsInitReward) self->RewardInit();
        // Stored before showing, because OnAdEvent and ErrorParams read these names when the
        // events come in.
        Static().rewardPlacementName = placement;
        Static().rewardItemName = item;
        if (RewardIsReady()) {
            Log::Info(Static().TAG + "ShowRewarded -> Ready");
            // The exchange empties the local callback as it is handed over, so the catch block
            // below no longer holds it if showing throws. The service is called only when
            // RewardShow agrees.
            if (self->RewardShow(std::exchange(callback, nullptr), placement, item)) Service().showRewardedVideo(placement);
            return;
        }
        SetStatusReward(AdsManager::IsConnected() ? AdEvent::ShowNotAvailable : AdEvent::ShowNoInternet);
        Deliver(callback, Static().rewardStatus, AdType::Reward);
        // A player has just asked for an ad, so earlier failures no longer count against the retry
        // limit.
        Static().rewardReloadCount = 0;
        self->RewardLoad();
    } catch (const std::exception& e) {
        Log::Exception(e, Static().TAG + "ShowRewarded");
        Deliver(callback, AdEvent::ShowFailed, AdType::Reward);
        // Called with no error, so the error logging and the offline check are skipped and the
        // status stays ShowFailed.
        self->RewardShowFailed(nullptr);
    }
}

// Asks the service each time instead of trusting the stored status, which may lag behind an ad
// that has since become unavailable.
bool IronHelper::RewardIsReady() { return Service().isRewardedVideoAvailable(); }

// ---------------------------------------------------------------- interstitial

void IronHelper::InterInit() {
    // Built like RewardInit, with one difference in the events: here a successful show is reported
    // by the service itself, where the rewarded side listens for the reward.
    Shared& s = Static();
    if (!s.IsInitInter) {
        sdk::MedInterstitialEvents& ev = Service().interstitialEvents;
        connections_.push_back(ev.onReady.connect([this](sdk::MedAdInfo info) {
            InterOnReady();
            OnAdEvent(AdType::Inter, "ready", info);
        }));
        connections_.push_back(ev.onLoadFailed.connect([this](sdk::MedError e) { InterOnLoadFailed(FromSdk(e)); }));
        connections_.push_back(ev.onShowSucceeded.connect([this](sdk::MedAdInfo) { InterOnShowSuscess(); }));
        connections_.push_back(
            ev.onShowFailed.connect([this](sdk::MedError e, sdk::MedAdInfo) { InterOnShowFailed(FromSdk(e)); }));
        connections_.push_back(ev.onClosed.connect([this](sdk::MedAdInfo) { InterOnClose(); }));
        connections_.push_back(
            ev.onOpened.connect([this](sdk::MedAdInfo info) { OnAdEvent(AdType::Inter, "open", info); }));
        s.IsInitInter = true;
        Log::Info(s.TAG + "InitInterstitial " + AdsMaskedId(State().appKey));
    }
    InterLoad();
}

// Follows the same order as RewardLoad: status first, then either the ad already held or a new
// request.
void IronHelper::InterLoad() {
    SetStatusInter(AdEvent::LoadRequest);
    if (firstTimeLoadInterstitial) dateTimeFirstLoadInterstitial = AdsManager::ClockNow();
    if (Service().isInterstitialReady())
        InterOnReady();
    else
        Service().loadInterstitial();
}

void IronHelper::InterOnReady() {
    if (firstTimeLoadInterstitial) {
        firstTimeLoadInterstitial = false;
        FirstLoadTime(AdType::Inter, dateTimeFirstLoadInterstitial);
    }
    SetStatusInter(AdEvent::LoadAvaiable);
    Static().interReloadCount = 0;
}

void IronHelper::InterOnLoadFailed(const AdNetworkError& error) {
    const Shared& s = Static();
    try {
        Log::Error(s.TAG + "InterOnLoadFailed Error: " + std::to_string(error.code) + " " + error.description +
                   " re-trying in 15 seconds " + std::to_string(s.interReloadCount) + "/" +
                   std::to_string(s.interReloadMax));
        AdsManager::LogErrorEvent(AdType::Inter, AdEvent::LoadNotAvaiable, ErrorParams(AdType::Inter, error));
    } catch (const std::exception& e) {
        Log::Exception(e, s.TAG + "InterOnLoadFailed");
    }
    // Outside the try block, so the retry handling runs even when logging failed.
    AdsBase::InterOnLoadFailed(error);
}

void IronHelper::InterOnShowFailed(const AdNetworkError& error) { InterShowFailed(&error); }

// Unlike RewardShowFailed, this delivers no callback itself. It settles the status, ShowFailed or
// ShowNoInternet, and leaves the rest to AdsBase::InterOnShowFailed.
void IronHelper::InterShowFailed(const AdNetworkError* error) {
    Shared& s = Static();
    if (InterShowing()) AdsManager::PauseApp(false);
    SetStatusInter(AdEvent::ShowFailed);
    if (error) {
        try {
            Log::Error(s.TAG + "InterOnShowFailed Error: " + error->description + " re-trying in 15 seconds " +
                       std::to_string(s.interReloadCount) + "/" + std::to_string(s.interReloadMax));
            if (error->code == kNoInternet) SetStatusInter(AdEvent::ShowNoInternet);
            AdsManager::LogErrorEvent(AdType::Inter, AdEvent::ShowFailed, ErrorParams(AdType::Inter, *error));
        } catch (const std::exception& e) {
            Log::Exception(e, s.TAG + "InterOnShowFailed");
        }
    }
    AdsBase::InterOnShowFailed(error ? *error : AdNetworkError{});
}

void IronHelper::ShowInterstitial(AdResultCallback callback, const std::string& placement, const std::string& item) {
    IronHelper* self = instance();
    // Stored even before the instance check, so the names are those of the latest request whatever
    // its outcome.
    Static().interPlacemenetName = placement;
    Static().interItemName = item;
    if (!self) {
        Log::Error(std::string(kTag) + "instance NULL");
        SetStatusInter(AdEvent::ShowFailed);
        Deliver(callback, AdEvent::ShowFailed, AdType::Inter);
        return;
    }
    try {
        if (!Static().IsInitInter) self->InterInit();
        if (InterIsReady()) {
            Log::Info(Static().TAG + "ShowInterstitial -> Ready");
            // As for the rewarded ad, the callback changes hands before the service is called, and
            // nothing is shown if InterShow refuses.
            if (self->InterShow(std::exchange(callback, nullptr), placement, item)) Service().showInterstitial(placement);
            return;
        }
        SetStatusInter(AdsManager::IsConnected() ? AdEvent::ShowNotAvailable : AdEvent::ShowNoInternet);
        // The caller is answered before InterLoad, which overwrites the status with LoadRequest.
        Deliver(callback, Static().interStatus, AdType::Inter);
        self->InterLoad();
    } catch (const std::exception& e) {
        Log::Exception(e, Static().TAG + "ShowInterstitial");
        Deliver(callback, AdEvent::ShowFailed, AdType::Inter);
        self->InterShowFailed(nullptr);
    }
}

bool IronHelper::InterIsReady() { return Service().isInterstitialReady(); }

// Starts a load only if nothing else will: it does nothing before the ad type is set up, while a
// request is unanswered or while a retry is waiting. Otherwise the count returns to 0, so a type
// that had used up its retries gets a new round.
void IronHelper::LoadIfIdle(AdType type) {
    IronHelper* self = instance();
    if (!self) return;
    Shared& s = Static();
    if (type == AdType::Reward) {
        if (!s.IsInitReward || s.rewardStatus == AdEvent::LoadRequest || self->RewardRetryPending()) return;
        s.rewardReloadCount = 0;
        self->RewardLoad();
    } else {
        if (!s.IsInitInter || s.interStatus == AdEvent::LoadRequest || self->InterRetryPending()) return;
        s.interReloadCount = 0;
        self->InterLoad();
    }
}

// The event name is built from the ad type and the given word, so "open" yields "ad_", the type's
// name and "_open". Exceptions stop here, keeping a reporting problem out of the service's event
// handling.
void IronHelper::OnAdEvent(AdType type, const std::string& eventName, const sdk::MedAdInfo& info) {
    try {
        const Shared& s = Static();
        const bool reward = type == AdType::Reward;
        EventParams p = AdsManager::ParamsBase(type, reward ? s.rewardPlacementName : s.interPlacemenetName,
                                               reward ? s.rewardItemName : s.interItemName, s.mediation, "none");
        p.emplace_back("ad_network", info.adNetwork);
        AdsManager::LogEvent(type, "ad_" + std::string(EnumName(type)) + "_" + eventName, p);
    } catch (const std::exception& e) {
        Log::Exception(e, Static().TAG + "OnAdEvent");
    }
}

// ---------------------------------------------------------------- banner

void IronHelper::InitBanner(BannerPos position) {
    // Safe to call again: once set up, it only reloads the banner at the position given the first
    // time.
    IronState& st = State();
    if (!st.BannerIsInit) {
        Log::Info(Static().TAG + "InitBanner " + AdsMaskedId(st.appKey) + " IsNotShowAds: " +
                  Bool(AdsManager::IsNotShowAds()));
        IronHelper* self = instance();
        // Returns before BannerIsInit is set, so a later call can still set the banner up once ads
        // are allowed or a component exists.
        if (!self || AdsManager::IsNotShowAds()) return;
        st.bannerPos = position;
        sdk::MedBannerEvents& ev = Service().bannerEvents;
        // Kept apart from the other connections so DestroyBanner can cut these while the
        // full-screen ads go on working.
        self->bannerConnections_.push_back(ev.onLoaded.connect([self](sdk::MedAdInfo) { self->BannerOnLoaded(); }));
        self->bannerConnections_.push_back(
            ev.onLoadFailed.connect([self](sdk::MedError e) { self->BannerOnLoadFailed(FromSdk(e)); }));
        self->bannerConnections_.push_back(
            ev.onScreenPresented.connect([](sdk::MedAdInfo) { SetStatusBanner(AdEvent::ShowSuccess); }));
        st.BannerIsInit = true;
    }
    LoadBanner();
}

void IronHelper::LoadBanner() {
    try {
        SetStatusBanner(AdEvent::LoadRequest);
        switch (State().bannerPos) {
            case BannerPos::BottomCenter:
                Service().loadBanner(sdk::MedBannerSize::Adaptive, sdk::MedBannerPos::Bottom);
                break;
            case BannerPos::TopCenter:
                Service().loadBanner(sdk::MedBannerSize::Adaptive, sdk::MedBannerPos::Top);
                break;
            // For another position no banner is requested.
            default:
                break;
        }
    } catch (const std::exception& e) {
        Log::Exception(e, Static().TAG + "LoadBanner");
    }
}

void IronHelper::BannerOnLoaded() {
    // Visibility is decided when the banner arrives, not when it was requested, since the wish may
    // have changed in between.
    if (AdsManager::IsShowBanner())
        Service().displayBanner();
    else
        Service().hideBanner();
    SetStatusBanner(AdEvent::LoadAvaiable);
}

// Allows one immediate retry. tryLoadBanner is raised before LoadBanner, so a second failure stops
// here instead of looping; only the reset handler lowers it again, not a successful load.
void IronHelper::BannerOnLoadFailed(const AdNetworkError& error) {
    Log::Error(Static().TAG + "BannerOnLoadFailed Error: " + std::to_string(error.code) + " " + error.description);
    SetStatusBanner(AdsManager::IsConnected() ? AdEvent::LoadNotAvaiable : AdEvent::LoadNoInternet);
    IronState& st = State();
    if (st.tryLoadBanner) return;
    st.tryLoadBanner = true;
    LoadBanner();
}

void IronHelper::ShowBanner() { Service().displayBanner(); }
void IronHelper::HideBanner() { Service().hideBanner(); }

// Cuts the banner handlers before the banner goes, so its last events are not acted upon. Clearing
// BannerIsInit lets InitBanner connect a new set, and because the old list was emptied no handler
// ends up connected twice.
void IronHelper::DestroyBanner() {
    IronState& st = State();
    if (!st.BannerIsInit) return;
    try {
        if (IronHelper* self = instance()) {
            for (sdk::Connection& c : self->bannerConnections_) c.disconnect();
            self->bannerConnections_.clear();
        }
        // Cleared before the service call, so the flag is down even if destroyBanner throws.
        st.BannerIsInit = false;
        Service().destroyBanner();
    } catch (const std::exception& e) {
        Log::Exception(e, Static().TAG + "DestroyBanner");
    }
}

void IronHelper::OnApplicationPauseNotice(bool paused) { Service().onApplicationPause(paused); }
