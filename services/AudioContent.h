#pragma once
// The shipped sound and music clips: the manifest assets/audio/clips.json ({"Sounds/x": seconds}),
// read once per run by whichever audio manager wakes first.
class AudioContent {
public:
    static constexpr const char* kManifest = "audio/clips";
    // Loads the manifest unless done already this run; a missing or damaged one is logged.
    static void EnsureLoaded();
};
