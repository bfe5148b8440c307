/*
 * Copies the service key and unit ids from the settings, answers show requests with ShowFailed
 * before returning, and takes the app-open ad through its statuses without contacting a service.
 * The banner functions rely on Awake having filled bannerId. ShowAppOpen runs the init and load
 * coroutines in turn, and each status change goes through SetStatusAppOpen, which keeps it in
 * MaxState and passes it to AdsManager.
 */
#include "ads/MaxHelper.h"

#include "engine/sdk/MobileAds.h"

namespace {
struct MaxState {
    // A plain pointer, so OnDestroy has to clear it.
    MaxHelper* instance = nullptr;
    AdEvent appOpenStatus = AdEvent::None;
    std::string appOpenPlacementName = "default";
};

MaxState& State() {
    static MaxState state;
    static bool hooked = [] {
        Engine::AddResetHandler("MaxHelper", [] { state = MaxState{}; });
        return true;
    }();
    (void)hooked;
    return state;
}

const char* Bool(bool b) { return b ? "True" : "False"; }
constexpr const char* kTag = "MAX ";
}  // namespace

MaxHelper* MaxHelper::instance() { return State().instance; }

const AdsSettings& MaxHelper::Settings() {
    // Static because a reference to it is returned; a local object would be gone before the caller
    // read it.
    static const AdsSettings defaults;
    std::shared_ptr<AdsSettings> s = AdsSettings::Instance();
    return s ? *s : defaults;
}

void MaxHelper::Awake() {
    MaxState& st = State();
    if (st.instance && st.instance != this) {
        Object::Destroy(gameObject());
        return;
    }
    st.instance = this;
    Object::DontDestroyOnLoad(gameObject());
    Static().mediation = AdMediation::MAX;
    Static().TAG = kTag;
    // The values are copied, so a later change in the settings does not reach them. The app-open
    // id is chosen separately in DOAppOpenInit.
    const AdsSettings& s = Settings();
    SDK_KEY = s.maxSdkKey;
    const AdUnitIdBase& ids = s.MaxUnitIds();
    interId = ids.interUnitId;
    rewardId = ids.rewaredUnitId;
    bannerId = ids.bannerUnitId;
}

void MaxHelper::OnDestroy() {
    // A duplicate being destroyed must leave the registered instance in place.
    if (State().instance == this) State().instance = nullptr;
}

void MaxHelper::ShowRewarded(AdResultCallback callback, const std::string& placement, const std::string& item) {
    if (MaxHelper* self = instance()) {
        self->RewardInit();
        Static().rewardPlacementName = placement;
        Static().rewardItemName = item;
    } else {
        Log::Error(std::string(kTag) + "instance NULL");
    }
    // Outside the branch, so the caller is answered with or without an adapter.
    Deliver(callback, AdEvent::ShowFailed, AdType::Reward);
}

void MaxHelper::ShowInterstitial(AdResultCallback callback, const std::string& placement, const std::string& item) {
    if (MaxHelper* self = instance()) {
        self->InterInit();
        Static().interPlacemenetName = placement;
        Static().interItemName = item;
    } else {
        Log::Error(std::string(kTag) + "instance NULL");
    }
    Deliver(callback, AdEvent::ShowFailed, AdType::Inter);
}

void MaxHelper::InitBanner(BannerPos position) {
    bannerPos = position;
    if (bannerId.empty()) {
        Log::Error(Static().TAG + "Banner Id is NULL or EMPTY");
        return;
    }
    Log::Info(Static().TAG + "InitBanner " + AdsMaskedId(bannerId) + " IsNotShowAds: " + Bool(AdsManager::IsNotShowAds()));
}

void MaxHelper::LoadBanner() {
    if (bannerId.empty()) Log::Error(Static().TAG + "Banner Id is NULL or EMPTY");
}

void MaxHelper::DestroyBanner() {
    if (bannerId.empty()) Log::Error(Static().TAG + "Banner Id is NULL or EMPTY");
}

void MaxHelper::BannerOnLoaded() { SetStatusBanner(AdEvent::LoadAvaiable); }

AdEvent MaxHelper::StatusAppOpen() { return State().appOpenStatus; }

const std::string& MaxHelper::appOpenPlacementName() { return State().appOpenPlacementName; }

void MaxHelper::SetStatusAppOpen(AdEvent status) {
    MaxState& st = State();
    // Only changes are passed on. On a fresh state ShowAppOpen's first None is dropped; with a
    // unit id, AdsManager then gets LoadRequest and ShowNotAvailable, and without one only the
    // latter.
    if (st.appOpenStatus == status) return;
    st.appOpenStatus = status;
    AdsManager::SetStatus(AdType::AppOpen, status, st.appOpenPlacementName, st.appOpenPlacementName, AdMediation::MAX);
}

Routine MaxHelper::ShowAppOpen(std::string placement) {
    (void)placement;
    // Clears what an earlier run left, as DOAppOpenLoad turns back if the status is still
    // LoadRequest.
    SetStatusAppOpen(AdEvent::None);
    // Init must finish first, because it chooses the unit id that the load checks.
    co_await StartCoroutine(DOAppOpenInit());
    co_await StartCoroutine(DOAppOpenLoad());
    SetStatusAppOpen(AdEvent::ShowNotAvailable);
    co_await WaitForSeconds(0.125f);
}

Routine MaxHelper::DOAppOpenInit() {
    if (!AppOpenIsInit) {
        const AdsSettings& s = Settings();
        // The test setting outranks the configured ids; the platform then picks one of the pair.
        if (s.useAdmobTestAdUnitId)
            appOpenAdUnitId = AdsOnApplePlatform() ? sdk::kTestAppOpenUnitIdIos : sdk::kTestAppOpenUnitIdAndroid;
        else
            appOpenAdUnitId = AdsOnApplePlatform() ? s.MAX_iOS.openIOSUnitId : s.MAX_Android.openAndroidUnitIdTier1;
        Log::Info(Static().TAG + "AppOpenAd: " + AdsMaskedId(appOpenAdUnitId) +
                  " Settings.useAdmobTestAdUnitId: " + Bool(s.useAdmobTestAdUnitId));
        co_await WaitForEndOfFrame();
    }
}

Routine MaxHelper::DOAppOpenLoad() {
    // Checked before the status changes, so an empty id never shows up as a load.
    if (appOpenAdUnitId.empty()) {
        Log::Info(Static().TAG + "AppOpenAd Load: adUnitId NULL or EMPTY --> return");
        co_return;
    }
    if (StatusAppOpen() == AdEvent::LoadRequest) {
        Log::Info(Static().TAG + "AppOpenAd Load: is loading --> return");
        co_return;
    }
    SetStatusAppOpen(AdEvent::LoadRequest);
    co_await WaitForNextFrame();
}
