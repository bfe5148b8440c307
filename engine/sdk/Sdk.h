#pragma once
// The simulated vendor services. The game talks to the interfaces; tests script and read the
// simulations behind them. Everything joins the frame at BeginFrame: each service's due answers in
// the order analytics, mediation, mobile ads, store; then the main-thread task continuations.
// Each simulation records the calls that ask it to act (callLog()); polls of state (ready flags,
// values, keys) are not recorded. Engine::Reset puts every service back to SdkSettings::Current().
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Attribution.h"
#include "engine/sdk/Mediation.h"
#include "engine/sdk/MobileAds.h"
#include "engine/sdk/Purchasing.h"
#include "engine/sdk/SdkCore.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/Task.h"

namespace sdk {

inline AnalyticsBackend& Analytics() { return SimAnalyticsService::Instance(); }
inline SimAnalyticsService& AnalyticsSim() { return SimAnalyticsService::Instance(); }
inline IMediationSdk& Mediation() { return SimMediationSdk::Instance(); }
inline SimMediationSdk& MediationSim() { return SimMediationSdk::Instance(); }
inline IMobileAdsSdk& MobileAds() { return SimMobileAdsSdk::Instance(); }
inline SimMobileAdsSdk& MobileAdsSim() { return SimMobileAdsSdk::Instance(); }
inline IAttributionSdk& Attribution() { return SimAttributionSdk::Instance(); }
inline SimAttributionSdk& AttributionSim() { return SimAttributionSdk::Instance(); }
inline SimStore& Store() { return SimStore::Instance(); }

}  // namespace sdk
