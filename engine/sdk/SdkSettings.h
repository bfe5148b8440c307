#pragma once
// How every simulated service behaves: outcomes and latencies, from a JSON file or built in. The built-in
// settings (and assets/config/sdk.json) let the whole game run offline: everything starts, fills and
// succeeds after a short latency.
#include <string>

#include "engine/sdk/Analytics.h"
#include "engine/sdk/Attribution.h"
#include "engine/sdk/Mediation.h"
#include "engine/sdk/MobileAds.h"
#include "engine/sdk/Purchasing.h"

namespace sdk {

struct SdkSettings {
    bool online = true;
    AnalyticsScript analytics;
    RemoteServerScript remoteConfig;
    MediationScript mediation;
    MobileAdsScript mobileAds;
    AttributionScript attribution;
    StoreScript store;

    // The settings the services are reset to (Engine::Reset included).
    static const SdkSettings& Current();
    // Reads, checks and applies a settings file. Gives an empty text when it was taken; otherwise what is
    // wrong with it (also logged), and nothing changes.
    static std::string LoadFile(const std::string& path);
    // assets/config/sdk.json; without that file the built-in settings stay.
    static std::string LoadDefault();
    // Settings text to settings; an empty text when it parsed.
    static std::string Parse(const std::string& text, SdkSettings& out);
    // Makes these the current settings and resets every service to them.
    static void Apply(const SdkSettings& settings);
    // Back to the built-in settings.
    static void Reset();
};

}  // namespace sdk
