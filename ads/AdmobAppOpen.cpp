#include "ads/AdmobAppOpen.h"

#include <stdexcept>

#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "engine/core/Log.h"
#include "engine/sdk/Sdk.h"
#include "services/FirebaseManager.h"

namespace {
struct AppOpenState {
    Handle<AdmobAppOpen> instance;
    bool isInit = false;
    bool starting = false;
    AdEvent status = AdEvent::Offer;
    std::string adUnitId;
};

AppOpenState& State() {
    static AppOpenState state;
    static bool hooked = [] {
        Engine::AddResetHandler("AdmobAppOpen", [] { state = AppOpenState{}; });
        return true;
    }();
    (void)hooked;
    return state;
}
}  // namespace

AdmobAppOpen* AdmobAppOpen::instance() { return State().instance.get(); }
bool AdmobAppOpen::IsInit() { return State().isInit; }
AdEvent AdmobAppOpen::Status() { return State().status; }
bool AdmobAppOpen::IsReady() { return false; }
const std::string& AdmobAppOpen::adUnitId() { return State().adUnitId; }

void AdmobAppOpen::Awake() {
    AppOpenState& st = State();
    if (st.instance && st.instance.get() != this) {
        Object::Destroy(gameObject());
        return;
    }
    st.instance = Handle<AdmobAppOpen>(this);
}

void AdmobAppOpen::OnDestroy() {
    if (State().instance.get() == this) State().instance = {};
}

Routine AdmobAppOpen::DOInit(std::function<void()> completion) {
    if (!instance())
        throw std::runtime_error("AdmobAppOpen object could not be found: add the AdsManager template to the scene");
    AppOpenState& st = State();
    if (st.isInit || st.starting) co_return;
    st.starting = true;
    try {
        if (AdsManager::TestForceBackup() && !AdsManager::TestDeviceId().empty())
            sdk::MobileAds().setRequestConfiguration({true, {"SIMULATOR", AdsManager::TestDeviceId()}});
        Handle<AdmobAppOpen> self(instance());
        sdk::MobileAds().initialize([self, completion](const sdk::MaInitStatus& status) {
            AppOpenState& s = State();
            s.starting = false;
            if (!self) return;  // the controller went away while the service started
            Log::Info(std::string(TAG) + "Initialize: DONE " + status.text);
            const AdsSettings& settings = AdsManager::Settings();
            const AdUnitId& ids = AdsOnApplePlatform() ? settings.ADMOB_iOS : settings.ADMOB_Android;
            s.adUnitId = AdsTrimmed(AdsOnApplePlatform() ? ids.openIOSUnitId : ids.openAndroidUnitIdTier1);
            Log::Info(std::string(TAG) + "AppOpenLoad: " + AdsMaskedId(s.adUnitId) +
                      " TestForceBackup: " + (AdsManager::TestForceBackup() ? "True" : "False"));
            s.isInit = true;
            if (completion) completion();
        });
    } catch (const std::exception& e) {
        st.starting = false;
        Log::Error(std::string(TAG) + "DOInit: " + e.what());
        FirebaseManager::LogEvent("ad_init_exception",
                                  EventParams{{"errorDescription", std::string(e.what())}, {"mediation", TAG}});
    }
}

void AdmobAppOpen::ShowOpenAdIfAvailable(const std::string& placement) {
    if (!IsInit()) {
        Log::Info(std::string(TAG) + "ShowAdIfAvailable: IsInit: False --> return");
        return;
    }
    if (!AdsManager::IsTimeToShowAdOpen()) {
        Log::Info(std::string(TAG) + "ShowAdIfAvailable: IsTimeToShowAdOpen: False --> return");
        return;
    }
    Log::Info(std::string(TAG) + "ShowAdIfAvailable: " + placement + " Status: " + EnumName(Status()) +
              " --> no app-open ad in this build");
}
