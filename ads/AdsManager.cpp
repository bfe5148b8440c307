/*
 * Runs the game's advertising: starts the chosen ad network, decides when a full-screen ad may
 * appear, passes show requests to the network helpers and pauses the game while an ad is up. Its
 * static methods share one ManagerState, reached through S(), while a single scene object supplies
 * the serialized options and the coroutines. A request starts initialisation if needed, goes
 * through the show rules and records its status, then hands a one-use callback to a helper or
 * answers it directly. Banner layout is recomputed after initialisation and whenever the VIP or
 * removed-ads state changes.
 */
#include "ads/AdsManager.h"

#include <cmath>
#include <exception>
#include <memory>
#include <stdexcept>

#include "ads/AdmobAppOpen.h"
#include "ads/AdmobHelper.h"
#include "ads/AdsBannerArea.h"
#include "ads/AdsManagerState.h"
#include "ads/AdsSettings.h"
#include "ads/IronHelper.h"
#include "ads/MaxHelper.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/device/Network.h"
#include "engine/sdk/Sdk.h"
#include "engine/storage/Format.h"
#include "engine/storage/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "framework/UIAnim.h"
#include "game/data/AdsCalls.h"
#include "game/data/DataManager.h"
#include "game/data/GameConfig.h"
#include "game/data/UserData.h"
#include "services/ATTHelper.h"

namespace ads_detail {

// Both statics are built on the first call, so the reset handler is registered once, however often
// S() is used. The lambdas can name state without capturing it because it has static storage.
ManagerState& S() {
    static ManagerState state;
    static bool hooked = [] {
        Engine::AddResetHandler("AdsManager", [] {
            // Disconnect first: the assignment below replaces the stored connection, and after
            // that nothing here could cut the old one, leaving OnAppStateChanged subscribed across
            // the reset.
            state.appStateConnection.disconnect();
            state = ManagerState{};
        });
        return true;
    }();
    (void)hooked;
    return state;
}

}  // namespace ads_detail

using ads_detail::S;

namespace {

constexpr const char* kVolumeFade = "SetVolumeFade";
constexpr const char* kNoManager =
    "[AdsManager] AdsManager object could not be found: add the AdsManager template to the scene";

const char* Bool(bool b) { return b ? "True" : "False"; }

// The caller's callback, called once at most: marked used before the call, and its error logged.
AdResultCallback Once(AdResultCallback callback) {
    // An empty callback becomes a do-nothing one, so the show methods can call the result without
    // testing it.
    if (!callback) return [](AdEvent, AdType) {};
    // Copies of the returned function share this one slot. The copy given to a helper and the one
    // kept for the catch block therefore cannot both reach the caller: whichever fires first
    // empties it.
    auto held = std::make_shared<AdResultCallback>(std::move(callback));
    return [held](AdEvent outcome, AdType type) {
        AdResultCallback fn = std::exchange(*held, nullptr);
        if (fn) Engine::Guard("AdsManager callback", [&] { fn(outcome, type); });
    };
}

std::string OrDefault(const std::string& s) { return s.empty() ? "default" : s; }

// One full-screen ad at a time: a request while another is on screen hears ShowNotAvailable, and its
// refusal is recorded under its own kind.
bool RefusedForAnotherAd(AdType type, const std::string& placement, const std::string& item, AdMediation network,
                         const AdResultCallback& once) {
    // PauseApp keeps this flag, so a request counts as colliding only while some ad has the game
    // paused. Returning true means the caller has already been answered and the show method must
    // simply return.
    if (!AdsManager::IsPausedByAds()) return false;
    AdsManager::LogWarning(std::string("[AdsManager] ") + EnumName(type) +
                           " refused: another full-screen ad is on screen");
    AdsManager::SetStatus(type, AdEvent::ShowNotAvailable, OrDefault(placement), OrDefault(item), network);
    once(AdEvent::ShowNotAvailable, type);
    return true;
}

}  // namespace

AdsManager* AdsManager::instance() { return S().instance.get(); }
bool AdsManager::IsInit() { return S().isInit; }

// ---------------------------------------------------------------- life cycle

void AdsManager::Awake() {
    try {
        ads_detail::ManagerState& s = S();
        // A second manager, for example from loading a scene that contains the template again,
        // removes itself and leaves the registered one in place.
        if (s.instance && s.instance.get() != this) {
            ::Log::Warning("[AdsManager] Destroy " + s.instance->gameObject()->name);
            Object::Destroy(gameObject());
            return;
        }
        s.instance = Handle<AdsManager>(this);
        // Initialisation and show coroutines run on this object, so it has to survive scene
        // changes.
        DontDestroyOnLoad(gameObject());
    } catch (const std::exception& e) {
        ::Log::Error(std::string("[AdsManager] Exception: ") + e.what());
    }
}

void AdsManager::Start() {
    // A duplicate on its way out must not subscribe, or each change of user data would be handled
    // twice.
    if (S().instance.get() != this) return;
    ::UserData::OnVIPChanged.Add(this, &AdsManager::UserData_OnVIPChanged);
    ::UserData::OnRemovedAdsChanged.Add(this, &AdsManager::OnRemovedAdsChanged);
    // Remembered so that OnDestroy removes only handlers that were really added; an object
    // destroyed before Start, or a duplicate, has none.
    subscribed_ = true;
}

void AdsManager::OnDestroy() {
    if (subscribed_) {
        ::UserData::OnVIPChanged.Remove(this, &AdsManager::UserData_OnVIPChanged);
        ::UserData::OnRemovedAdsChanged.Remove(this, &AdsManager::OnRemovedAdsChanged);
    }
    // Only the registered manager clears the shared state. Without this test, destroying a
    // duplicate would unregister the live manager and cut its app-state connection.
    if (S().instance.get() == this) {
        S().instance = {};
        S().appStateConnection.disconnect();
    }
}

void AdsManager::OnApplicationPause(bool paused) {
    ::Log::Info(std::string("[AdsManager] OnApplicationPause: ") + Bool(paused));
    IronHelper::OnApplicationPauseNotice(paused);
}

// The new value is not needed: UpdateBannerArea reads VIP and removed-ads again through
// IsNotShowAds, so both handlers lead to the same recomputation.
void AdsManager::UserData_OnVIPChanged(bool) {
    Log("UserData_OnVIPChanged");
    UpdateBannerArea();
}

void AdsManager::OnRemovedAdsChanged(bool) {
    Log("OnRemovedAdsChanged");
    UpdateBannerArea();
}

void AdsManager::CheckInstance() {
    // Instantiating the template registers a manager through Awake, and the second check relies on
    // that having happened by the time Instantiate returns. If the template cannot be loaded, the
    // throw below ends the caller.
    if (!instance())
        if (GameObject* source = Resources::LoadTemplate(kTemplate)) Object::Instantiate(source);
    if (!instance()) throw std::runtime_error(kNoManager);
}

// ---------------------------------------------------------------- start-up

Routine AdsManager::DOInit(bool) {
    CheckInstance();
    // Calling this repeatedly is cheap once start-up has succeeded, which is why the show methods
    // start it on every normal request.
    if (S().isInit) co_return;
    if (S().initRunning) {
        // One start per run: a second run waits for the first and then ends.
        co_await WaitWhile([] { return S().initRunning; });
        // The waiting run does not retry. If the first run failed, isInit is still false and the
        // next call to DOInit makes a new attempt.
        co_return;
    }
    S().initRunning = true;
    // Clears the flag on every way out, including an exception from one of the awaited steps. A
    // flag left set would keep later runs waiting forever. On success it is cleared after isInit
    // has been set.
    struct Running {
        ~Running() { S().initRunning = false; }
    } running;

    co_await WaitForEndOfFrame();
    // The tracking permission step comes before any network is started, so the SDKs initialise
    // with the player's answer already settled.
    co_await ATTHelper::DOCheckATT();
    // A wait time of zero or less turns app-open ads off: no AdmobAppOpen is required and no
    // app-state handler is connected.
    if (GameConfig()->timeToWaitOpenAd() > 0) {
        if (!AdmobAppOpen::instance())
            throw std::runtime_error("AdmobAppOpen object could not be found: add the AdsManager template to the scene");
        co_await AdmobAppOpen::DOInit([] {
            // Dropping any earlier connection keeps a single handler even if this callback runs
            // again; two handlers would ask for two ads on each return to the foreground.
            S().appStateConnection.disconnect();
            S().appStateConnection = sdk::MobileAds().appStateChanged.connect(
                [](sdk::MaAppState state) { OnAppStateChanged(state); });
            ShowAdOpen();
        });
    }
    const AdMediation network = DefaultMediation();
    switch (network) {
        case AdMediation::MAX:
            Log(std::string("[AdsManager] Init ") + EnumName(network));
            if (MaxHelper* max = MaxHelper::instance()) max->Init();
            co_await WaitForSeconds(0.25f);
            break;
        case AdMediation::IRON:
            Log(std::string("[AdsManager] Init ") + EnumName(network));
            IronHelper::Init(false);
            co_await WaitForSeconds(0.25f);
            break;
        case AdMediation::ADMOB:
            Log(std::string("[AdsManager] Init ") + EnumName(network));
            co_await AdmobHelper::DOInit([] { Log("AdmobHelper Init DONE --> AUTO LOAD"); }, true);
            co_await WaitForSeconds(0.25f);
            break;
        // An unsupported network is logged but does not stop start-up: the code below still sets
        // isInit, so later requests do not repeat the attempt.
        default:
            LogError("[AdsManager] Init " + EnumToString(network) + " NOT SUPPORT");
            break;
    }
    UpdateBannerArea();
    S().isInit = true;
}

// ---------------------------------------------------------------- show rules and the clock

double AdsManager::ClockNow() { return static_cast<double>(Time::realtimeSinceStartup()); }

// On first use the last ad is placed 600 seconds in the past, so any configured interval up to 600
// is already over. At clock 5 the stored time is -595, which gives 600 seconds elapsed. Because
// negative times are valid, a separate flag marks the clock as started.
double AdsManager::LastTimeShowAd() {
    ads_detail::ManagerState& s = S();
    if (!s.clockStarted) {
        s.clockStarted = true;
        s.lastTimeShowAd = ClockNow() - 600.0;
    }
    return s.lastTimeShowAd;
}

void AdsManager::SetLastTimeShowAd(double seconds) {
    // Marks the clock as started, or the next read would replace this value with the 600-second
    // default.
    S().clockStarted = true;
    S().lastTimeShowAd = seconds;
}

bool AdsManager::IsNotShowAds() {
    // Asks DataManager directly rather than the fallback user, so with no user data loaded the
    // answer is false and ads are allowed.
    const ::UserData* user = DataManager::UserData();
    return user && (user->isVIP() || user->isRemovedAds());
}

bool AdsManager::IsTimeToShowAds() {
    ads_detail::ManagerState& s = S();
    const ::UserData* user = UserData();
    const ::GameConfig* config = GameConfig();
    if (!user || !config) return s.isTimeToShowAds;
    // Cleared before the checks, so every early exit leaves the stored answer at false along with
    // the returned one.
    s.isTimeToShowAds = false;
    if (IsNotShowAds()) {
        LogWarning(std::string("[AdsManager] isVIP: ") + Bool(user->isVIP()) + " isRemovedAds: " +
                   Bool(user->isRemovedAds()) + " isTimeToShowAdOpen --> return FALSE");
        return false;
    }
    const double seconds = ClockNow() - LastTimeShowAd();
    // Elapsed time is rounded down to whole seconds before comparing. With an interval of 40, 39.9
    // seconds counts as 39 and is refused, while 40.0 is accepted.
    if (config->timePlayToShowAd() <= std::floor(seconds)) {
        s.isTimeToShowAds = true;
        LogWarning(std::string("[AdsManager] isTimeToShowAdOpen:  True - totalTimePlay: ") + Format::Number(seconds, "0.0") +
                   " - timePlayToShowAds: " + Format::Number(config->timePlayToShowAd(), "0.##") + " is " +
                   EnumName(s.lastType) + " is " + EnumName(s.lastEvent) + " isTimeToShowAds --> return TRUE");
    }
    return s.isTimeToShowAds;
}

bool AdsManager::IsTimeToShowAdOpen() {
    ads_detail::ManagerState& s = S();
    const ::UserData* user = UserData();
    const ::GameConfig* config = GameConfig();
    if (!user || !config) return s.isTimeToShowAdOpen;
    s.isTimeToShowAdOpen = false;
    if (IsNotShowAds()) {
        LogWarning(std::string("[AdsManager] isVIP: ") + Bool(user->isVIP()) + " isRemovedAds: " +
                   Bool(user->isRemovedAds()) + " isTimeToShowAdOpen --> return FALSE");
        return false;
    }
    const bool fullScreenKind = s.lastType == AdType::Inter || s.lastType == AdType::Reward;
    // Close is included, so coming back from an interstitial or rewarded ad does not bring up an
    // app-open ad straight away. The refusal lasts until a different status is recorded.
    const bool onItsWay = s.lastEvent == AdEvent::ShowRequest || s.lastEvent == AdEvent::Show ||
                          s.lastEvent == AdEvent::ShowSuccess || s.lastEvent == AdEvent::Close;
    // Another full-screen ad on screen also refuses, whatever statuses were recorded since it opened.
    if ((fullScreenKind && onItsWay) || IsPausedByAds()) {
        LogWarning(std::string("[AdsManager] is ") + EnumName(s.lastType) + " " + EnumName(s.lastEvent) +
                   " isTimeToShowAdOpen --> return FALSE");
        return false;
    }
    const double seconds = ClockNow() - LastTimeShowAd();
    // Same whole-second comparison as IsTimeToShowAds and the same last-ad time, but with the
    // app-open interval, so an ad of one kind delays the other.
    if (config->timePlayToShowOpenAd() <= std::floor(seconds)) {
        s.isTimeToShowAdOpen = true;
        LogWarning(std::string("[AdsManager] isTimeToShowAdOpen:  True - totalTimePlay: ") + Format::Number(seconds, "0.0") +
                   " - timePlayToShowAds: " + Format::Number(config->timePlayToShowOpenAd(), "0.##") + " is " +
                   EnumName(s.lastType) + " is " + EnumName(s.lastEvent) + " isTimeToShowAdOpen --> return TRUE");
    }
    return s.isTimeToShowAdOpen;
}

bool AdsManager::IsConnected() { return Network::internetReachability() != NetworkReachability::NotReachable; }

std::string AdsManager::InternetStatus() {
    switch (Network::internetReachability()) {
        case NetworkReachability::ViaCarrier: return "Carrier";
        case NetworkReachability::ViaLocalArea: return "Wifi";
        default: return "None";
    }
}

// True when either network has an ad loaded. A show request asks only the network picked by
// DefaultMediation, so these two are a general hint and no promise for a particular request.
bool AdsManager::RewardIsReady() { return IronHelper::RewardIsReady() || MaxHelper::RewardIsReady(); }
bool AdsManager::InterIsReady() { return IronHelper::InterIsReady() || MaxHelper::InterIsReady(); }

// ---------------------------------------------------------------- requests

void AdsManager::SetRewardedNetwork(RewardedNetwork network) { S().rewardedNetwork = std::move(network); }
// While a function is set here, ShowInterstitial takes its outcome from it and skips the manager,
// the show rules and the status record. Passing an empty function restores the normal path.
void AdsManager::SetInterstitialNetwork(InterstitialNetwork network) { S().interstitialNetwork = std::move(network); }

void AdsManager::ShowInterstitial(const std::string& placement, const std::string& item, bool forceToShow,
                                  AdResultCallback callback) {
    AdResultCallback once = Once(std::move(callback));
    // Works on a copy, so the function stays alive during the call even if it or the callback
    // installs another one.
    if (const InterstitialNetwork network = S().interstitialNetwork) {
        once(network(OrDefault(placement), OrDefault(item), forceToShow), AdType::Inter);
        return;
    }
    AdsManager* self = instance();
    if (!self) {
        LogError(kNoManager);
        once(AdEvent::ShowNotAvailable, AdType::Inter);
        return;
    }
    try {
        // Not awaited: the request carries on at once and may find nothing ready while the network
        // is still starting. It also retries a start-up that failed earlier.
        self->StartCoroutine(DOInit());
        S().interToReward = GameConfig()->forceInterToReward;
        const bool isTime = IsTimeToShowAds();
        LogWarning(Format::Text("[AdsManager] ShowInterstitial IRON {0} MAX {1} ADMOB Inter {2} ADMOB InterReward {3} "
                                "ADMOB InterBanner {4} LastAdEvent {5} IsTime {6} TotalSuccess {7} ",
                                Bool(IronHelper::InterIsReady()), Bool(MaxHelper::InterIsReady()), "False", "False",
                                "False", EnumName(S().lastEvent), Bool(isTime), S().totalSuccess));
        // Forcing skips the interval but not VIP or removed-ads. With forceToShow true and a VIP
        // player the result is still ShowNotTime.
        if (!(forceToShow || isTime) || IsNotShowAds()) {
            once(AdEvent::ShowNotTime, AdType::Inter);
            return;
        }
        const AdMediation network = DefaultMediation();
        if (RefusedForAnotherAd(AdType::Inter, placement, item, network, once)) return;
        // Recorded before the helper is called, so the app-open rule already sees an interstitial
        // on its way.
        SetStatus(AdType::Inter, AdEvent::ShowRequest, placement, item, network);
        const std::string where = OrDefault(placement), what = OrDefault(item);
        // Only these two networks serve interstitials here; with any other default the request
        // ends as ShowNotAvailable.
        if (network == AdMediation::IRON || network == AdMediation::MAX) {
            const bool ready = network == AdMediation::IRON ? IronHelper::InterIsReady() : MaxHelper::InterIsReady();
            if (ready) {
                Log(std::string("[AdsManager] ShowInterstitial ") + EnumName(network) + " Show");
                if (network == AdMediation::IRON)
                    IronHelper::ShowInterstitial(once, where, what);
                else
                    MaxHelper::ShowInterstitial(once, where, what);
                // From here the helper owns the outcome and reports it through once.
                return;
            }
            LogError(std::string("[AdsManager] ") + EnumName(network) + " ShowInterstitial --> InterIsReady: False");
        } else {
            LogError("[AdsManager] ShowInterstitial Show --> NOT AVAIABLE ------------------------------");
        }
        once(AdEvent::ShowNotAvailable, AdType::Inter);
        // Takes the place of the earlier ShowRequest, which would otherwise go on reading as an ad
        // on its way and hold back app-open ads.
        SetStatus(AdType::Inter, AdEvent::ShowNotAvailable, where, what, network);
        if (network == AdMediation::IRON) IronHelper::LoadIfIdle(AdType::Inter);
    } catch (const std::exception& e) {
        LogException(e);
        // Has no effect if the helper had already reported an outcome before throwing, because the
        // shared slot is then empty.
        once(AdEvent::ShowFailed, AdType::Inter);
    }
}

// Follows the same path as ShowInterstitial but never answers ShowNotTime, and VIP or removed-ads
// players are served too, since the player asks for the reward. An exception is reported as
// Exception rather than ShowFailed.
void AdsManager::ShowVideoReward(const std::string& placement, const std::string& item, AdResultCallback callback) {
    AdResultCallback once = Once(std::move(callback));
    if (const RewardedNetwork network = S().rewardedNetwork) {
        once(network(OrDefault(placement), OrDefault(item)), AdType::Reward);
        return;
    }
    AdsManager* self = instance();
    if (!self) {
        LogError(kNoManager);
        once(AdEvent::ShowNotAvailable, AdType::Reward);
        return;
    }
    try {
        self->StartCoroutine(DOInit());
        // Rewarded ads are shown to every player at any time; the rule only feeds the debug line.
        LogWarning(Format::Text("[AdsManager] ShowVideoReward IRON {0} MAX {1} ADMOB Reward {2} ADMOB InterReward {3} "
                                "LastAdEvent {4} IsTime {5}",
                                Bool(IronHelper::RewardIsReady()), Bool(MaxHelper::RewardIsReady()), "False", "False",
                                EnumName(S().lastEvent), Bool(IsTimeToShowAds())));
        S().rewardToInter = GameConfig()->forceRewardToInter;
        const AdMediation network = DefaultMediation();
        // The one rule that can turn down a rewarded request before the network is asked: two
        // full-screen ads must not overlap.
        if (RefusedForAnotherAd(AdType::Reward, placement, item, network, once)) return;
        SetStatus(AdType::Reward, AdEvent::ShowRequest, placement, item, network);
        const std::string where = OrDefault(placement), what = OrDefault(item);
        switch (network) {
            case AdMediation::IRON:
                if (IronHelper::RewardIsReady()) {
                    IronHelper::ShowRewarded(once, where, what);
                    return;
                }
                LogError("[AdsManager] IRON ShowVideoReward --> RewardIsReady: False");
                once(AdEvent::ShowNotAvailable, AdType::Reward);
                SetStatus(AdType::Reward, AdEvent::ShowNotAvailable, where, what, network);
                // Asks for a new ad after the miss, so that a later request has a chance of
                // finding one ready.
                IronHelper::LoadIfIdle(AdType::Reward);
                return;
            case AdMediation::MAX:
                if (MaxHelper::RewardIsReady()) {
                    MaxHelper::ShowRewarded(once, where, what);
                    return;
                }
                LogError("[AdsManager] ShowVideoReward --> NOT DefaultMediation ------------------------------");
                once(AdEvent::ShowNotAvailable, AdType::Reward);
                SetStatus(AdType::Reward, AdEvent::ShowNotAvailable, where, what, network);
                return;
            default:
                LogError("[AdsManager] ShowVideoReward --> NOT AVAIABLE ------------------------------");
                SetStatus(AdType::Reward, AdEvent::ShowNotAvailable, where, what, network);
                once(AdEvent::ShowNotAvailable, AdType::Reward);
                return;
        }
    } catch (const std::exception& e) {
        LogException(e);
        once(AdEvent::Exception, AdType::Reward);
    }
}

// Used for the first app-open ad once AdmobAppOpen has started. It checks only that the feature is
// on; the interval rule applies to returns from the background in OnAppStateChanged.
void AdsManager::ShowAdOpen() {
    const ::GameConfig* config = GameConfig();
    if (!config) return;
    Log("ADOPEN WaitToShow: " + Format::Number(config->timeToWaitOpenAd(), "0.##") + " is " +
        EnumName(AdmobAppOpen::Status()));
    if (config->timeToWaitOpenAd() > 0) {
        Log(std::string("ADOPEN WaitToShow: ") + EnumName(AdmobAppOpen::Status()) + " IsReady " +
            Bool(AdmobAppOpen::IsReady()));
        AdmobAppOpen::ShowOpenAdIfAvailable("app_open");
    }
}

void AdsManager::OnAppStateChanged(sdk::MaAppState state) {
    Log(std::string("App State is ") + (state == sdk::MaAppState::Foreground ? "Foreground" : "Background"));
    // The rule is evaluated only for Foreground, so going to the background leaves the stored
    // answer untouched.
    if (state == sdk::MaAppState::Foreground && IsTimeToShowAdOpen() && GameConfig()->timeToWaitOpenAd() > 0)
        AdmobAppOpen::ShowOpenAdIfAvailable("app_pause");
}

// ---------------------------------------------------------------- pause and sound

void AdsManager::PauseApp(bool pause) {
    ads_detail::ManagerState& s = S();
    if (pause) {
        // Counts ads instead of using a plain flag. If two ads overlap the count goes to 2, the
        // first resume lowers it to 1 and the game stays frozen, and the second resume restores
        // time and sound.
        ++s.fullScreenAds;
        s.pausedByAds = true;
        SetVolumeFade(0.0f, 0.25f);
        Time::setTimeScale(0.0f);
        return;
    }
    // A resume without a matching pause is ignored, so it cannot push the count below zero or
    // overwrite a time scale set by other code.
    if (!s.pausedByAds) return;
    // Every pause is one ad on screen: the game stays paused until the last of them has gone.
    if (s.fullScreenAds > 1) {
        --s.fullScreenAds;
        return;
    }
    s.fullScreenAds = 0;
    s.pausedByAds = false;
    Time::setTimeScale(1.0f);
    SetVolumeFade(1.0f, 1.0f);
}

bool AdsManager::IsPausedByAds() { return S().pausedByAds; }

void AdsManager::SetVolumeFade(float endValue, float duration) {
    ::Log::Info("[AdsManager] SetVolumeFade");
    // A fade still running is stopped first. Otherwise the fade to silence and the fade back up
    // could both write the volume when an ad closes quickly. SetUpdate(true) keeps the new fade
    // moving although PauseApp sets the time scale to zero.
    Tweens::Kill(kVolumeFade);
    Tween::To([] { return AudioListener::volume(); }, [](float v) { AudioListener::setVolume(v); }, endValue, duration)
        ->SetId(kVolumeFade)
        ->SetUpdate(true);
}

// ---------------------------------------------------------------- banner

bool AdsManager::IsShowBanner() { return S().isShowBanner; }
std::vector<Handle<AdsBannerArea>>& AdsManager::AdsBannerAreaList() { return S().bannerAreas; }

void AdsManager::InitBanner(BannerPos position) {
    if (!instance()) {
        LogError(kNoManager);
        return;
    }
    try {
        switch (Settings().useBanner) {
            case AdMediation::IRON: IronHelper::InitBanner(position); break;
            case AdMediation::MAX:
                if (MaxHelper* max = MaxHelper::instance()) max->InitBanner(position);
                break;
            default: break;
        }
    } catch (const std::exception& e) {
        LogException(e);
    }
}

void AdsManager::ShowBanner() {
    // For VIP or removed-ads players the call changes nothing, not even the flag behind
    // IsShowBanner.
    if (IsNotShowAds()) return;
    // Records the wish to show a banner whatever the network; only IRON is told directly, so the
    // flag does not prove that a banner is visible.
    S().isShowBanner = true;
    try {
        if (Settings().useBanner == AdMediation::IRON) IronHelper::ShowBanner();
    } catch (const std::exception& e) {
        LogException(e);
    }
}

void AdsManager::HideBanner() {
    S().isShowBanner = false;
    try {
        if (Settings().useBanner == AdMediation::IRON) IronHelper::HideBanner();
    } catch (const std::exception& e) {
        LogException(e);
    }
}

// Leaves isShowBanner as it was; only ShowBanner and HideBanner change it here.
void AdsManager::DestroyBanner() {
    try {
        switch (Settings().useBanner) {
            case AdMediation::IRON: IronHelper::DestroyBanner(); break;
            case AdMediation::MAX:
                if (MaxHelper* max = MaxHelper::instance()) max->DestroyBanner();
                break;
            default: break;
        }
    } catch (const std::exception& e) {
        LogException(e);
    }
}

void AdsManager::UpdateBannerArea() {
    AdsManager* self = instance();
    if (!self) return;
    try {
        // With no banner network the placeholders and areas are left exactly as the scene has
        // them.
        if (Settings().useBanner == AdMediation::NONE) return;
        const bool notShow = IsNotShowAds();
        // Inactive placeholders too, or one switched off could never come back.
        for (AdsBannerObj* obj : Object::FindObjectsOfType<AdsBannerObj>(true)) obj->gameObject()->SetActive(!notShow);
        // Looked up when first needed and kept: the shared root is preferred, then the
        // RectTransform on the UIAnimManager object. If neither exists, the areas wait for a later
        // update.
        if (!self->parentTransform) {
            self->parentTransform = UIAnimManager::RootRectTransform;
            if (!self->parentTransform && UIAnimManager::instance)
                self->parentTransform = Handle<RectTransform>(UIAnimManager::instance->GetComponent<RectTransform>());
        }
        if (RectTransform* parent = self->parentTransform.get()) {
            // The areas receive the banner height as a fraction of the interface root, so a
            // bannerHeight of 150 on a root 1500 high gives 0.1.
            const float height = parent->rect().height;
            // Guards the division: before the first layout the root can have zero height, which
            // would give an infinite fraction.
            if (height > 0) {
                // Players without ads get None, which tells each area that no banner takes up
                // space.
                const BannerPos position = notShow ? BannerPos::None : Settings().bannerPosition;
                for (const Handle<AdsBannerArea>& area : S().bannerAreas)
                    if (AdsBannerArea* a = area.get()) a->SetArea(self->bannerHeight / height, position);
            } else {
                ::Log::Warning("[AdsManager] UpdateBannerArea: the interface root has no height yet");
            }
        }
        if (notShow) DestroyBanner();
    } catch (const std::exception& e) {
        LogException(e);
    }
}

// ---------------------------------------------------------------- settings, record and configuration

AdsSettings& AdsManager::Settings() {
    // The local pointer ends with this call, so the returned reference relies on AdsSettings
    // keeping its own ownership. Callers should use it at once and not store it.
    std::shared_ptr<AdsSettings> settings = AdsSettings::Instance();
    if (!settings) throw std::runtime_error("[AdsManager]AdsSettings NULL --> Please creat from Base SDK/Ads Settings");
    return *settings;
}

::UserData* AdsManager::UserData() {
    // Inside this class UserData names this method, hence the :: for the type. The fallback user
    // is made once and kept in ManagerState, so callers get an object even before the data is
    // loaded.
    if (::UserData* user = DataManager::UserData()) return user;
    ads_detail::ManagerState& s = S();
    if (!s.fallbackUser) s.fallbackUser = std::make_unique<::UserData>();
    return s.fallbackUser.get();
}

::GameConfig* AdsManager::GameConfig() {
    // Both the manager and its config asset must exist before the real config is used; until then
    // one kept fallback serves, so debug switches written to it persist.
    if (DataManager::instance() && DataManager::instance()->configAsset) return DataManager::GameConfig();
    ads_detail::ManagerState& s = S();
    if (!s.fallbackConfig) {
        s.fallbackConfig = std::make_unique<::GameConfig>();
        s.fallbackConfig->SetTimePlayToShowAd(40);
        s.fallbackConfig->SetTimePlayToShowAdReduce(0);
        s.fallbackConfig->SetTimePlayToShowOpenAd(1);
        s.fallbackConfig->SetTimeToWaitOpenAd(10);
    }
    return s.fallbackConfig.get();
}

AdMediation AdsManager::DefaultMediation() { return instance() ? instance()->defaultMediation : AdMediation::IRON; }
BannerPos AdsManager::BannerPosition() { return Settings().bannerPosition; }

const std::string& AdsManager::TestDeviceId() {
    // A static empty string, because the method returns a reference and a temporary would be gone
    // before the caller could read it.
    static const std::string none;
    return instance() ? instance()->testDeviceId : none;
}

bool AdsManager::LoadBackupOnInitDone() { return instance() && instance()->loadBackupOnInitDone; }
bool AdsManager::IsDebug() { return instance() && instance()->isDebug; }
void AdsManager::SetIsDebug(bool on) {
    if (AdsManager* self = instance()) self->isDebug = on;
}
bool AdsManager::TestForceBackup() { return S().testForceBackup; }

AdEvent AdsManager::LastAdEvent() { return S().lastEvent; }
AdType AdsManager::LastAdType() { return S().lastType; }
AdMediation AdsManager::LastMediation() { return S().lastMediation; }
int AdsManager::totalInterSuccess() { return S().totalInterSuccess; }
int AdsManager::totalRewardSuccess() { return S().totalRewardSuccess; }
int AdsManager::totalSuccess() { return S().totalSuccess; }

// ---------------------------------------------------------------- debug

void AdsManager::TriggerEvent(const std::string& eventName, bool on) {
    // Sets one debug switch by name, and a name that matches none is ignored. The two test names
    // start an ad whatever the value of on.
    try {
        if (eventName == TestForceBackupName) S().testForceBackup = on;
        else if (eventName == AdUseTestName) Settings().useAdmobTestAdUnitId = on;
        else if (eventName == AdUseBackupName) GameConfig()->adUseBackup = on;
        else if (eventName == AdUseBackupBannerInterName) GameConfig()->adUseBackupBannerInter = on;
        else if (eventName == AdUseBackupRewardInterName) GameConfig()->adUseBackupRewardInter = on;
        else if (eventName == IsRemoveAdsName) UserData()->SetIsRemovedAds(on);
        else if (eventName == TestInterstitialName) {
            if (AdsManager* self = instance()) self->TestInterstitial();
        } else if (eventName == TestVideoRewardName) {
            if (AdsManager* self = instance()) self->TestVideoReward();
        }
    } catch (const std::exception& e) {
        LogException(e);
    }
}

void AdsManager::InvokeAction(const std::string& methodName) {
    if (AdsManager* self = instance()) self->StartCoroutine(self->InvokeLater(methodName));
}

// The name is taken by value because the coroutine suspends before using it; a reference could
// point to a string that the caller has already destroyed.
Routine AdsManager::InvokeLater(std::string methodName) {
    co_await WaitForSeconds(0.1f);
    if (methodName == TestInterstitialName) TestInterstitial();
    else if (methodName == TestVideoRewardName) TestVideoReward();
    else LogError("[AdsManager] InvokeAction: no method " + methodName);
}

void AdsManager::TestInterstitial() {
    // Moves the last ad 180 seconds back so the normal rule passes without forcing: with the
    // fallback interval of 40, 180 is enough. An interval above 180 or a VIP player still gives
    // ShowNotTime.
    SetLastTimeShowAd(ClockNow() - 180.0);
    GameConfig()->SetAdShowFromLevel(0);
    ShowInterstitial("default", "default", false,
                     [](AdEvent e, AdType) { LogWarning(std::string("Test Interstitial: ") + EnumName(e)); });
}

void AdsManager::TestVideoReward() {
    // Does not decide whether the ad shows, as rewarded ads ignore the interval. It does move the
    // shared clock, so later interstitial and app-open checks see 60 seconds elapsed.
    SetLastTimeShowAd(ClockNow() - 60.0);
    ShowVideoReward("default", "default",
                    [](AdEvent e, AdType) { LogWarning(std::string("Test VideoReward: ") + EnumName(e)); });
}

void AdsManager::Log(const std::string& message) { ::Log::Info(message); }
void AdsManager::LogWarning(const std::string& message) {
    // Warnings appear only in debug mode, but callers build the text first. Work inside the
    // arguments, such as the IsTimeToShowAds call in ShowVideoReward, runs either way.
    if (IsDebug()) ::Log::Warning(message);
}
void AdsManager::LogError(const std::string& message) { ::Log::Error(message); }
void AdsManager::LogException(const std::exception& e) { ::Log::Exception(e, "[AdsManager]"); }

// The coin purse and the debug switch reach the ad manager through these.
namespace {
// The value itself is unused; its initialiser fills in the AdsCalls hooks during static
// initialisation, so game code can ask for a rewarded ad without depending on this class. No
// manager is needed yet, as both hooks look it up when called.
[[maybe_unused]] const bool kAdsCallsSet = [] {
    AdsCalls& calls = AdsCalls::Get();
    calls.showVideoReward = [](const std::string& placement, const std::string& item, AdResultCallback callback) {
        AdsManager::ShowVideoReward(placement, item, std::move(callback));
    };
    calls.setIsDebug = [](bool on) { AdsManager::SetIsDebug(on); };
    return true;
}();
}  // namespace
