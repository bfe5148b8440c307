#pragma once
// Sound resources: a name and a length. There is no sample data in the headless engine; a mixer in the
// front end finds (or makes) the samples for a clip by its name.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AudioClip {
public:
    AudioClip(std::string name, float lengthSeconds);

    // Settable: the music player renames a loaded clip to the path it was loaded from.
    std::string name;
    float length() const { return length_; }
    // Whether the samples are resident; unloading only marks it (a mixer may free its copy).
    bool loaded() const { return loaded_; }
    void UnloadAudioData() { loaded_ = false; }
    void LoadAudioData() { loaded_ = true; }

private:
    float length_;
    bool loaded_ = true;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// The clips the program knows, by resource name ("Sounds/Shot", "Musics/Bgm_Menu"). Finding a name twice
// gives the same clip object, as loading the same resource does. Cleared by Engine::Reset.
class AudioClips {
public:
    // Adds or replaces a clip. A bad name (empty, absolute, with "..", a backslash or a control character)
    // is refused with an error and gives null; a length that is negative or not finite becomes 0, logged.
    static AudioClipPtr Register(std::string_view name, float lengthSeconds);
    // The clip of that name, or null (nothing is logged: callers say what a missing clip means to them).
    static AudioClipPtr Find(std::string_view name);
    // Every clip directly or indirectly under folder ("Sounds" finds "Sounds/Shot"), in name order.
    static std::vector<AudioClipPtr> FindAll(std::string_view folder);
    // Reads a manifest {"Sounds/Shot": 0.4, ...}; bad entries are logged and skipped. Returns the count added.
    static int LoadManifest(std::string_view jsonText);
    static bool IsValidName(std::string_view name);
    static void Clear();
};
