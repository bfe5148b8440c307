/*
 * Drives a single audio source with tweens that have the source as their target. Fades, pauses and
 * pitch changes first kill the tweens on that target, so a new one replaces the old instead of
 * competing with it. A track change runs from Play to SwitchTo, through Stop's completion callback
 * back into SwitchTo, and ends in FadeIn. The static currrentClip decides which of these paths is
 * taken, while volume_ caps the fade-in level.
 */
#include "services/MusicManager.h"

#include <algorithm>

#include "engine/storage/Prefs.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "services/AudioContent.h"

namespace {
// The initialiser runs once at program load; the bool only gives the registration something to
// initialise.
const bool kResetHooked = [] {
    Engine::AddResetHandler("MusicManager", [] { MusicManager::ResetStatics(); });
    return true;
}();

// SetTarget is what lets Tweens::Kill(s) find the fade later.
TweenPtr VolumeTween(AudioSource* s, float end, float seconds, Ease ease) {
    return Tween::To([s] { return s->volume(); }, [s](float v) { s->setVolume(v); }, end, seconds)
        ->SetTarget(s)
        ->SetEase(ease)
        ->SetUpdate(true);
}

// Done defaults to an empty function, and calling one would throw, hence the test.
void Call(const MusicManager::Done& done) {
    if (done) Engine::Guard("MusicManager", done);
}
}  // namespace

void MusicManager::ResetStatics() {
    instance.reset();
    currrentClip.reset();
    OnVolumeChanged.Clear();
    volume_ = 0.75f;
}

AudioSource* MusicManager::Source() {
    MusicManager* m = instance.get();
    return m ? m->audioSource.get() : nullptr;
}

// An equal value returns before saving or raising the event, so listeners hear real changes only.
void MusicManager::SetVolume(float v) {
    if (v == volume_) return;
    volume_ = v;
    Prefs::SetFloat(kPrefKey, v);
    Prefs::Save();
    OnVolumeChanged.Invoke(v);
}

// A muted player stays muted across track changes.
float MusicManager::FadeInTarget() { return std::min(kFadeInVolume, volume_); }

void MusicManager::Awake() {
    (void)kResetHooked;
    instance = this;
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    AudioContent::EnsureLoaded();
}

// The control gets its value before its listener is added, so this first setting does not come
// back through the handlers.
void MusicManager::Start() {
    SetVolume(Prefs::GetFloat(gameObject()->name, maxVolume));
    if (Slider* s = volumeSlider.get()) {
        s->SetMaxValue(maxVolume);
        s->SetValue(volume_);
        s->onValueChanged.AddListener(this, &MusicManager::OnSliderChanged);
    } else if (Toggle* t = musicToogle.get()) {
        t->SetIsOn(volume_ != 0);
        t->onValueChanged.AddListener(this, &MusicManager::OnToggleChanged);
    } else {
        Log::Warning("[MusicManager] volumeSlider or musicToggle NOT FOUND!");
    }
    if (defaultClip) SwitchTo(defaultClip, 1.5f, true);
}

// Zero pauses instead of stopping, so the track keeps its position for when the slider rises
// again.
void MusicManager::OnSliderChanged(float v) {
    AudioSource* s = audioSource.get();
    if (s) s->setVolume(v);
    SetVolume(v);
    if (!s) return;
    if (v == 0)
        s->Pause();
    else if (s->isPaused())
        s->UnPause();
    else if (!s->isPlaying())
        s->Play();
}

void MusicManager::OnToggleChanged(bool on) {
    SetVolume(on ? maxVolume : 0.0f);
    if (AudioSource* s = audioSource.get()) s->setVolume(volume_);
}

void MusicManager::Play(const std::string& fileName, float fadeTime, bool loop) {
    if (!Source()) return;
    AudioClipPtr clip = AudioClips::Find(fileName);
    if (!clip) return;
    // SwitchTo recognises the current track by this name, so it has to equal the requested one.
    clip->name = fileName;
    SwitchTo(clip, fadeTime, loop);
}

void MusicManager::SwitchTo(const AudioClipPtr& clip, float fadeTime, bool loop) {
    AudioSource* s = Source();
    if (!s || !clip) return;
    Tweens::Kill(s);
    if (!currrentClip) {
        currrentClip = clip;
        clip->LoadAudioData();
        s->clip = clip;
        s->setTime(0);
        s->loop = loop;
        s->setVolume(0);
        s->setPitch(1);
        FadeIn(fadeTime);
        return;
    }
    // Stop leaves currrentClip set, so asking for the same track afterwards restarts it here; one
    // still playing is not restarted.
    if (currrentClip->name == clip->name) {
        FadeIn(fadeTime);
        return;
    }
    // The callback holds its own reference to the new clip during the fade. Clearing currrentClip
    // makes the second SwitchTo take the first-track branch; otherwise it would fade out again.
    Stop(kSwitchFadeOut, false, [clip, fadeTime, loop] {
        if (currrentClip) currrentClip->UnloadAudioData();
        currrentClip.reset();
        SwitchTo(clip, fadeTime, loop);
    });
}

// When the source is already playing, this returns without calling onDone.
void MusicManager::FadeIn(float fadeTime, Done onDone) {
    AudioSource* s = Source();
    if (!s) return;
    Tweens::Kill(s);
    if (s->isPlaying()) return;
    s->setVolume(0);
    s->setPitch(1);
    s->Play();
    // With a player volume of 0.75 the fade ends at 0.5; with 0.3 it ends at 0.3.
    VolumeTween(s, FadeInTarget(), fadeTime, Ease::InCubic)->OnComplete([onDone] { Call(onDone); });
}

void MusicManager::Stop(float fadeTime, bool pitch, Done onDone) {
    AudioSource* s = Source();
    if (!s) return;
    Tweens::Kill(s);
    if (s->isPaused()) s->UnPause();
    auto tween = VolumeTween(s, 0, fadeTime, Ease::OutCubic);
    // Pitch copies the falling volume, e.g. 0.25 at volume 0.25, and returns to 1 on completion.
    if (pitch) tween->OnUpdate([s] { s->setPitch(s->volume()); });
    tween->OnComplete([s, onDone] {
        s->Stop();
        s->setPitch(1);
        Call(onDone);
    });
}

// Unlike Stop, this leaves the source running silently at the end.
void MusicManager::FadeOut(float fadeTime, Done onDone) {
    AudioSource* s = Source();
    if (!s) return;
    Tweens::Kill(s);
    VolumeTween(s, 0, fadeTime, Ease::OutCubic)->OnComplete([onDone] { Call(onDone); });
}

void MusicManager::Pause() {
    AudioSource* s = Source();
    if (!s) return;
    Tweens::Kill(s);
    s->Pause();
}

void MusicManager::UnPause(float fadeTime) {
    AudioSource* s = Source();
    if (!s) return;
    Tweens::Kill(s);
    if (fadeTime > 0) {
        // Silenced before resuming, so the old level is not heard ahead of the fade.
        s->setVolume(0);
        s->UnPause();
        VolumeTween(s, FadeInTarget(), fadeTime, Ease::InCubic);
    } else {
        s->UnPause();
    }
}

void MusicManager::SetPitch(float pitch, float fadeTime) {
    AudioSource* s = Source();
    if (!s) return;
    Tweens::Kill(s);
    Tween::To([s] { return s->pitch(); }, [s](float p) { s->setPitch(p); }, pitch, fadeTime)
        ->SetTarget(s)
        ->SetEase(Ease::InOutCirc)
        ->SetUpdate(true);
}

bool MusicManager::IsPlaying() {
    AudioSource* s = Source();
    return s && s->isPlaying();
}
