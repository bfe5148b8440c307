/*
 * Answers questions about the machine, the display, quality levels and the network from one shared
 * State object, and stores overrides for them. Getters that look at the machine or its environment
 * follow one path: an override wins, then the cached answer, and last a file or environment
 * variable, whose result or fallback goes into the cache. Methods that store an override call
 * EnsureReset first, so the handler that restores the defaults is in place before there is
 * anything to restore. A reset therefore drops overrides and counters but keeps what was learned
 * about the machine.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/device/DeviceState.h"

namespace engine::device {

// The object is built on the first call, so code running during static initialization elsewhere
// can use it too. A reset assigns into this same object, so references to it stay valid while the
// contents behind them change.
State& S() {
    static State s;
    return s;
}

// Registers the handler on the first call and returns at once on later ones, so it is cheap to
// call before each write.
void EnsureReset() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Engine::AddResetHandler("engine.device", [] {
        // The two kept members are moved out before the assignment, because assigning a fresh
        // State would drop them. Everything else returns to its default, for example the quality
        // level to 3.
        auto& s = S();
        auto cache = std::move(s.cache);
        auto openers = std::move(s.openers);
        s = State{};
        s.cache = std::move(cache);  // what the machine says does not change between tests
        s.openers = std::move(openers);  // still to be waited for
    });
}

}  // namespace engine::device

using engine::device::EnsureReset;
using engine::device::S;

namespace {
// Gives nothing when the file cannot be opened, and an empty string when it opens but holds no
// text. Reading to the end of the stream avoids relying on the file size, which /proc files report
// as zero.
std::optional<std::string> ReadFile(const char* path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string Trim(std::string s) {
    // The parameter is unsigned because std::isspace is undefined for most negative values, which
    // a plain char can hold for bytes above 127.
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// A whole number of plain digits, or nothing.
std::optional<long long> ParseWhole(std::string_view text) {
    // Twelve digits bound the result at 999999999999, so the multiplication below cannot overflow.
    // Divided by 1024 in ParseMemInfo that is 976562499, which still fits an int.
    if (text.empty() || text.size() > 12) return std::nullopt;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// FNV-1a over the bytes, with the seed mixed into the starting value so that one text gives
// separate hashes for separate seeds. Changing a constant or a seed changes the device identifiers
// built from them.
uint64_t Fnv64(std::string_view text, uint64_t seed) {
    uint64_t h = 14695981039346656037ull ^ seed;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}
}  // namespace

// ---------------------------------------------------------------- vibration and memory

void Handheld::Vibrate() {
    EnsureReset();
    ++S().vibrations;
    // No motor on this machine: the log shows each buzz.
    Log::Info("[Device] vibrate");
}
int Handheld::vibrateCount() { return S().vibrations; }

void Memory::Collect() {
    EnsureReset();
    ++S().collects;
}
int Memory::collectCount() { return S().collects; }

// ---------------------------------------------------------------- system information

const char* ToString(RuntimePlatform p) {
    // With no default case, a compiler that checks switches can point out an enumerator added
    // later. The "?" below is for values outside the enumeration.
    switch (p) {
        case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
        case RuntimePlatform::OSXPlayer: return "OSXPlayer";
        case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
    }
    return "?";
}

int SystemInfo::ParseMemInfo(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        // The first matching line decides the result, even when it is malformed. For "MemTotal:
        // 16384000 kB" the fields are 16384000 and kB, and 16384000 / 1024 gives 16000.
        if (line.rfind("MemTotal:", 0) != 0) continue;
        std::istringstream fields(line.substr(9));
        std::string number, unit;
        fields >> number >> unit;
        auto kb = ParseWhole(number);
        if (!kb || (unit != "kB" && !unit.empty())) return -1;
        return static_cast<int>(*kb / 1024);
    }
    return -1;
}

int SystemInfo::systemMemorySize() {
    EnsureReset();
    auto& s = S();
    // Zero counts as an override here, since only negative values mean none.
    if (s.systemMemory >= 0) return s.systemMemory;
    if (!s.cache.systemMemory) {
        auto text = ReadFile("/proc/meminfo");
        int mb = text ? ParseMemInfo(*text) : -1;
        if (mb <= 0) {
            Log::Warning("SystemInfo: cannot read the memory size from /proc/meminfo; using 4096 MB");
            mb = 4096;
        }
        // The fallback is cached like a real reading, so the file is not tried again and the
        // warning is not repeated.
        s.cache.systemMemory = mb;
    }
    return *s.cache.systemMemory;
}

int SystemInfo::graphicsMemorySize() {
    EnsureReset();
    auto& s = S();
    if (s.graphicsMemory >= 0) return s.graphicsMemory;
    if (!s.cache.graphicsMemory) {
        int mb = 2048;
        if (const char* env = std::getenv("SHOOTER_GRAPHICS_MEMORY_MB")) {
            auto v = ParseWhole(env);
            // Accepts 1 to 999999. Text such as "2GB", "-1" or an empty value does not parse and,
            // like 0, leads to the warning and 2048.
            if (v && *v > 0 && *v < 1'000'000)
                mb = static_cast<int>(*v);
            else
                Log::Warning("SystemInfo: SHOOTER_GRAPHICS_MEMORY_MB is not a whole number of MB; using 2048");
        }
        s.cache.graphicsMemory = mb;
    }
    return *s.cache.graphicsMemory;
}

std::string SystemInfo::deviceModel() {
    EnsureReset();
    auto& s = S();
    if (!s.model.empty()) return s.model;
    if (!s.cache.model) {
        auto text = ReadFile("/sys/devices/virtual/dmi/id/product_name");
        std::string model = text ? Trim(*text) : std::string();
        // A single control or non-ASCII byte rejects the whole name. An empty name passes this
        // test, so the next line checks for it separately.
        bool printable = std::all_of(model.begin(), model.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
        s.cache.model = model.empty() || !printable || model.size() > 100 ? "Linux PC" : model;
    }
    return *s.cache.model;
}

std::string SystemInfo::deviceUniqueIdentifier() {
    EnsureReset();
    auto& s = S();
    if (!s.uniqueId.empty()) return s.uniqueId;
    if (!s.cache.uniqueId) {
        auto text = ReadFile("/etc/machine-id");
        std::string raw = text ? Trim(*text) : std::string();
        // Machines without a readable id hash this same text and so share one identifier. Two
        // seeded 64-bit hashes of 16 hex digits each make the 32-character result.
        if (raw.empty()) raw = "shooter-no-machine-id";
        // Derived, so the machine id itself never leaves this function.
        s.cache.uniqueId = fmt::format("{:016x}{:016x}", Fnv64(raw, 0x5151), Fnv64(raw, 0xa3a3));
    }
    return *s.cache.uniqueId;
}

RuntimePlatform SystemInfo::platform() { return S().platform; }

void SystemInfo::SetSystemMemorySize(int mb) {
    EnsureReset();
    // Negative sizes are stored as -1, which sends the getter back to the cached or measured
    // value.
    S().systemMemory = mb < 0 ? -1 : mb;
}
void SystemInfo::SetGraphicsMemorySize(int mb) {
    EnsureReset();
    S().graphicsMemory = mb < 0 ? -1 : mb;
}
void SystemInfo::SetDeviceModel(std::string model) {
    EnsureReset();
    S().model = std::move(model);
}
void SystemInfo::SetDeviceUniqueIdentifier(std::string id) {
    EnsureReset();
    S().uniqueId = std::move(id);
}
void SystemInfo::SetPlatform(RuntimePlatform platform) {
    EnsureReset();
    S().platform = platform;
}

// ---------------------------------------------------------------- quality

const std::vector<std::string>& QualitySettings::names() { return S().qualityNames; }

void QualitySettings::SetNames(std::vector<std::string> levelNames) {
    EnsureReset();
    if (levelNames.empty()) {
        Log::Error("QualitySettings: refused an empty list of quality levels");
        return;
    }
    auto& s = S();
    s.qualityNames = std::move(levelNames);
    // A shorter list can leave the level past its end: level 3 with two names becomes 1. This
    // adjustment adds no entry to the change record.
    s.qualityLevel = std::clamp(s.qualityLevel, 0, static_cast<int>(s.qualityNames.size()) - 1);
}

int QualitySettings::GetQualityLevel() { return S().qualityLevel; }

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
    EnsureReset();
    auto& s = S();
    // SetNames refuses empty lists, so last is at least 0 and the clamp bounds stay in order. With
    // four names, a request for 7 warns, sets 3 and records 3, not 7.
    int last = static_cast<int>(s.qualityNames.size()) - 1;
    int clamped = std::clamp(level, 0, last);
    if (clamped != level) Log::Warning(fmt::format("QualitySettings: level {} is out of 0..{}; using {}", level, last, clamped));
    s.qualityLevel = clamped;
    s.qualityChanges.push_back({clamped, applyExpensiveChanges});
}

const std::vector<QualitySettings::Change>& QualitySettings::changes() { return S().qualityChanges; }

int QualitySettings::vSyncCount() { return Application::vSyncCount(); }
// The value lives in Application, and a count outside 0 to 4 is clamped here without a warning.
void QualitySettings::setVSyncCount(int count) { Application::setVSyncCount(std::clamp(count, 0, 4)); }

float QualitySettings::resolutionScalingFixedDPIFactor() { return S().dpiFactor; }
void QualitySettings::setResolutionScalingFixedDPIFactor(float factor) {
    EnsureReset();
    // The finite check is needed because comparing NaN with 0 is false, so the second test alone
    // would let it through.
    if (!std::isfinite(factor) || factor <= 0) {
        Log::Warning(fmt::format("QualitySettings: refused resolution factor {}", factor));
        return;
    }
    S().dpiFactor = factor;
}

int QualitySettings::antiAliasing() { return S().antiAliasing; }
void QualitySettings::setAntiAliasing(int samples) {
    EnsureReset();
    // The tests run from the highest count down, so the first match is the largest supported value
    // not above the request: 6 gives 4, 16 gives 8, and 1 or a negative number gives 0.
    int v = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
    if (v != samples) Log::Warning(fmt::format("QualitySettings: anti-aliasing {} is not 0, 2, 4 or 8; using {}", samples, v));
    S().antiAliasing = v;
}

// ---------------------------------------------------------------- screen

const char* ToString(ScreenOrientation o) {
    switch (o) {
        case ScreenOrientation::Portrait: return "Portrait";
        case ScreenOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
        case ScreenOrientation::LandscapeLeft: return "LandscapeLeft";
        case ScreenOrientation::LandscapeRight: return "LandscapeRight";
        case ScreenOrientation::AutoRotation: return "AutoRotation";
    }
    return "?";
}

namespace {
// Clamps the corners rather than the size, with the far corner held at or beyond the near one so
// that width and height cannot go negative. On a 1080 x 1920 screen, x -20, y 100, width 1200,
// height 1900 becomes 0, 100, 1080, 1820.
Rect ClampToScreen(const Rect& r, int w, int h) {
    float x0 = std::clamp(r.x, 0.0f, static_cast<float>(w));
    float y0 = std::clamp(r.y, 0.0f, static_cast<float>(h));
    float x1 = std::clamp(r.x + r.width, x0, static_cast<float>(w));
    float y1 = std::clamp(r.y + r.height, y0, static_cast<float>(h));
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }

Rect Screen::safeArea() {
    auto& s = S();
    // The area is stored as given and clamped at each read, so a later SetSize takes effect
    // without another SetSafeArea call.
    if (!s.safeArea) return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    return ClampToScreen(*s.safeArea, s.width, s.height);
}

ScreenOrientation Screen::orientation() { return S().orientation; }
void Screen::setOrientation(ScreenOrientation o) {
    EnsureReset();
    S().orientation = o;
}
int Screen::sleepTimeout() { return S().sleepTimeout; }
void Screen::setSleepTimeout(int seconds) {
    EnsureReset();
    S().sleepTimeout = seconds;
}

void Screen::SetSize(int w, int h) {
    EnsureReset();
    // Both sides are checked before either is stored, so a refused call leaves the old pair
    // intact.
    if (w < 1 || h < 1) {
        Log::Warning(fmt::format("Screen: refused size {}x{}", w, h));
        return;
    }
    S().width = w;
    S().height = h;
}

void Screen::SetDpi(float dpi) {
    EnsureReset();
    if (!std::isfinite(dpi) || dpi <= 0) {
        Log::Warning(fmt::format("Screen: refused dpi {}", dpi));
        return;
    }
    S().dpi = dpi;
}

void Screen::SetSafeArea(const Rect& area) {
    EnsureReset();
    if (!std::isfinite(area.x) || !std::isfinite(area.y) || !std::isfinite(area.width) ||
        !std::isfinite(area.height) || area.width < 0 || area.height < 0) {
        Log::Warning("Screen: refused a safe area that is not a rectangle");
        return;
    }
    S().safeArea = area;
}

// ---------------------------------------------------------------- network

const char* ToString(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ViaCarrier: return "ViaCarrier";
        case NetworkReachability::ViaLocalArea: return "ViaLocalArea";
    }
    return "?";
}

NetworkReachability Network::internetReachability() {
    EnsureReset();
    auto& s = S();
    if (s.reachability) return *s.reachability;
    if (!s.cache.reachability) {
        NetworkReachability r = NetworkReachability::ViaLocalArea;
        // Matching is case-sensitive, so "LAN" warns, while an unset variable gives ViaLocalArea
        // silently. The variable is read once, and the cached answer survives resets.
        if (const char* env = std::getenv("SHOOTER_NETWORK")) {
            std::string v = env;
            if (v == "none")
                r = NetworkReachability::NotReachable;
            else if (v == "carrier")
                r = NetworkReachability::ViaCarrier;
            else if (v != "lan" && v != "wifi")
                Log::Warning("Network: SHOOTER_NETWORK is not none, carrier, lan or wifi; using lan");
        }
        s.cache.reachability = r;
    }
    return *s.cache.reachability;
}

void Network::SetReachability(NetworkReachability r) {
    EnsureReset();
    S().reachability = r;
}

// Drops the override alone; the next query falls back to the cached or environment answer.
void Network::ClearOverride() { S().reachability.reset(); }
