/*
 * Keeps small typed settings in memory and stores them as one JSON object. Reads and changes go
 * through With, which takes the lock, loads the file on first use and runs the given function on
 * the shared state. Setters only alter memory and mark it dirty; the disk is touched again when
 * Save runs, either by a direct call or from the shutdown handler. The engine's reset handler
 * drops the values, so the next access loads the file anew.
 */
#include "engine/storage/Prefs.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"

using nlohmann::json;

namespace {
// While loaded is false, values may be stale, because Load replaces them; dirty means memory holds
// changes not yet written.
struct PrefState {
    std::recursive_mutex mutex;
    bool loaded = false;
    bool dirty = false;
    json values = json::object();  // key -> {"int": n} | {"float": x} | {"string": s}
};

PrefState& S() {
    static PrefState s;
    // A static initialiser, so the handlers are registered once. They call S() themselves and so
    // must not run until this initialisation has finished.
    static bool hooked = [] {
        Engine::AddResetHandler("prefs", [] {
            std::lock_guard lock(S().mutex);
            S().loaded = false;
            S().dirty = false;
            S().values = json::object();
        });
        Engine::AddShutdownHandler("prefs", [] { Prefs::Save(); });
        return true;
    }();
    (void)hooked;
    return s;
}

// Settings under fixed keys fill a few kilobytes; a file far larger is not ours and is not read.
constexpr std::uintmax_t MaxFileBytes = 1u << 20;

// Keeps the unreadable file for inspection instead of overwriting it on the next save.
void KeepAside(const std::string& path, const std::string& why) {
    if (auto kept = Files::KeepAside(path))
        Log::Error("[Prefs] " + why + ", kept as " + *kept + "; starting with defaults");
    else
        Log::Error("[Prefs] " + why + " and could not be kept aside (" + Files::LastError() + "); starting with defaults");
}

// The caller must hold the lock. loaded is set before any reading, so a bad file is reported once
// and the defaults stay, instead of each access trying again.
void Load(PrefState& s) {
    if (s.loaded) return;
    s.loaded = true;
    s.values = json::object();
    std::string path = Prefs::FilePath();
    if (!Files::Exists(path)) return;
    std::error_code ec;
    // Checked before reading, so a huge file never enters memory. Exactly 1048576 bytes is still
    // accepted.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > MaxFileBytes) {
        KeepAside(path, "preferences file too large (" + std::to_string(size) + " bytes, at most " +
                            std::to_string(MaxFileBytes) + ")");
        return;
    }
    auto text = Files::ReadAll(path);
    json parsed;
    // With exceptions turned off, bad text gives a discarded value, tested below. If reading
    // failed, parsed stays null and the text check catches it first.
    if (text) parsed = json::parse(*text, nullptr, false);
    if (!text || parsed.is_discarded() || !parsed.is_object()) {
        KeepAside(path, "unreadable preferences file");
        return;
    }
    for (auto& [key, entry] : parsed.items()) {
        // Exactly one tag with a matching type is required: {"int": 3} is kept, {"int": "3"} is
        // not. A skipped entry is also absent from the file after the next successful write.
        if (entry.is_object() && entry.size() == 1 &&
            ((entry.contains("int") && entry["int"].is_number_integer()) ||
             (entry.contains("float") && entry["float"].is_number()) ||
             (entry.contains("string") && entry["string"].is_string())))
            s.values[key] = entry;
        else
            Log::Warning("[Prefs] ignoring malformed entry '" + key + "'");
    }
}

// The plain auto return type yields a value, never a reference into the map that would outlive the
// lock.
template <class F>
auto With(F&& f) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    Load(s);
    return f(s);
}
}  // namespace

// Worked out on each call, so after the data folder changes, values already loaded stay until
// Reload while Save writes to the new place.
std::string Prefs::FilePath() { return Paths::Combine(Paths::PersistentDataPath(), "prefs.json"); }

// A key stored under another type counts as missing: after SetFloat, GetInt on that key returns
// def.
int Prefs::GetInt(const std::string& key, int def) {
    return With([&](PrefState& s) {
        auto it = s.values.find(key);
        if (it == s.values.end() || !it->contains("int")) return def;
        return (*it)["int"].get<int>();
    });
}

float Prefs::GetFloat(const std::string& key, float def) {
    return With([&](PrefState& s) {
        auto it = s.values.find(key);
        if (it == s.values.end() || !it->contains("float")) return def;
        return (*it)["float"].get<float>();
    });
}

std::string Prefs::GetString(const std::string& key, const std::string& def) {
    return With([&](PrefState& s) {
        auto it = s.values.find(key);
        if (it == s.values.end() || !it->contains("string")) return def;
        return (*it)["string"].get<std::string>();
    });
}

// Replaces the whole entry, so a key holds one type at a time and the earlier one is lost.
void Prefs::SetInt(const std::string& key, int v) {
    With([&](PrefState& s) {
        s.values[key] = json{{"int", v}};
        s.dirty = true;
        return 0;
    });
}

void Prefs::SetFloat(const std::string& key, float v) {
    With([&](PrefState& s) {
        s.values[key] = json{{"float", v}};
        s.dirty = true;
        return 0;
    });
}

void Prefs::SetString(const std::string& key, const std::string& v) {
    With([&](PrefState& s) {
        s.values[key] = json{{"string", v}};
        s.dirty = true;
        return 0;
    });
}

bool Prefs::HasKey(const std::string& key) {
    return With([&](PrefState& s) { return s.values.contains(key); });
}

// Deleting an absent key leaves dirty alone and so causes no write.
void Prefs::DeleteKey(const std::string& key) {
    With([&](PrefState& s) {
        if (s.values.erase(key)) s.dirty = true;
        return 0;
    });
}

void Prefs::DeleteAll() {
    With([&](PrefState& s) {
        s.values = json::object();
        s.dirty = true;
        return 0;
    });
}

bool Prefs::Save() {
    return With([&](PrefState& s) {
        if (!s.dirty) return true;
        if (!Files::WriteAtomic(FilePath(), s.values.dump(1))) {
            Log::Error("[Prefs] save failed: " + FilePath() + ": " + Files::LastError());
            return false;
        }
        // Cleared only after a successful write, so a failed save is tried again by the next call.
        s.dirty = false;
        return true;
    });
}

// Does not use With, which would load the file first. Clearing dirty discards unsaved changes.
void Prefs::Reload() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.dirty = false;
}
