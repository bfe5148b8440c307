#pragma once
// Background music on one source, with fades between tracks on unscaled time, and the saved music volume
// with its settings control.
#include <functional>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/ui/Selectable.h"

class MusicManager : public MonoBehaviour {
public:
    using Done = std::function<void()>;
    static constexpr const char* kPrefKey = "MusicManager";
    // The loudness a track fades in to (never above the player's volume).
    static constexpr float kFadeInVolume = 0.5f;
    static constexpr float kSwitchFadeOut = 0.55f;

    Handle<AudioSource> audioSource;
    AudioClipPtr defaultClip;
    Handle<Slider> volumeSlider;
    Handle<Toggle> musicToogle;
    float maxVolume = 0.75f;

    // Weak: the last one created.
    static inline Handle<MusicManager> instance;
    static inline AudioClipPtr currrentClip;
    static inline Event<float> OnVolumeChanged;

    static float Volume() { return volume_; }
    // Saves and announces a changed value.
    static void SetVolume(float v);

    // All of these do nothing without a manager or its source.
    static void Play(const std::string& fileName, float fadeTime, bool loop);
    static void Stop(float fadeTime, bool pitch = false, Done onDone = {});
    static void FadeIn(float fadeTime, Done onDone = {});
    static void FadeOut(float fadeTime, Done onDone = {});
    static void Pause();
    static void UnPause(float fadeTime);
    static void SetPitch(float pitch, float fadeTime);
    static bool IsPlaying();

    static void ResetStatics();

protected:
    void Awake() override;
    void Start() override;

private:
    static AudioSource* Source();
    static void SwitchTo(const AudioClipPtr& clip, float fadeTime, bool loop);
    static float FadeInTarget();
    void OnSliderChanged(float v);
    void OnToggleChanged(bool on);

    static inline float volume_ = 0.75f;
};
