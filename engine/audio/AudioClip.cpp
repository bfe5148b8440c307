/*
 * Keeps one process-wide map from resource name to shared clip, so repeated lookups of a name give
 * the same object until it is replaced. Registration, direct or from the JSON manifest, checks the
 * name and repairs the length before the map is touched, while lookups read the map as it stands.
 * Replacing or clearing an entry drops only the map's reference, so a clip still held by someone
 * else lives on.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/storage/Json.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {
// The transparent comparator lets Find search with a string_view without building a string first.
std::map<std::string, AudioClipPtr, std::less<>>& Clips() {
    static std::map<std::string, AudioClipPtr, std::less<>> clips;
    return clips;
}

// Called from Register, since a map that nothing was put into needs no clearing. Reset keeps its
// handlers, so one registration lasts the whole run.
void EnsureReset() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Engine::AddResetHandler("engine.audio.clips", [] { Clips().clear(); });
}
}  // namespace

AudioClip::AudioClip(std::string n, float lengthSeconds)
    : name(std::move(n)), length_(std::isfinite(lengthSeconds) && lengthSeconds > 0 ? lengthSeconds : 0.0f) {}

bool AudioClips::IsValidName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == 0x7f) return false;
    // No ".." segment: names stay inside the resource root.
    size_t start = 0;
    // Walks the segments between slashes: "a//b" gives "a", then an empty one, and is refused.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view seg = name.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        start = end + 1;
    }
    return true;
}

AudioClipPtr AudioClips::Register(std::string_view name, float lengthSeconds) {
    EnsureReset();
    if (!IsValidName(name)) {
        Log::Error(fmt::format("AudioClips: refused clip name \"{}\"", name));
        return nullptr;
    }
    if (!std::isfinite(lengthSeconds) || lengthSeconds < 0) {
        Log::Warning(fmt::format("AudioClips: clip \"{}\" has a bad length; using 0", name));
        lengthSeconds = 0;
    }
    auto clip = std::make_shared<AudioClip>(std::string(name), lengthSeconds);
    Clips()[std::string(name)] = clip;
    return clip;
}

AudioClipPtr AudioClips::Find(std::string_view name) {
    auto& clips = Clips();
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : it->second;
}

std::vector<AudioClipPtr> AudioClips::FindAll(std::string_view folder) {
    std::vector<AudioClipPtr> out;
    std::string prefix(folder);
    // The added slash keeps "Sounds" from matching "SoundsOld/Shot". An empty folder leaves the
    // prefix empty and matches every clip.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    for (auto& [name, clip] : Clips())
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) out.push_back(clip);
    return out;
}

int AudioClips::LoadManifest(std::string_view jsonText) {
    std::string error;
    std::optional<Json> parsed = ParseJson(std::string(jsonText), error);
    if (parsed && !parsed->is_object()) error = "expected an object at the top, found " + parsed->dump().substr(0, 40);
    if (!parsed || !parsed->is_object()) {
        Log::Error("AudioClips: the sound manifest (audio/clips.json) is not a JSON object (" + error +
                   "); no clips added");
        return 0;
    }
    const Json& doc = *parsed;
    int added = 0;
    for (auto& [name, value] : doc.items()) {
        if (!value.is_number()) {
            Log::Error(fmt::format("AudioClips: manifest entry \"{}\" has no length; skipped", name));
            continue;
        }
        // Register gives null for a refused name, so it is not counted; a negative length is
        // stored as 0 and does count.
        if (Register(name, value.get<float>())) ++added;
    }
    return added;
}

void AudioClips::Clear() { Clips().clear(); }
