/*
 * Feeds the clip manifest to the clip registry at most once per run; a reset handler clears the
 * flag so that the next run reads it again.
 */
#include "services/AudioContent.h"

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/storage/Resources.h"

namespace {
bool loaded = false;
const bool kResetHooked = [] {
    Engine::AddResetHandler("AudioContent", [] { loaded = false; });
    return true;
}();
}  // namespace

void AudioContent::EnsureLoaded() {
    (void)kResetHooked;
    if (loaded) return;
    // Set before the read, so a missing manifest is warned about once and not on each call.
    loaded = true;
    auto text = Resources::LoadText(kManifest);
    if (!text) {
        Log::Warning(std::string("[AudioContent] no clip manifest ") + kManifest + ".json: no shipped sounds");
        return;
    }
    AudioClips::LoadManifest(*text);
}
