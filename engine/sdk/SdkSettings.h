#pragma once
// How every simulated service behaves: outcomes and latencies, from a JSON file or built in. The built-in
// settings (and assets/config/sdk.json) let the whole game run offline: everything starts, fills and
// succeeds after a short latency.
//
// The file is one object; every section and field is optional, unknown fields are refused, keys that
// start with "_" are notes. A latency is "immediate" (next pump), "never", {"frames": n} or
// {"seconds": s} of real time.
//   network       {online, drops [{at_seconds, for_seconds}...]}: the device loses its network for a while
//                 at each drop, counted in seconds of play from the start of the run
//   analytics     {worker: inline|thread, dependency {status, latency, no_task}, collection_throws,
//                  log_event_throws <error>, remote_instance_after_frames (-1 never), set_defaults <task>,
//                  activate <task>, permission <task>, info_throws <error>, handler_registration_throws,
//                  token, token_latency}
//                  <task> = {outcome: complete|fault|cancel|throw, latency, error|errors}
//                  <error> = {code, name, message} (the service's own) or {message}
//   remote_config {server_values {key: text|number|bool}, server_values_file (in the data folder),
//                  fetch <fetch>, next_fetches [<fetch>...]}
//                  <fetch> = {outcome: success|failure|pending|other, reason: invalid|throttled|error,
//                             throttle_seconds, name, latency}
//   mediation     {init_latency, hold_init, offline_fails, rewarded <kind>, interstitial <kind>,
//                  banner {load, next_loads, load_latency, present_on_display}, reward {name, amount},
//                  impression {ad_network, instance_name, country, revenue, lifetime_revenue}, advertiser_id}
//                  <kind> = {load <load>, next_loads [...], load_latency, show <show>, next_shows [...],
//                            step_latency, impression}
//                  <load> = fill|no_fill|never or {result, code, description}
//                  <show> = [opened|rewarded|show_succeeded|impression|closed|show_failed...]
//                           or {steps [...], failure {code, description}}
//   mobile_ads    {init_latency, hold_init, offline_fails, init_status, load <load>, load_latency,
//                  units {unit: <load>}, next_loads {unit: [<load>...]}, show <show>, next_shows [...],
//                  step_latency, paid {value_micros, currency, precision}, paid_on_main_thread}
//                  <load> = fill|fail|never or {result, message, code}
//                  <show> = [opened|impression|paid|closed|failed_to_show...] or {steps [...], failure}
//   attribution   {attribution_id}
//   store         {initialised, accept_unlisted, products [{id, type: consumable|non_consumable|
//                  subscription}], outcome <outcome>, outcomes {id: <outcome>}, next_outcomes {id: [...]},
//                  latency, owned [id...], restore_succeeds, restore_latency}
//                  <outcome> = success|fail|pending|not_initialised or {result, reason (a failure
//                              reason's name), resolve_after, then}
#include <string>
#include <vector>

#include "engine/sdk/Analytics.h"
#include "engine/sdk/Attribution.h"
#include "engine/sdk/Mediation.h"
#include "engine/sdk/MobileAds.h"
#include "engine/sdk/Purchasing.h"

namespace sdk {

// A span of seconds of play (from the start of the run) in which the device has no network.
struct NetworkDrop {
    double atSeconds = 0;
    double forSeconds = 0;
};

struct SdkSettings {
    bool online = true;
    std::vector<NetworkDrop> networkDrops;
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
