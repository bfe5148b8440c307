#pragma once
// Sound effects by name: each clip is loaded once from the sound folder, cached, and played on a free
// source of a small pool (a temporary source when all are busy), at the saved sound volume.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/ui/Selectable.h"

// One pooled player: its own object with a source.
struct SoundObj {
    SoundObj(const std::string& name, Transform* parent);
    Handle<GameObject> gameObject;
    Handle<AudioSource> aSource;
};

class SoundManager : public MonoBehaviour {
public:
    static constexpr const char* kPrefKey = "SoundManager";

    bool loadAllSoundsAtStart = false;
    std::string soundPath = "Sounds";
    Handle<AudioSource> audioSource;
    // Previewed whenever the volume changes.
    AudioClipPtr defaultClip;
    Handle<Slider> soundSlider;
    Handle<Toggle> soundToogle;
    float maxVolume = 1;
    int soundObjTempList = 10;
    Handle<Transform> parrentTransform;

    // Weak: the last one created.
    static inline Handle<SoundManager> instance;
    // Clip name (without the folder) to clip; kept for the whole run.
    static inline std::map<std::string, AudioClipPtr> allSounds;
    static inline std::vector<SoundObj> soundObjList;
    static inline Event<float> OnVolumeChanged;  // never raised

    static float Volume() { return volume_; }
    static void SetVolume(float v);

    static void Play(const std::string& fileName);
    // An empty path means the manager's sound folder.
    static void LoadAllSounds(const std::string& path = "");
    static void PlayTemp(const AudioClipPtr& clip, bool setPos = false, Vector3 pos = {});

    // Scene-bound controls.
    void SetPlay(const std::string& fileName) { Play(fileName); }
    void ToggleSound(bool isOn);
    void TestComboSound();
    void InitSoundObjTempList();

    static void ResetStatics();

protected:
    void Awake() override;
    void Start() override;

private:
    static std::string ShortName(const std::string& clipName);
    void OnSliderChanged(float v) { SetVolume(v); }
    void OnToggleChanged(bool on) { SetVolume(on ? maxVolume : 0.0f); }

    static inline float volume_ = 1;
};

// Plays its object's own clip at the sound volume.
class SoundFX : public MonoBehaviour {
public:
    Handle<AudioSource> audioSource;
    AudioClipPtr audioClip;
    void Play();

protected:
    void Awake() override;
};
