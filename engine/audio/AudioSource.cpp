/*
 * Turns calls on sources into a stream of audio events and moves their playback positions forward.
 * One shared state holds the enabled sources, the master volume, the voice counter, the recorded
 * events and the backend. A begin-frame hook advances each enabled source, which ends or wraps its
 * voices; Emit fills in an event and Submit records it before passing it to the backend. Events
 * read the voice's current fields, so they must be emitted before those fields are cleared.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {
// A voice counts as finished this close to its clip's end, so float steps of a frame land on it.
constexpr float kEndSlack = 1e-4f;

struct AudioState {
    std::vector<Handle<AudioSource>> sources;  // enabled sources, in enable order
    float master = 1;
    // Counting from 1 keeps the id 0 of a default Voice from matching a started sound.
    int nextVoice = 1;
    std::deque<AudioEvent> recorded;
    size_t capacity = 8192;
    std::shared_ptr<AudioBackend> backend;  // survives resets: the front end sets it once
};

AudioState& S() {
    static AudioState s;
    return s;
}

void EnsureModule() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Engine::AddHook(FramePhase::BeginFrame, "engine.audio.sources", [] {
        // Works on a copy because a source may be enabled or disabled during the pass, which
        // changes the live list. A source disabled midway is still visited, but Halt has left it
        // nothing to advance.
        auto snapshot = S().sources;
        float unscaled = Time::unscaledDeltaTime();
        float scaled = Time::deltaTime();
        for (auto& h : snapshot)
            if (AudioSource* s = h.get()) s->Advance(unscaled, scaled);
    });
    // The recorder's capacity is kept across a reset, like the backend, while voice ids start
    // again from 1.
    Engine::AddResetHandler("engine.audio", [] {
        auto& s = S();
        s.sources.clear();
        s.master = 1;
        s.nextVoice = 1;
        s.recorded.clear();
    });
}
}  // namespace

// ---------------------------------------------------------------- output

const char* ToString(AudioEventKind kind) {
    switch (kind) {
        case AudioEventKind::Play: return "Play";
        case AudioEventKind::OneShot: return "OneShot";
        case AudioEventKind::Pause: return "Pause";
        case AudioEventKind::Resume: return "Resume";
        case AudioEventKind::Stop: return "Stop";
        case AudioEventKind::End: return "End";
        case AudioEventKind::Change: return "Change";
    }
    return "?";
}

std::vector<AudioEvent> AudioRecorder::Events() { return {S().recorded.begin(), S().recorded.end()}; }

std::vector<std::string> AudioRecorder::Played() {
    std::vector<std::string> out;
    for (auto& e : S().recorded)
        if (e.kind == AudioEventKind::Play || e.kind == AudioEventKind::OneShot) out.push_back(e.clip);
    return out;
}

// An empty clip name counts events of the kind for all clips.
int AudioRecorder::Count(AudioEventKind kind, const std::string& clip) {
    int n = 0;
    for (auto& e : S().recorded)
        if (e.kind == kind && (clip.empty() || e.clip == clip)) ++n;
    return n;
}

void AudioRecorder::Clear() { S().recorded.clear(); }

void AudioRecorder::SetCapacity(size_t maxEvents) {
    auto& s = S();
    // At least one event is kept, so a capacity of 0 acts as 1. Shrinking may have to drop many
    // events, hence the loop.
    s.capacity = std::max<size_t>(1, maxEvents);
    while (s.recorded.size() > s.capacity) s.recorded.pop_front();
}

void AudioOutput::SetBackend(std::shared_ptr<AudioBackend> backend) { S().backend = std::move(backend); }
std::shared_ptr<AudioBackend> AudioOutput::backend() { return S().backend; }

void AudioOutput::Submit(const AudioEvent& event) {
    // Installs the reset handler even when an event is submitted before any source was enabled.
    EnsureModule();
    auto& s = S();
    s.recorded.push_back(event);
    if (s.recorded.size() > s.capacity) s.recorded.pop_front();
    // The local shared_ptr keeps the backend alive through the call, even if SetBackend replaces
    // it meanwhile.
    if (auto b = s.backend) Engine::Guard("AudioBackend::Submit", [&] { b->Submit(event); });
}

float AudioListener::volume() { return S().master; }

void AudioListener::setVolume(float value) {
    EnsureModule();
    if (std::isnan(value)) {
        Log::Warning("AudioListener: refused a volume that is not a number");
        return;
    }
    float v = std::clamp(value, 0.0f, 1.0f);
    auto& s = S();
    if (v == s.master) return;
    // Stored before the sources are told, because their Change events compute effectiveVolume from
    // this value.
    s.master = v;
    auto snapshot = s.sources;
    for (auto& h : snapshot)
        if (AudioSource* src = h.get()) src->MasterVolumeChanged();
}

// ---------------------------------------------------------------- source

AudioSource::~AudioSource() = default;

void AudioSource::EngineEnable() {
    EnsureModule();
    S().sources.emplace_back(this);
    // The source is already in the list at this point, so a clip started here is advanced by the
    // frame hook.
    if (playOnAwake && clip) Play();
}

void AudioSource::EngineDisable() {
    // Halting first lets the Stop events go out while the voices still hold their ids and clips.
    Halt(true);
    auto& list = S().sources;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Handle<AudioSource>& h) {
                   // Handles that no longer resolve are swept out along with this source.
                   return h.identity() == this || !h;
               }),
               list.end());
}

float AudioSource::effectiveVolume() const { return mute_ ? 0.0f : volume_ * S().master; }

void AudioSource::Emit(AudioEventKind kind, int voice, const AudioClip* c, float vol, bool looping,
                       float clipTime) const {
    AudioEvent e;
    e.kind = kind;
    e.voice = voice;
    e.clip = c ? c->name : std::string();
    // A one-shot scale may exceed 1, but the reported volume may not: volume 0.5 with scale 3
    // gives 1.5 and is sent as 1.
    e.volume = std::clamp(vol, 0.0f, 1.0f);
    e.pitch = pitch_;
    e.loop = looping;
    e.clipTime = clipTime;
    e.at = Time::unscaledTime();
    e.source = gameObject() ? gameObject()->name : std::string();
    AudioOutput::Submit(e);
}

void AudioSource::EmitChanges() const {
    // A paused clip gets no Change event; its later Resume event carries the volume and pitch set
    // in between.
    if (state_ == State::Playing)
        Emit(AudioEventKind::Change, main_.id, main_.clip.get(), effectiveVolume(), loop, time_);
    for (auto& v : oneShots_)
        Emit(AudioEventKind::Change, v.id, v.clip.get(), effectiveVolume() * v.scale, false, v.time);
}

void AudioSource::setVolume(float v) {
    // NaN must be caught here: clamp would pass it through, and it would then spread into every
    // computed volume.
    if (std::isnan(v)) return;
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == volume_) return;
    volume_ = v;
    EmitChanges();
}

void AudioSource::setPitch(float p) {
    if (std::isnan(p)) return;
    p = std::clamp(p, 0.0f, 3.0f);
    if (p == pitch_) return;
    pitch_ = p;
    EmitChanges();
}

void AudioSource::setMute(bool m) {
    if (m == mute_) return;
    mute_ = m;
    EmitChanges();
}

void AudioSource::setTime(float t) {
    if (std::isnan(t)) return;
    // Once started, the sounding clip sets the limit, since the public clip may have been swapped.
    // With no clip the length is 0, so the position becomes 0.
    const AudioClip* c = state_ == State::Stopped ? clip.get() : main_.clip.get();
    float len = c ? c->length() : 0.0f;
    time_ = std::clamp(t, 0.0f, len);
}

void AudioSource::MasterVolumeChanged() { EmitChanges(); }

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning(fmt::format("AudioSource on '{}': cannot play a disabled source",
                                 gameObject() ? gameObject()->name : std::string()));
        return;
    }
    if (!clip) {
        if (!warnedNoClip_) Log::Warning(fmt::format("AudioSource on '{}' has no clip to play", gameObject()->name));
        warnedNoClip_ = true;
        return;
    }
    if (paused_) {
        // Play on a paused source goes on from where the clip stood.
        bool sameClip = state_ == State::Paused && main_.clip == clip;
        UnPause();
        if (sameClip) return;
    }
    if (state_ == State::Playing) {
        Emit(AudioEventKind::Stop, main_.id, main_.clip.get(), effectiveVolume(), loop, time_);
        time_ = 0;
    }
    // A start position at or past the end falls back to 0, for example a time set for a longer
    // clip that was then replaced by a shorter one.
    if (time_ >= clip->length()) time_ = 0;
    main_.id = S().nextVoice++;
    main_.clip = clip;
    state_ = State::Playing;
    Emit(AudioEventKind::Play, main_.id, clip.get(), effectiveVolume(), loop, time_);
}

void AudioSource::Pause() {
    // A source with nothing sounding does not become paused, so a later Play takes the plain start
    // path.
    if (paused_ || (state_ == State::Stopped && oneShots_.empty())) return;
    paused_ = true;
    if (state_ == State::Playing) {
        state_ = State::Paused;
        Emit(AudioEventKind::Pause, main_.id, main_.clip.get(), effectiveVolume(), loop, time_);
    }
    for (auto& v : oneShots_) Emit(AudioEventKind::Pause, v.id, v.clip.get(), effectiveVolume() * v.scale, false, v.time);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (state_ == State::Paused) {
        state_ = State::Playing;
        Emit(AudioEventKind::Resume, main_.id, main_.clip.get(), effectiveVolume(), loop, time_);
    }
    for (auto& v : oneShots_) Emit(AudioEventKind::Resume, v.id, v.clip.get(), effectiveVolume() * v.scale, false, v.time);
}

// Returns the source to its stopped state, dropping the one-shots and the pause flag too. The
// events come first because they read the position and voices cleared below.
void AudioSource::Halt(bool withEvents) {
    if (withEvents && state_ != State::Stopped)
        Emit(AudioEventKind::Stop, main_.id, main_.clip.get(), effectiveVolume(), loop, time_);
    if (withEvents)
        for (auto& v : oneShots_) Emit(AudioEventKind::Stop, v.id, v.clip.get(), effectiveVolume() * v.scale, false, v.time);
    oneShots_.clear();
    state_ = State::Stopped;
    paused_ = false;
    time_ = 0;
    main_ = Voice{};
}

void AudioSource::Stop() { Halt(true); }

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning(fmt::format("AudioSource on '{}': PlayOneShot without a clip",
                                 gameObject() ? gameObject()->name : std::string()));
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning(fmt::format("AudioSource on '{}': cannot play a disabled source",
                                 gameObject() ? gameObject()->name : std::string()));
        return;
    }
    Voice v;
    // Clips and one-shots on all sources draw from the same counter, so an id identifies one sound
    // across the whole output.
    v.id = S().nextVoice++;
    v.clip = oneShot;
    // A scale that is not finite becomes 1, and a negative one becomes silence.
    v.scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f;
    Emit(AudioEventKind::OneShot, v.id, oneShot.get(), effectiveVolume() * v.scale, false, 0);
    oneShots_.push_back(std::move(v));
}

void AudioSource::Advance(float unscaledDelta, float scaledDelta) {
    if (paused_) return;
    // The step is in clip seconds: a 0.02 s frame at pitch 2 moves each voice 0.04 s. Pitch 0, or
    // scaled time standing still, gives no step and leaves every voice in place.
    float step = (scaledTime ? scaledDelta : unscaledDelta) * pitch_;
    if (step <= 0) return;
    if (state_ == State::Playing) {
        float len = main_.clip->length();
        time_ += step;
        if (time_ >= len - kEndSlack) {
            if (loop && len > 0) {
                // Carries the overshoot into the next cycle: with length 0.5, position 0.4 and
                // step 1.3, time 1.7 wraps to 0.2. The max covers a position inside the slack just
                // before the end, which would otherwise go negative.
                time_ = std::fmod(std::max(0.0f, time_ - len), len);
            } else if (!loop) {
                // Reports the full length as the position, not the overshot time.
                Emit(AudioEventKind::End, main_.id, main_.clip.get(), effectiveVolume(), false, len);
                state_ = State::Stopped;
                time_ = 0;
                main_ = Voice{};
            } else {
                time_ = 0;  // a looping clip of no length just stays "playing"
            }
        }
    }
    for (size_t i = 0; i < oneShots_.size();) {
        Voice& v = oneShots_[i];
        v.time += step;
        if (v.time >= v.clip->length() - kEndSlack) {
            Emit(AudioEventKind::End, v.id, v.clip.get(), effectiveVolume() * v.scale, false, v.clip->length());
            // The next voice moves into slot i, so the index stays put after an erase.
            oneShots_.erase(oneShots_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}
