#pragma once
// Opening web and store pages. A link never goes through a shell: only http, https and market links with
// a plain character set are accepted, store app ids must match [A-Za-z0-9._]+, and the opener (xdg-open
// on the PATH, or the one set) is started with posix_spawn and an argument list.
//
// Spawning is off until SetSpawning(true) (the real program turns it on); until then, and when no opener
// exists, an accepted link is only recorded and logged.
#include <string>
#include <string_view>
#include <vector>

class Browser {
public:
    // True when the link was accepted (recorded, and opened when spawning is on). A refused link is logged.
    static bool OpenURL(std::string_view url);
    // The checks OpenURL makes; why gets the reason of a refusal.
    static bool IsAllowedUrl(std::string_view url, std::string* why = nullptr);
    static bool IsValidAppId(std::string_view appId);
    // "market://details?id=<appId>", or "" (logged) for a bad id.
    static std::string MarketUrl(std::string_view appId);

    // Accepted links, in order (until Engine::Reset).
    static const std::vector<std::string>& opened();

    static void SetSpawning(bool enabled);
    static bool spawning();
    // The program to start with the link as its only argument; "" searches the PATH for xdg-open.
    static void SetOpener(std::string path);
    // Waits for every opener started so far to exit.
    static void WaitForOpeners();
};
