#pragma once
// Where sound goes. Sources describe what would sound as a stream of events; a backend turns them into
// sound. The recorder always keeps the latest events (headless runs and tests read them); a real mixer
// can be plugged in beside it.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

enum class AudioEventKind {
    Play,     // a source started its clip (or restarted it)
    OneShot,  // a fire-and-forget sound on a source
    Pause,
    Resume,
    Stop,     // stopped by a call, by disabling the source or by its destruction
    End,      // a non-looping voice reached the end of its clip
    Change,   // the volume or pitch of a sounding voice changed (master volume included)
};
const char* ToString(AudioEventKind kind);

struct AudioEvent {
    AudioEventKind kind = AudioEventKind::Play;
    int voice = 0;         // one id per started sound, for the whole run
    std::string clip;      // the clip's name
    float volume = 0;      // what would sound: source volume x one-shot scale x master volume, 0 when muted
    float pitch = 1;
    bool loop = false;
    float clipTime = 0;    // position in the clip, seconds
    float at = 0;          // unscaled engine time of the event
    std::string source;    // name of the source's object
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Called on the main thread, in order. A mixer that runs elsewhere queues what it needs.
    virtual void Submit(const AudioEvent& event) = 0;
};

// The sounds of the run, newest last; the oldest are dropped past the capacity. Cleared by Engine::Reset.
class AudioRecorder {
public:
    static std::vector<AudioEvent> Events();
    // Clip names of every Play and OneShot, in order.
    static std::vector<std::string> Played();
    static int Count(AudioEventKind kind, const std::string& clip = {});
    static void Clear();
    static void SetCapacity(size_t maxEvents);
};

class AudioOutput {
public:
    // A backend that hears every event besides the recorder (null removes it). Survives Engine::Reset.
    static void SetBackend(std::shared_ptr<AudioBackend> backend);
    static std::shared_ptr<AudioBackend> backend();
    static void Submit(const AudioEvent& event);
};

// The master volume: every source's volume is multiplied by it.
class AudioListener {
public:
    static float volume();
    // Clamped to 0..1; a value that is not a number is refused (logged) and the volume kept.
    static void setVolume(float value);
};
