/*
 * Plays audio events by mixing synthesized clips into an SDL audio device. Submit turns events
 * into changes to a list of voices, and SDL calls Mix on its own thread to add those voices into
 * the output buffer. The voice list is shared between the two, so Submit takes the device lock
 * around each access, while the clip cache is used only outside the callback. OpenBeeper fixes the
 * order of start-up: create the object, open the device, attach it, prepare the clips, then
 * unpause.
 */
#include "engine/frontend/Beeper.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/frontend/Synth.h"
#include "engine/math/Mathf.h"

namespace frontend {
namespace {

constexpr int kRate = kSynthRate;
// Limits the mixing work done in one callback; a new sound beyond it pushes out an older one.
constexpr size_t kMaxVoices = 24;

using Samples = std::shared_ptr<const std::vector<float>>;

// One playing sound. The shared pointer keeps its samples alive while the sound thread reads them.
struct Voice {
    int id = 0;
    Samples samples;
    double position = 0;  // in samples, fractional when pitched
    float rate = 1;
    float amplitude = 0;
    bool loop = false;
    bool paused = false;
};

class Beeper final : public AudioBackend {
public:
    Beeper() = default;
    // SDL holds a raw pointer to this object as the callback's user data, so a copy could not take
    // its place.
    Beeper(const Beeper&) = delete;
    Beeper& operator=(const Beeper&) = delete;
    ~Beeper() override {
        // Closing the device ends the callbacks before the members they read are destroyed.
        if (device_) SDL_CloseAudioDevice(device_);
    }
    // The callback needs the object before the device exists; the device comes after.
    void Attach(SDL_AudioDeviceID device) { device_ = device; }

    void Submit(const AudioEvent& e) override {
        if (e.kind == AudioEventKind::Play || e.kind == AudioEventKind::OneShot) {
            // Written as a negated comparison so that NaN is turned away along with zero and
            // negative volumes.
            if (!(e.volume > 0)) return;
            Voice v;
            v.id = e.voice;
            // Fetched before the lock is taken, because making a new clip takes time and the
            // callback would wait for it.
            v.samples = SoundOf(e.clip);
            v.rate = std::clamp(e.pitch, 0.25f, 4.0f);
            v.amplitude = Gain(e.clip) * std::min(e.volume, 1.0f);
            v.loop = e.loop;
            SDL_LockAudioDevice(device_);
            // An id names at most one voice, so starting it again replaces the earlier sound. This
            // also frees its place before the limit is checked.
            std::erase_if(voices_, [&](const Voice& o) { return o.id == v.id; });
            if (voices_.size() >= kMaxVoices) {
                // The oldest sound that is not a loop makes room.
                auto it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& o) { return !o.loop; });
                // Voices are appended at the back, so the front is the oldest. It goes when all
                // the voices are loops.
                voices_.erase(it == voices_.end() ? voices_.begin() : it);
            }
            voices_.push_back(std::move(v));
            SDL_UnlockAudioDevice(device_);
            return;
        }
        SDL_LockAudioDevice(device_);
        for (auto it = voices_.begin(); it != voices_.end(); ++it) {
            if (it->id != e.voice) continue;
            // Erasing invalidates the iterator, which is harmless because the break below leaves
            // the loop before it is advanced.
            if (e.kind == AudioEventKind::Stop || e.kind == AudioEventKind::End) voices_.erase(it);
            else if (e.kind == AudioEventKind::Pause) it->paused = true;
            else if (e.kind == AudioEventKind::Resume) it->paused = false;
            else if (e.kind == AudioEventKind::Change) {
                // Unlike at the start of a sound, volume 0 is accepted here: the voice goes silent
                // but keeps its place and moves on.
                it->amplitude = Gain(e.clip) * std::clamp(e.volume, 0.0f, 1.0f);
                it->rate = std::clamp(e.pitch, 0.25f, 4.0f);
            }
            break;
        }
        SDL_UnlockAudioDevice(device_);
    }

    // Runs on the sound thread with the device locked.
    static void Mix(void* self, Uint8* stream, int bytes) {
        auto* b = static_cast<Beeper*>(self);
        auto* out = reinterpret_cast<float*>(stream);
        // The output has one channel, so one float is one frame: 4096 bytes hold 1024 frames.
        int frames = bytes / static_cast<int>(sizeof(float));
        // The voices are added on top of the buffer, so it must start as silence.
        std::fill(out, out + frames, 0.0f);
        for (Voice& v : b->voices_) {
            if (v.paused || !v.samples || v.samples->empty()) continue;
            const auto& s = *v.samples;
            const auto n = static_cast<double>(s.size());
            for (int i = 0; i < frames; ++i) {
                if (v.position >= n) {
                    if (!v.loop) break;
                    // Subtracting the length keeps the fraction, so a pitched loop does not drift:
                    // with 1000 samples, position 1000.5 becomes 0.5.
                    v.position -= n;
                }
                // The position is cut down to a whole index without interpolation; at rate 1.5 the
                // samples read are 0, 1, 3, 4.
                out[i] += v.amplitude * s[static_cast<size_t>(v.position)];
                v.position += v.rate;
            }
        }
        // Removal waits until the mixing loop is done with the list. Paused voices that have not
        // reached their end stay.
        std::erase_if(b->voices_, [](const Voice& v) {
            return !v.loop && (!v.samples || v.position >= static_cast<double>(v.samples->size()));
        });
        // Several voices can add up beyond the range of the format, for example three at 0.5
        // reaching 1.5.
        for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }

    // Every sound the game plays, made before the first frame rather than when first heard.
    void Prepare() {
        const auto started = SDL_GetTicks();
        for (const std::string& clip : KnownClips()) SoundOf(clip);
        Log::Info("[Frontend] " + std::to_string(cache_.size()) + " sounds made in " +
                  std::to_string(SDL_GetTicks() - started) + " ms");
    }

private:
    static float Gain(const std::string& clip) { return IsMusic(clip) ? 0.35f : 0.5f; }

    // Made once per name, on the main thread, then shared with the sound thread.
    Samples SoundOf(const std::string& clip) {
        auto it = cache_.find(clip);
        if (it != cache_.end()) return it->second;
        auto made = std::make_shared<const std::vector<float>>(IsMusic(clip) ? SynthesizeMusic(clip)
                                                                              : Synthesize(RecipeFor(clip)));
        cache_.emplace(clip, made);
        return made;
    }

    SDL_AudioDeviceID device_ = 0;
    std::vector<Voice> voices_;
    std::map<std::string, Samples> cache_;
};

}  // namespace

std::shared_ptr<AudioBackend> OpenBeeper() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("[Frontend] no sound: ") + SDL_GetError());
        return nullptr;
    }
    auto beeper = std::make_shared<Beeper>();
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &Beeper::Mix;
    want.userdata = beeper.get();
    // No format changes are allowed, so SDL converts where the hardware differs and Mix can rely
    // on mono floats at kRate.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        Log::Info(std::string("[Frontend] no sound device: ") + SDL_GetError());
        // Balances the successful SDL_InitSubSystem above.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The callback cannot run before the device is unpaused.
    beeper->Attach(device);
    beeper->Prepare();
    // Devices open paused, so the clips are ready before the first callback.
    SDL_PauseAudioDevice(device, 0);
    return beeper;
}

}  // namespace frontend
