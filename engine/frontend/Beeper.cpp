/*
 * Plays a short, fading sine tone for each audible play event through an SDL audio device.
 * OpenBeeper creates the backend, opens the device with Mix as its callback, hands the device id
 * over and then unpauses it. From then on Submit appends voices on the caller's thread, while Mix
 * adds them into the output and drops finished ones on SDL's audio thread. Both touch the same
 * voice list, so it may only change under the device lock.
 */
#include "engine/frontend/Beeper.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace frontend {
namespace {

constexpr int kRate = 44100;
constexpr float kBeepSeconds = 0.08f;
constexpr size_t kMaxVoices = 16;

struct Voice {
    float frequency = 440;
    float amplitude = 0;
    int sample = 0;
    int length = 0;
};

class Beeper final : public AudioBackend {
public:
    Beeper() = default;
    Beeper(const Beeper&) = delete;
    Beeper& operator=(const Beeper&) = delete;
    ~Beeper() override {
        // Closing the device ends the callback before voices_ is destroyed; Mix holds a raw
        // pointer to this object.
        if (device_) SDL_CloseAudioDevice(device_);
    }
    // The callback needs the object before the device exists; the device comes after.
    void Attach(SDL_AudioDeviceID device) { device_ = device; }

    void Submit(const AudioEvent& e) override {
        if (e.kind != AudioEventKind::Play && e.kind != AudioEventKind::OneShot) return;
        // Written as a negation so that a NaN volume is rejected along with zero and negative
        // ones.
        if (!(e.volume > 0)) return;
        Voice v;
        v.frequency = BeepFrequency(e.clip) * std::clamp(e.pitch, 0.25f, 4.0f);
        v.amplitude = 0.15f * std::min(e.volume, 1.0f);
        v.length = static_cast<int>(kBeepSeconds * kRate);
        SDL_LockAudioDevice(device_);
        // At the cap the oldest voice gives way, so a burst of sounds cannot grow the mixing work
        // without bound.
        if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
        voices_.push_back(v);
        SDL_UnlockAudioDevice(device_);
    }

    // Runs on the sound thread with the device locked.
    static void Mix(void* self, Uint8* stream, int bytes) {
        auto* b = static_cast<Beeper*>(self);
        auto* out = reinterpret_cast<float*>(stream);
        int frames = bytes / static_cast<int>(sizeof(float));
        std::fill(out, out + frames, 0.0f);
        for (Voice& v : b->voices_) {
            // The position stays in the voice between calls: a tone of about 3528 samples runs
            // over four buffers of 1024 without a jump in phase.
            for (int i = 0; i < frames && v.sample < v.length; ++i, ++v.sample) {
                float t = static_cast<float>(v.sample) / kRate;
                float fade = 1.0f - static_cast<float>(v.sample) / static_cast<float>(v.length);
                out[i] += v.amplitude * fade * std::sin(2 * Mathf::PI * v.frequency * t);
            }
        }
        std::erase_if(b->voices_, [](const Voice& v) { return v.sample >= v.length; });
        // Sixteen voices at amplitude 0.15 can add up to 2.4, beyond the float format's range of
        // -1 to 1.
        for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }

private:
    SDL_AudioDeviceID device_ = 0;
    std::vector<Voice> voices_;
};

}  // namespace

float BeepFrequency(const std::string& clip) {
    // Two octaves from 330 Hz, in semitones, so different clips are told apart by ear.
    auto semitone = static_cast<float>(std::hash<std::string>{}(clip) % 24);
    // Twelve semitones double the pitch: 0 gives 330 Hz, 12 gives 660 Hz and the highest, 23,
    // about 1246 Hz.
    return 330.0f * std::exp2(semitone / 12.0f);
}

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
    // With no allowed changes, SDL converts to the hardware's format itself, so Mix can count on
    // mono floats at kRate.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        Log::Info(std::string("[Frontend] no sound device: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The callback cannot run before the device is unpaused.
    beeper->Attach(device);
    SDL_PauseAudioDevice(device, 0);
    return beeper;
}

}  // namespace frontend
