/*
 * Checks a link as plain text and, once it passes, records it and hands it to a separate opener
 * process. OpenURL drives the path: IsAllowedUrl decides, the link goes into the shared device
 * state, finished children are reaped, an opener is looked up and Spawn starts it without waiting
 * for it. The pids stay in that same state until ReapFinished or WaitForOpeners collects them, so
 * an opener that has exited remains a zombie until one of the two runs.
 */
#include "engine/device/Browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/device/DeviceState.h"

// POSIX leaves this declaration to the program. Spawn passes it on so that the opener inherits the
// environment.
extern char** environ;

using engine::device::EnsureReset;
using engine::device::S;

namespace {
constexpr size_t kMaxUrl = 2048;

// A conservative subset of the URL characters: enough for web and store links, nothing an opener's own
// script could take for syntax (no quotes, $, ;, parentheses, backticks, blanks or controls).
bool UrlChar(unsigned char c) {
    if (std::isalnum(c)) return true;
    // strchr also matches the terminating zero of its list, so without the second test a NUL byte
    // would count as allowed.
    return std::strchr("-._~:/?#[]@&=+,%", c) != nullptr && c != 0;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char above 0x7f may hold, hence the
    // inner cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// For the log: printable and short, whatever the caller passed.
std::string Shown(std::string_view url) {
    std::string out;
    for (unsigned char c : url.substr(0, 200)) out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    if (url.size() > 200) out += "...";
    return out;
}

// The value of the query parameter key, if present.
bool QueryParam(std::string_view query, std::string_view key, std::string_view& value) {
    // Takes one pair per round, split at '&'; a pair without '=' never matches. With key "id",
    // "a=1&id=x" loses "a=1&" in the first round and yields "x" in the second. The result is a
    // view into the caller's text and must not outlive it.
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        size_t eq = pair.find('=');
        if (eq != std::string_view::npos && pair.substr(0, eq) == key) {
            value = pair.substr(eq + 1);
            return true;
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return false;
}

// Lets a failed check store its reason and return false in one statement; with a null why the
// reason is dropped.
bool Refuse(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return false;
}

bool Executable(const std::string& path) {
    struct stat st {};
    // Directories can pass X_OK too, so the regular-file test is what rules them out.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string FindOpener() {
    auto& s = S();
    // A set opener that cannot be run gives "" and does not fall back to the PATH search.
    if (!s.opener.empty()) return Executable(s.opener) ? s.opener : std::string();
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        // Relative and empty PATH entries are skipped, so they cannot bring in the current
        // directory.
        if (!dir.empty() && dir.front() == '/') {
            std::string candidate = std::string(dir) + "/xdg-open";
            if (Executable(candidate)) return candidate;
        }
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return {};
}

void ReapFinished() {
    auto& list = S().openers;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](pid_t pid) {
                                  int status = 0;
                                  pid_t r = waitpid(pid, &status, WNOHANG);
                                  // waitpid gives 0 for a child that still runs, and its pid stays
                                  // listed. ECHILD means there is no such child left to wait for,
                                  // so the pid is dropped as well.
                                  return r == pid || (r < 0 && errno == ECHILD);
                              }),
               list.end());
}

void Spawn(const std::string& opener, const std::string& url) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // In "/usr/bin/xdg-open" the last slash is at 8, so substr(9) gives "xdg-open". Without a
    // slash, npos + 1 wraps to 0 and the whole name is kept.
    std::string arg0 = opener.substr(opener.find_last_of('/') + 1);
    std::string arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, opener.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno, so rc is what strerror needs.
    if (rc != 0) {
        Log::Error(fmt::format("OpenURL: could not start {}: {}", opener, std::strerror(rc)));
        return;
    }
    S().openers.push_back(pid);
}
}  // namespace

bool Browser::IsValidAppId(std::string_view appId) {
    if (appId.empty() || appId.size() > 255) return false;
    return std::all_of(appId.begin(), appId.end(), [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_'; });
}

std::string Browser::MarketUrl(std::string_view appId) {
    if (!IsValidAppId(appId)) {
        Log::Error(fmt::format("OpenURL: \"{}\" is not a store app id", Shown(appId)));
        return {};
    }
    return "market://details?id=" + std::string(appId);
}

bool Browser::IsAllowedUrl(std::string_view url, std::string* why) {
    if (url.empty() || url.size() > kMaxUrl) return Refuse(why, "empty or too long");
    if (!std::all_of(url.begin(), url.end(), [](unsigned char c) { return UrlChar(c); }))
        return Refuse(why, "characters outside the allowed set");
    size_t colon = url.find(':');
    if (colon == std::string_view::npos) return Refuse(why, "no scheme");
    std::string scheme = Lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https" && scheme != "market")
        return Refuse(why, fmt::format("scheme \"{}\" is not http, https or market", scheme));
    std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return Refuse(why, "no \"//\" after the scheme");
    rest.remove_prefix(2);
    size_t hostEnd = rest.find_first_of("/?#");
    std::string host = Lower(rest.substr(0, hostEnd));
    if (host.empty()) return Refuse(why, "no host");
    std::string_view tail = hostEnd == std::string_view::npos ? std::string_view() : rest.substr(hostEnd);
    std::string_view query;
    // The query stops before a '#': in "?id=a.b#x" the '#' is at 7, so the length is 7 - 0 - 1 =
    // 6. Without a '#', the huge length from npos is cut by substr to what is left.
    if (size_t q = tail.find('?'); q != std::string_view::npos) query = tail.substr(q + 1, tail.find('#', q) - q - 1);

    // Store pages name an app: its id is checked, whichever form the link takes.
    bool storePage = scheme == "market" || host == "play.google.com";
    if (scheme == "market" && host != "details") return Refuse(why, "a market link must be market://details?id=...");
    if (storePage) {
        std::string_view id;
        bool hasId = QueryParam(query, "id", id);
        if (scheme == "market" && !hasId) return Refuse(why, "a market link needs an app id");
        // A play.google.com link may do without an id, but one that is present must be well
        // formed.
        if (hasId && !IsValidAppId(id)) return Refuse(why, "the app id is not [A-Za-z0-9._]+");
    }
    return true;
}

bool Browser::OpenURL(std::string_view url) {
    EnsureReset();
    std::string why;
    if (!IsAllowedUrl(url, &why)) {
        Log::Error(fmt::format("OpenURL refused \"{}\": {}", Shown(url), why));
        return false;
    }
    auto& s = S();
    std::string link(url);
    // Recorded before any attempt to start a program, so opened() also lists links for which
    // spawning was off, no opener was found or the start failed.
    s.opened.push_back(link);
    if (!s.spawning) {
        Log::Info("OpenURL: " + link);
        return true;
    }
    ReapFinished();
    std::string opener = FindOpener();
    if (opener.empty()) {
        Log::Info("OpenURL: no browser opener found; not opening " + link);
        return true;
    }
    Log::Info("OpenURL: " + link);
    Spawn(opener, link);
    return true;
}

const std::vector<std::string>& Browser::opened() { return S().opened; }

void Browser::SetSpawning(bool enabled) {
    EnsureReset();
    S().spawning = enabled;
}
bool Browser::spawning() { return S().spawning; }

void Browser::SetOpener(std::string path) {
    EnsureReset();
    S().opener = std::move(path);
}

void Browser::WaitForOpeners() {
    auto& list = S().openers;
    for (pid_t pid : list) {
        int status = 0;
        // A signal can interrupt the blocking wait, so EINTR tries the same pid again; other
        // errors move on to the next.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    list.clear();
}
