#pragma once
// The settings a player changes during a fight: the music volume and the sound switch, placed on a popup
// and handed to the audio managers of the scene before their first frame.
class MusicManager;
class SoundManager;
class Transform;
class UISlider;
class UIToggle;

namespace prefabs {
struct AudioSettings {
    UISlider* music = nullptr;
    UIToggle* sound = nullptr;
};
// Builds both widgets under parent and gives them to the managers (either may be none).
AudioSettings CreateAudioSettings(Transform* parent, MusicManager* music, SoundManager* sound);
}  // namespace prefabs
