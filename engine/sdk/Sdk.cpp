#include "engine/sdk/Sdk.h"

#include "engine/core/Time.h"

namespace sdk {

void PumpAll() {
    SimAnalyticsService::Instance().pump();
    SimMediationSdk::Instance().pump();
    SimMobileAdsSdk::Instance().pump();
    SimStore::Instance().pump();
    detail::DrainMain();
}

namespace detail {

void ResetServices() {
    const SdkSettings& s = SdkSettings::Current();
    SetOnline(s.online);
    SetRecordWindow(kDefaultRecordWindow);
    ClearMain();
    SimAnalyticsService::Instance().reset(s.analytics, s.remoteConfig);
    SimMediationSdk::Instance().reset(s.mediation);
    SimMobileAdsSdk::Instance().reset(s.mobileAds);
    SimAttributionSdk::Instance().reset(s.attribution);
    SimStore::Instance().reset(s.store);
}

void EnsurePump() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Engine::AddHook(FramePhase::BeginFrame, "sdk", [] { PumpAll(); });
    Engine::AddResetHandler("sdk", [] { ResetServices(); });
    // As on a phone, a full-screen ad takes every touch until it has gone.
    Application::SetScreenCover([] {
        return SimMediationSdk::Instance().fullScreenShowing() || SimMobileAdsSdk::Instance().fullScreenShowing();
    });
    // The worker thread must not outlive the objects its continuations reach.
    Engine::AddShutdownHandler("sdk", [] { SimAnalyticsService::Instance().setWorkerMode(WorkerMode::Inline); });
}

}  // namespace detail
}  // namespace sdk
