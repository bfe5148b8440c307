/*
 * Keeps one app-open ad loaded, shown and replaced through a single shared state that the static
 * methods and the service's callbacks both work on. After DOInit has finished,
 * ShowOpenAdIfAvailable either shows the held ad or starts Load, which walks the unit id tiers
 * through LoadFailed and NextTier. Two guards hold this together: loadSerial ties an answer to the
 * load that asked for it, and showing lets one show end once and lift its pause once. An ended
 * show runs DestroyAd and then Load, in that order, because Load keeps a fresh ad it still finds.
 */
#include "ads/AdmobAppOpen.h"

#include <chrono>
#include <memory>
#include <stdexcept>

#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "ads/IronHelper.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/device/Screen.h"
#include "engine/sdk/Sdk.h"
#include "engine/storage/Format.h"
#include "framework/MainThreadDispatcher.h"
#include "services/FirebaseManager.h"

namespace {
struct AppOpenState {
    Handle<AdmobAppOpen> instance;
    bool isInit = false;
    // Set from the call to the service's initialize until its answer or an exception, so a second
    // DOInit in between does not start it twice.
    bool starting = false;
    AdEvent status = AdEvent::Offer;
    std::string adUnitId;
    std::string placementName = "app_open";
    std::shared_ptr<sdk::IAppOpenAd> ad;
    double lastTimeLoaded = 0;
    // A load is under way (from its request through the tier retries to its last answer).
    bool loading = false;
    // Tells the answer of the current load from a late one.
    int loadSerial = 0;
    // Taken from sdk::Now() and used for load durations alone; the ad's age runs on ClockNow()
    // through lastTimeLoaded, so the two values must not be compared.
    double loadStart = 0;
    // True from just before the ad is asked to show until StopShowing. The close, failure and
    // presented handlers ignore calls that come while it is false.
    bool showing = false;
    // Frame of the last handled "app_pause" request; -1 matches no real frame, so the first return
    // is let through.
    int64_t lastReturnFrame = -1;
    AdmobAppOpen::Clock clock;
    // Connections to the held ad's events, kept so that DestroyAd and the engine reset can cut
    // them before the ad goes.
    std::vector<sdk::Connection> handlers;
};

// The state is built on first use, and the same first call registers the reset handler, once for
// the life of the process.
AppOpenState& State() {
    static AppOpenState state;
    static bool hooked = [] {
        Engine::AddResetHandler("AdmobAppOpen", [] {
            // The connections are cut before the state is overwritten, so an ad that outlives the
            // reset cannot call into the fresh state.
            for (sdk::Connection& c : state.handlers) c.disconnect();
            state = AppOpenState{};
        });
        return true;
    }();
    (void)hooked;
    return state;
}

const char* Bool(bool b) { return b ? "True" : "False"; }
std::string Tag() { return AdmobAppOpen::TAG; }

// Reports to the ad manager without touching State().status, which callers set themselves when it
// should change. The placement name also fills the item name.
void Hub(AdEvent status) {
    const AppOpenState& s = State();
    AdsManager::SetStatus(AdType::AppOpen, status, s.placementName, s.placementName, AdMediation::ADMOB);
}

// Never returns AutoRotation: that case and any unlisted value end as Portrait. Load relies on
// this to settle the orientation once.
sdk::MaOrientation FromScreen(ScreenOrientation o) {
    switch (o) {
        case ScreenOrientation::Portrait: return sdk::MaOrientation::Portrait;
        case ScreenOrientation::PortraitUpsideDown: return sdk::MaOrientation::PortraitUpsideDown;
        case ScreenOrientation::LandscapeLeft: return sdk::MaOrientation::LandscapeLeft;
        case ScreenOrientation::LandscapeRight: return sdk::MaOrientation::LandscapeRight;
        case ScreenOrientation::AutoRotation: break;
    }
    return sdk::MaOrientation::Portrait;
}

// An interstitial or rewarded ad is on its way to the screen or on it.
bool OtherAdOnScreen() {
    auto onScreen = [](AdEvent e) { return e == AdEvent::Show || e == AdEvent::ShowSuccess; };
    // A pause by ads counts against us only while our own ad is not showing, since Show pauses the
    // game through the same manager.
    return (AdsManager::IsPausedByAds() && !State().showing) || onScreen(IronHelper::StatusReward()) ||
           onScreen(IronHelper::StatusInter());
}

double Age() { return AdmobAppOpen::ClockNow() - State().lastTimeLoaded; }

// Nothing else may stop a paused game from running again once the ad is gone.
void StopShowing() {
    // The exchange makes this repeatable: only the call that finds showing true lifts the pause,
    // so OnClose followed by DestroyAd unpauses once.
    if (std::exchange(State().showing, false)) AdsManager::PauseApp(false);
}
}  // namespace

AdmobAppOpen* AdmobAppOpen::instance() { return State().instance.get(); }
bool AdmobAppOpen::IsInit() { return State().isInit; }
AdEvent AdmobAppOpen::Status() { return State().status; }
const std::string& AdmobAppOpen::adUnitId() { return State().adUnitId; }
const std::string& AdmobAppOpen::placementName() { return State().placementName; }
bool AdmobAppOpen::IsShowing() { return State().showing; }
double AdmobAppOpen::LastTimeLoaded() { return State().lastTimeLoaded; }

bool AdmobAppOpen::IsReady() {
    const AppOpenState& s = State();
    return s.instance && s.ad && s.ad->canShowAd();
}

void AdmobAppOpen::SetClock(Clock clock) { State().clock = std::move(clock); }

double AdmobAppOpen::ClockNow() {
    // An empty std::function tests false, so SetClock(nullptr) brings back the engine's clock.
    if (const Clock& c = State().clock) return c();
    // The loop's clock, as every other service latency: a headless run repeats at any speed.
    return static_cast<double>(Time::realtimeSinceStartup());
}

// ---------------------------------------------------------------- life cycle

void AdmobAppOpen::Awake() {
    AppOpenState& st = State();
    // The first controller wins; a later copy, such as one from a reloaded scene, removes its own
    // game object and leaves the shared state alone.
    if (st.instance && st.instance.get() != this) {
        Object::Destroy(gameObject());
        return;
    }
    st.instance = Handle<AdmobAppOpen>(this);
    DontDestroyOnLoad(gameObject());
    idTierIndex = 0;
}

void AdmobAppOpen::Start() {
    if (State().instance.get() != this) return;
    sdk::MobileAds().setIosAppPauseOnBackground(true);
}

void AdmobAppOpen::OnDestroy() {
    AppOpenState& st = State();
    // A rejected duplicate also ends up here and must not destroy the ad that the real controller
    // holds.
    if (st.instance.get() != this) return;
    DestroyAd();
    st.loading = false;
    ++st.loadSerial;  // an answer still on its way finds no one
    st.instance = {};
}

void AdmobAppOpen::OnApplicationPause(bool paused) {
    if (paused || State().instance.get() != this || !IsInit()) return;
    AdsManager::OnAppStateChanged(sdk::MaAppState::Foreground);
}

// ---------------------------------------------------------------- start-up

Routine AdmobAppOpen::DOInit(std::function<void()> completion) {
    if (!instance())
        throw std::runtime_error("AdmobAppOpen object could not be found: add the AdsManager template to the scene");
    AppOpenState& st = State();
    // A repeated call ends here without running its completion.
    if (st.isInit || st.starting) co_return;
    st.starting = true;
    try {
        if (AdsManager::TestForceBackup() && !AdsManager::TestDeviceId().empty())
            sdk::MobileAds().setRequestConfiguration({true, {"SIMULATOR", AdsManager::TestDeviceId()}});
        Handle<AdmobAppOpen> self(instance());
        sdk::MobileAds().initialize([self, completion](const sdk::MaInitStatus& status) {
            AppOpenState& s = State();
            // Cleared before the controller is checked, so a new controller can run DOInit again
            // if this one has gone.
            s.starting = false;
            if (!self) return;  // the controller went away while the service started
            Log::Info(Tag() + "Initialize: DONE " + status.text);
            const AdsSettings& settings = AdsManager::Settings();
            const AdUnitId& ids = AdsOnApplePlatform() ? settings.ADMOB_iOS : settings.ADMOB_Android;
            s.adUnitId = AdsTrimmed(ids.openAndroidUnitIdTier1);
            Log::Info(Tag() + "AppOpenLoad: " + AdsMaskedId(s.adUnitId) +
                      " TestForceBackup: " + Bool(AdsManager::TestForceBackup()));
            // Set before the completion runs, because a completion that asks for the start-up ad
            // would be turned away by the IsInit check in ShowOpenAdIfAvailable.
            s.isInit = true;
            if (completion) completion();
        });
    } catch (const std::exception& e) {
        st.starting = false;
        Log::Error(Tag() + "DOInit: " + e.what());
        // The report has its own try, so a failure in analytics is logged and does not escape from
        // the start-up.
        try {
            FirebaseManager::LogEvent("ad_init_exception",
                                      EventParams{{"errorDescription", std::string(e.what())}, {"mediation", TAG}});
        } catch (const std::exception& again) {
            Log::Error(Tag() + "DOInit: " + again.what());
        }
    }
}

// ---------------------------------------------------------------- load

void AdmobAppOpen::Load(bool reset, std::function<void()> completion) {
    AppOpenState& st = State();
    AdmobAppOpen* self = instance();
    if (!self) {
        Log::Error(Tag() + " Load -> instance NULL --> return");
        return;
    }
    if (st.ad) {
        // The limit is 3.5 * 3600 = 12600 seconds. An ad loaded at clock 1000 is still kept at
        // 13599 and is replaced from 13600 on.
        if (Age() < kExpirySeconds) {
            Log::Info(Tag() + " Load -> is Loaded --> return");
            if (completion) completion();
            return;
        }
        Log::Error(Tag() + " Load -> TimeOut --> return");
        DestroyAd();
    }
    // Checked before the tier is touched, so the chain under way keeps its place.
    if (st.loading && reset) {
        // Only requests with reset stop here. NextTier passes false and gets through, although
        // loading stays true for the whole chain.
        Log::Info(Tag() + " Load: is loading --> return");
        return;
    }
    try {
        const AdsSettings& settings = AdsManager::Settings();
        if (settings.useAdmobTestAdUnitId) {
            st.adUnitId = AdsOnApplePlatform() ? sdk::kTestAppOpenUnitIdIos : sdk::kTestAppOpenUnitIdAndroid;
        } else {
            if (reset) self->idTierIndex = 0;
            // Keeps the index inside the array of three: 3 wraps to 0.
            self->idTierIndex %= kTiers;
            const AdUnitId& ids = settings.ADMOB_Android;
            const std::string* tiers[kTiers] = {&ids.openAndroidUnitIdTier1, &ids.openAndroidUnitIdTier2,
                                                &ids.openAndroidUnitIdTier3};
            st.adUnitId = AdsTrimmed(*tiers[self->idTierIndex]);
        }
        const int tier = self->idTierIndex;
        // Set before the empty-id check, so the chain counts as under way during the short wait
        // before the next tier and a Load(true) arriving then is dropped.
        st.loading = true;
        if (st.adUnitId.empty()) {
            // An empty tier ends like a failed one, so the chain goes on or gives up rather than stalls.
            Log::Error(Format::Text("{0} Load ({1}) -> adUnitId NULL or EMPTY --> return", TAG, tier));
            // LoadFailed computes load_time from this, so it is set even though nothing was
            // requested.
            st.loadStart = sdk::Now();
            LoadFailed("no unit id", std::move(completion));
            return;
        }
        Log::Info(Format::Text("{0} Load ({1} | '{2}') -> Status: ", TAG, tier, AdsMaskedId(st.adUnitId)) +
                  EnumName(st.status));
        st.status = AdEvent::LoadRequest;
        st.loadStart = sdk::Now();
        Hub(AdEvent::LoadRequest);
        // The answer and the timeout both carry this number. If the first tier runs as 1, its
        // failure raises the counter to 2 and the next tier takes 3, so a late answer for 1 no
        // longer matches.
        const int serial = ++st.loadSerial;
        if (self->screenOrientation == sdk::MaOrientation::AutoRotation)
            self->screenOrientation = FromScreen(Screen::orientation());
        self->StartCoroutine(self->LoadTimeOut(serial));
        Handle<AdmobAppOpen> owner(self);
        sdk::IMobileAdsSdk& service = sdk::MobileAds();
        service.loadAppOpen(
            st.adUnitId, self->screenOrientation, service.buildDefaultRequest(),
            [owner, serial, completion](std::shared_ptr<sdk::IAppOpenAd> ad, std::optional<sdk::MaLoadError> error) {
                AppOpenState& s = State();
                if (!owner || serial != s.loadSerial || !s.loading) {
                    // The controller is gone or this load was given up: nobody will show this ad.
                    if (ad) ad->destroy();
                    return;
                }
                if (ad && !error) {
                    // Cleared before the completion runs, since that may call Show, whose fallback
                    // Load(true) would otherwise be dropped.
                    s.loading = false;
                    s.ad = std::move(ad);
                    s.lastTimeLoaded = ClockNow();
                    owner->idTierIndex = 0;
                    s.status = AdEvent::LoadAvaiable;
                    Hub(AdEvent::LoadAvaiable);
                    Log::Info(Tag() + "Load: isLoaded " + Format::Number(sdk::Now() - s.loadStart, "0.00"));
                    if (completion) completion();
                    return;
                }
                // An answer with neither an ad nor an error is treated as a failure with code 0.
                const sdk::MaLoadError e = error.value_or(sdk::MaLoadError{"no ad", 0});
                LoadFailed(Format::Text("{0} ({1})", e.message, e.code), completion);
            });
    } catch (const std::exception& e) {
        Log::Exception(e, TAG);
        // With loading false, an answer that still arrives for this request is turned away by the
        // callback's check.
        st.loading = false;
        DestroyAd();
    }
}

void AdmobAppOpen::LoadFailed(const std::string& why, std::function<void()> completion) {
    AppOpenState& s = State();
    AdmobAppOpen* self = instance();
    if (!self) return;
    Log::Error(Tag() + "Load Failed Error: " + why);
    // Retires the failed request at once, so neither its late answer nor its timeout can advance
    // the tier a second time.
    ++s.loadSerial;
    self->idTierIndex += 1;
    const bool testIds = AdsManager::Settings().useAdmobTestAdUnitId;
    // Index 0 becomes 1 and then 2, each trying another id; at 3 the chain gives up. Test ids are
    // the same for every tier, so they get no further try.
    if (self->idTierIndex < kTiers && !testIds) {
        self->StartCoroutine(self->NextTier(std::move(completion)));
        return;
    }
    s.loading = false;
    self->idTierIndex = 0;
    s.status = AdsManager::IsConnected() ? AdEvent::LoadNotAvaiable : AdEvent::LoadNoInternet;
    EventParams params = AdsManager::ParamsBase(AdType::AppOpen, s.placementName, s.placementName, self->mediation, "none");
    // Each tier's Load restarts loadStart, so this time covers the last tier alone and not the
    // whole chain.
    params.emplace_back("load_time", Format::Number(sdk::Now() - s.loadStart, "0.00"));
    AdsManager::LogEvent(AdType::AppOpen, s.status, params);
}

Routine AdmobAppOpen::NextTier(std::function<void()> completion) {
    co_await WaitForSecondsRealtime(kNextTierDelay);
    Load(false, std::move(completion));
}

Routine AdmobAppOpen::LoadTimeOut(int serial) {
    co_await WaitForSecondsRealtime(kLoadTimeOut);
    const AppOpenState& s = State();
    // A timer is not cancelled when its load ends; it wakes up, finds another serial or no load
    // under way, and does nothing.
    if (s.loading && s.loadSerial == serial) LoadFailed("the load was not answered", nullptr);
}

// ---------------------------------------------------------------- show

void AdmobAppOpen::ShowOpenAdIfAvailable(const std::string& placement) {
    AppOpenState& st = State();
    st.placementName = placement;
    if (!IsInit()) {
        Log::Info(Tag() + "ShowAdIfAvailable: IsInit: " + Bool(IsInit()) + " --> return");
        return;
    }
    // The engine's resume and the service's foreground notice tell of the same return: asked once.
    if (placement == "app_pause") {
        // If both notices arrive in frame 500, the first stores 500 and the second returns here.
        // Other placements skip this check.
        if (st.lastReturnFrame == Time::frameCount()) return;
        st.lastReturnFrame = Time::frameCount();
    }
    if (st.showing || OtherAdOnScreen() || !AdsManager::IsTimeToShowAdOpen()) {
        Log::Info(Tag() + "ShowAdIfAvailable: IsTimeToShowAdOpen: False --> return");
        return;
    }
    if (st.ad && Age() >= kExpirySeconds) {
        Log::Info(Tag() + "ShowAdIfAvailable: OutTime: " + Format::Number(Age() / 3600.0, "0.0") + " --> return");
        // With the old ad gone IsReady is false, so the request goes on below and loads a new one.
        DestroyAd();
    }
    st.status = AdEvent::ShowRequest;
    Hub(AdEvent::ShowRequest);
    if (IsReady()) {
        Hub(AdEvent::Show);
        Show(placement);
        return;
    }
    Log::Info(Tag() + "ShowAdIfAvailable: Status: " + EnumName(st.status) + " --> Load");
    // Only the start-up shows the ad it waited for; a return to the game prepares one for next time.
    // By the time the load ends another ad may be on screen: the rule is asked again.
    Load(true, [placement] {
        // A load begun by "app_pause" ends here with its ad held, ready for a later request.
        if (placement != "app_open" || State().showing) return;
        if (OtherAdOnScreen() || !AdsManager::IsTimeToShowAdOpen()) {
            Log::Info(Tag() + "ShowAdIfAvailable: loaded, but IsTimeToShowAdOpen: False --> kept");
            return;
        }
        Show(placement);
    });
}

void AdmobAppOpen::Show(const std::string& placement) {
    AppOpenState& st = State();
    // Load's "is Loaded" path runs the completion without asking canShowAd, so a held ad that the
    // service refuses to show arrives here and is thrown away and replaced.
    if (!IsReady()) {
        Log::Error(Format::Text("{0} Show -> IsReady: {1} -> AdOpen is NULL or not READY", TAG, Bool(IsReady())));
        DestroyAd();
        Load(true);
        return;
    }
    st.placementName = placement;
    st.status = AdEvent::Show;
    Hub(AdEvent::Show);
    try {
        sdk::IAppOpenAd& ad = *st.ad;
        st.handlers.push_back(ad.onClosed.connect([] { OnClose(); }));
        st.handlers.push_back(ad.onFailedToShow.connect([](sdk::MaAdError e) { OnShowFailed(e); }));
        st.handlers.push_back(ad.onOpened.connect([] { HandleAdDidPresentFullScreenContent(); }));
        st.handlers.push_back(ad.onImpressionRecorded.connect([] { HandleAdDidRecordImpression(); }));
        st.handlers.push_back(ad.onPaid.connect([](sdk::MaAdValue v) { HandlePaidEvent(v); }));
        // Must be set before show(), because a handler called from inside it would otherwise see
        // no show under way and return.
        st.showing = true;
        AdsManager::PauseApp(true);
        ad.show();
    } catch (const std::exception& e) {
        Log::Exception(e, TAG);
        // Lifts the pause taken just above; without it a show that threw would leave the game
        // paused with no close to follow.
        StopShowing();
        Hub(AdEvent::Exception);
        DestroyAd();
        Load(true);
    }
}

void AdmobAppOpen::OnClose() {
    AppOpenState& st = State();
    if (!st.showing) return;  // one outcome per show
    st.status = AdEvent::Close;
    StopShowing();
    Log::Info(Tag() + "Closed app open ad");
    // Passes the time of the close, on the manager's own clock rather than this class's ClockNow.
    AdsManager::SetLastTimeShowAd(AdsManager::ClockNow());
    Hub(AdEvent::Close);
    // Must come before Load, which would find the used ad still fresh by age and return without
    // requesting another.
    DestroyAd();
    Load(true);
}

void AdmobAppOpen::OnShowFailed(const std::optional<sdk::MaAdError>& error) {
    AppOpenState& st = State();
    // A failure reported after the show has already ended is ignored, so it cannot start a second
    // reload.
    if (!st.showing) return;
    st.status = AdEvent::ShowFailed;
    StopShowing();
    if (error) Log::Error(Tag() + "Failed to present the ad " + error->message);
    Hub(AdEvent::ShowFailed);
    DestroyAd();
    Load(true);
}

void AdmobAppOpen::HandleAdDidPresentFullScreenContent() {
    AppOpenState& st = State();
    if (!st.showing) return;
    // Only the status changes; showing and the pause stay until the close or a failure.
    st.status = AdEvent::ShowSuccess;
    Log::Info(Tag() + "Displayed app open ad Success");
    Hub(AdEvent::ShowSuccess);
}

void AdmobAppOpen::HandleAdDidRecordImpression() { Log::Info(Tag() + "Recorded ad impression"); }

void AdmobAppOpen::HandlePaidEvent(const std::optional<sdk::MaAdValue>& value) {
    if (!value) return;
    const sdk::MaAdValue copy = *value;
    // Off the main thread this only looks whether the queue exists; it never makes one.
    if (!MainThreadDispatcher::IsExist()) {
        Log::Warning(Tag() + "Received paid event without a main-thread queue: dropped");
        return;
    }
    try {
        // The value is captured by copy because the task runs after this call has returned. The
        // placement name is read inside the task, so the shared state is touched only there.
        MainThreadDispatcher::Enqueue([copy] {
            Log::Info(Format::Text("ADOPEN Received paid event. (currency: {0}, value: {1}", copy.currencyCode,
                                   copy.valueMicros));
            AdsManager::LogImpressionData(AdMediation::ADMOB, copy, State().placementName);
        });
    } catch (const std::exception& e) {
        Log::Error(Tag() + "paid event: " + e.what());
    }
}

void AdmobAppOpen::DestroyAd() {
    AppOpenState& st = State();
    // Runs even when no ad is held, so every path through here also ends a show and its pause.
    StopShowing();
    // Cut before destroy(), so an event raised during the teardown cannot re-enter OnClose and
    // from there this method.
    for (sdk::Connection& c : st.handlers) c.disconnect();
    st.handlers.clear();
    if (!st.ad) return;
    try {
        // The ad is moved out of the shared state first, so the state already holds none while
        // destroy() runs, even if it throws.
        std::shared_ptr<sdk::IAppOpenAd> ad = std::move(st.ad);
        st.ad = nullptr;
        ad->destroy();
    } catch (const std::exception& e) {
        Log::Exception(e, TAG);
    }
}
