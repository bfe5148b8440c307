#pragma once
// The settings a player changes during a fight: the music volume, the sound and vibration switches and the
// language, placed on a popup; the audio widgets are handed to the managers before their first frame.
class MusicManager;
class SoundManager;
class Transform;
class UISlider;
class UIToggle;
class UIVibrate;
class Button;
class Text;

namespace prefabs {
struct AudioSettings {
    UISlider* music = nullptr;
    UIToggle* sound = nullptr;
    UIVibrate* vibrate = nullptr;
    // Steps through the languages; its label names the one in use.
    Button* language = nullptr;
    Text* languageName = nullptr;
};
// Builds the widgets under parent and gives them to the managers (either may be none).
AudioSettings CreateAudioSettings(Transform* parent, MusicManager* music, SoundManager* sound);
}  // namespace prefabs
