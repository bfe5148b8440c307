#pragma once
// A component that plays one clip at a time (plus any number of one-shot sounds) into the audio output.
//
// Playback time advances once a frame on the unscaled frame time times the pitch, so sounds go on while
// the game is paused at time scale 0 (set scaledTime to follow the time scale instead). A non-looping
// clip stops by itself when its length has played; isPlaying then reads false.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Component.h"

class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    ~AudioSource() override;

    AudioClipPtr clip;
    bool loop = false;
    // Plays the clip whenever the source becomes enabled on an active object.
    bool playOnAwake = true;
    bool scaledTime = false;

    float volume() const { return volume_; }
    void setVolume(float v);  // clamped to 0..1
    float pitch() const { return pitch_; }
    void setPitch(float p);  // clamped to 0..3; 0 holds the sound where it is
    bool mute() const { return mute_; }
    void setMute(bool m);
    // Position in the current clip, seconds. Setting it while stopped chooses where Play starts.
    float time() const { return time_; }
    void setTime(float t);

    // The clip (not the one-shots) is sounding.
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return paused_; }

    // Starts the clip from time() (a paused clip goes on); a clip already playing restarts from 0.
    // Needs an active, enabled source.
    void Play();
    // Pause holds the clip and the one-shots; UnPause (or Play) lets them go on.
    void Pause();
    void UnPause();
    // Stops the clip and every one-shot; time goes back to 0.
    void Stop();
    // Plays a clip over whatever else plays on this source, at volume x volumeScale.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);

    // What would sound now: volume x master volume, 0 when muted.
    float effectiveVolume() const;
    int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

    // The audio module's per-frame step (engine use).
    void Advance(float unscaledDelta, float scaledDelta);
    void MasterVolumeChanged();

protected:
    void EngineEnable() override;
    void EngineDisable() override;

private:
    enum class State { Stopped, Playing, Paused };
    struct Voice {
        int id = 0;
        AudioClipPtr clip;
        float scale = 1;
        float time = 0;
    };
    void Emit(AudioEventKind kind, int voice, const AudioClip* c, float vol, bool looping, float clipTime) const;
    void EmitChanges() const;
    void Halt(bool withEvents);

    State state_ = State::Stopped;
    float volume_ = 1;
    float pitch_ = 1;
    bool mute_ = false;
    bool paused_ = false;  // the clip and the one-shots stand still
    float time_ = 0;
    bool warnedNoClip_ = false;
    Voice main_;  // the playing clip (kept apart from `clip`, which may be swapped meanwhile)
    std::vector<Voice> oneShots_;
};

