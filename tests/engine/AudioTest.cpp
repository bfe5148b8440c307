/*
 * Drives audio sources, the clip registry, the master volume and the output backend through whole
 * engine frames, then checks the state of the source against the events that the recorder kept. A
 * test registers a clip by name, hangs it on a source, starts it and lets Frames advance time by
 * 1/60 s a step. Clips, recorded events and the master volume are global, so Engine::Reset is what
 * returns them to their starting state. The order of calls matters in many tests, because the
 * recorder's list is compared entry by entry.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "engine/audio/Audio.h"
#include "tests/support/EngineTest.h"

using ::testing::ElementsAre;

namespace {
class AudioTest : public EngineTest {
protected:
    // Playing on awake is switched off so that the Play call in the test is what starts the sound
    // and the event list holds no extra entry. The object's name, "Speaker", is what events later
    // report as their source.
    AudioSource* MakeSource(const AudioClipPtr& clip, bool loop = false) {
        auto* go = GameObject::Create("Speaker");
        auto* s = go->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = clip;
        s->loop = loop;
        return s;
    }
    static std::vector<AudioEventKind> Kinds() {
        std::vector<AudioEventKind> out;
        for (auto& e : AudioRecorder::Events()) out.push_back(e.kind);
        return out;
    }
};
}  // namespace

TEST_F(AudioTest, NonLoopingClipStopsWhenItsLengthHasPlayedAtItsPitch) {
    struct Case {
        float length;
        float pitch;
        int frames;  // of 1/60 s until the end
    };
    // Frames until the end are length / pitch * 60: 0.5 / 1 gives 30, 0.5 / 2 gives 15 and 0.25 /
    // 0.5 gives 30 again.
    for (Case c : {Case{0.5f, 1.0f, 30}, Case{0.5f, 2.0f, 15}, Case{0.25f, 0.5f, 30}}) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " pitch " << c.pitch);
        // Each case registers the same clip name with its own length and expects exactly one End,
        // so the clips and records of the previous case have to go first.
        Engine::Reset();
        auto* s = MakeSource(AudioClips::Register("Sounds/Shot", c.length));
        s->setPitch(c.pitch);
        s->Play();
        // Stops one frame short of the end. At pitch 2 that is 14 frames, and the position in the
        // clip is 14 / 60 * 2, about 0.467 s of 0.5 s.
        Frames(c.frames - 1);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_NEAR(s->time(), (c.frames - 1) / 60.0f * c.pitch, 1e-4f);
        Frames(1);
        EXPECT_FALSE(s->isPlaying());
        // Reaching the end rewinds the position to 0 instead of leaving it at the clip's length.
        EXPECT_FLOAT_EQ(s->time(), 0.0f);
        EXPECT_EQ(AudioRecorder::Count(AudioEventKind::End, "Sounds/Shot"), 1);
    }
}

TEST_F(AudioTest, PlaybackFollowsRealTimeUnlessAskedToFollowTheTimeScale) {
    auto clip = AudioClips::Register("Musics/Bgm_Menu", 0.5f);
    auto* music = MakeSource(clip);
    auto* scaled = MakeSource(clip);
    scaled->scaledTime = true;
    music->Play();
    scaled->Play();
    // With the time scale at 0, 30 frames still bring 0.5 s of real time, which is the whole clip
    // for the music source, while the scaled source does not advance at all.
    Time::setTimeScale(0);
    Frames(30);
    EXPECT_FALSE(music->isPlaying()) << "sounds go on while the game is paused";
    EXPECT_TRUE(scaled->isPlaying());
    EXPECT_FLOAT_EQ(scaled->time(), 0.0f);
}

TEST_F(AudioTest, LoopingClipWrapsAndKeepsPlaying) {
    auto* s = MakeSource(AudioClips::Register("Musics/Bgm_Play", 0.5f), true);
    s->Play();
    // 45 frames are 0.75 s, so a 0.5 s loop has wrapped once and stands at 0.25 s. The wrap is not
    // recorded as an End.
    Frames(45);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.25f, 1e-3f);
    EXPECT_EQ(AudioRecorder::Count(AudioEventKind::End), 0);
}

TEST_F(AudioTest, MasterVolumeIsClampedAndScalesWhatSounds) {
    struct Case {
        float set;
        float expect;
    };
    // The order of the cases matters: the last one leaves the master volume at 0.25, which the NaN
    // check and the first recorded event below both rely on.
    for (Case c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.25f, 0.25f}}) {
        AudioListener::setVolume(c.set);
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.expect);
    }
    // Clamping has no sensible answer for NaN, so the call is refused with a warning and the
    // previous 0.25 stays.
    AudioListener::setVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "AudioListener"));

    auto* s = MakeSource(AudioClips::Register("Sounds/Coin", 1.0f));
    s->setVolume(0.5f);
    s->Play();
    // A change of the master volume while a clip sounds is recorded as a Change event for that
    // source, and so is muting it.
    AudioListener::setVolume(1.0f);
    s->setMute(true);
    auto events = AudioRecorder::Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, AudioEventKind::Play);
    // Events carry the product of both volumes: 0.5 * 0.25 = 0.125 at Play, 0.5 * 1 = 0.5 after
    // the master change, and 0 once muted.
    EXPECT_FLOAT_EQ(events[0].volume, 0.125f);
    EXPECT_EQ(events[1].kind, AudioEventKind::Change);
    EXPECT_FLOAT_EQ(events[1].volume, 0.5f);
    EXPECT_FLOAT_EQ(events[2].volume, 0.0f);
    EXPECT_EQ(events[2].source, "Speaker");
}

TEST_F(AudioTest, PauseHoldsTheClipAndOneShotsStopDoesNotTouchIsPlaying) {
    auto* s = MakeSource(AudioClips::Register("Musics/Bgm_Menu", 2.0f));
    auto shot = AudioClips::Register("Sounds/Shot", 0.25f);
    s->Play();
    s->PlayOneShot(shot, 0.5f);
    // Six frames put both the clip and the one-shot at 0.1 s before the pause.
    Frames(6);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    // A full second passes, far more than the one-shot's 0.25 s. It still counts as running
    // afterwards, so Pause holds one-shots as well as the main clip.
    Frames(60);
    EXPECT_NEAR(s->time(), 0.1f, 1e-4f);
    EXPECT_EQ(s->oneShotCount(), 1);
    s->Play();  // goes on from where it stood
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.1f, 1e-4f);
    // Nine more frames after the six before the pause make 15, which is 0.25 s: exactly the
    // one-shot's length. The main clip of 2 s plays on.
    Frames(9);
    EXPECT_EQ(s->oneShotCount(), 0) << "the one-shot ends after its own length";
    EXPECT_TRUE(s->isPlaying());
    s->PlayOneShot(shot);
    s->Stop();
    EXPECT_EQ(s->oneShotCount(), 0);
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    // Pause, Resume and Stop each appear twice, once for the main clip and once for the one-shot
    // under way. Play on a paused source gives Resume, not a second Play, and the single End
    // belongs to the first one-shot.
    EXPECT_THAT(Kinds(), ElementsAre(AudioEventKind::Play, AudioEventKind::OneShot, AudioEventKind::Pause,
                                     AudioEventKind::Pause, AudioEventKind::Resume, AudioEventKind::Resume,
                                     AudioEventKind::End, AudioEventKind::OneShot, AudioEventKind::Stop,
                                     AudioEventKind::Stop));
    // Lists the clips of Play and OneShot events in order; resuming adds nothing here.
    EXPECT_THAT(AudioRecorder::Played(), ElementsAre("Musics/Bgm_Menu", "Sounds/Shot", "Sounds/Shot"));
}

TEST_F(AudioTest, ActivationPlaysOnAwakeAndDeactivationStops) {
    auto* go = GameObject::Create("SoundObj");
    // The object is inactive before the source is added, so the clip can be assigned before
    // activation starts playback.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = AudioClips::Register("Sounds/Click", 1.0f);
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    go->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    // Play on an inactive object logs a warning and records nothing, which is why two Play events
    // are expected below: one for each activation.
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot play a disabled source"));
    go->SetActive(true);
    EXPECT_EQ(AudioRecorder::Count(AudioEventKind::Play, "Sounds/Click"), 2);
    EXPECT_EQ(AudioRecorder::Count(AudioEventKind::Stop, "Sounds/Click"), 1);
}

TEST_F(AudioTest, ClipsAreSharedByNameAndBadNamesOrLengthsAreRefused) {
    auto a = AudioClips::Register("Sounds/Shot", 0.3f);
    EXPECT_EQ(AudioClips::Find("Sounds/Shot"), a);
    EXPECT_EQ(AudioClips::Find("Sounds/Missing"), nullptr);
    // Refused are an empty name, an absolute path, a parent step, an empty segment, a backslash
    // and a trailing slash.
    for (const char* bad : {"", "/etc/passwd", "Sounds/../../x", "Sounds//Shot", "Sounds\\Shot", "Sounds/"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(AudioClips::Register(bad, 1.0f), nullptr);
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refused clip name"));
    // A negative length does not refuse the clip. It is registered with length 0, and so it shows
    // up in the FindAll result below.
    auto negative = AudioClips::Register("Sounds/Odd", -1.0f);
    ASSERT_NE(negative, nullptr);
    EXPECT_FLOAT_EQ(negative->length(), 0.0f);

    // The return value counts the clips that were registered. An entry whose length is not a
    // number is logged and skipped without losing its neighbours, so three entries give 2, while
    // text that does not parse gives 0.
    EXPECT_EQ(AudioClips::LoadManifest(R"({"Sounds/Hit": 0.2, "Sounds/Bad": "long", "Musics/Bgm_Play": 60})"), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Sounds/Bad\" has no length"));
    EXPECT_EQ(AudioClips::LoadManifest("[1, 2"), 0);
    std::vector<std::string> sounds;
    for (auto& c : AudioClips::FindAll("Sounds")) sounds.push_back(c->name);
    // The result comes in name order, not in order of registration (Shot, Odd, Hit), and leaves
    // out the clip under Musics.
    EXPECT_THAT(sounds, ElementsAre("Sounds/Hit", "Sounds/Odd", "Sounds/Shot"));
}

TEST_F(AudioTest, ResetClearsClipsRecordsAndMasterVolume) {
    AudioListener::setVolume(0.3f);
    MakeSource(AudioClips::Register("Sounds/Shot", 1.0f))->Play();
    Engine::Reset();
    EXPECT_EQ(AudioClips::Find("Sounds/Shot"), nullptr);
    EXPECT_TRUE(AudioRecorder::Events().empty());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

namespace {
// Notes the event before it may throw, so a failing Submit still leaves its entry in seen.
struct CountingBackend : AudioBackend {
    std::vector<std::string> seen;
    bool fail = false;
    void Submit(const AudioEvent& e) override {
        seen.push_back(std::string(ToString(e.kind)) + " " + e.clip);
        if (fail) throw std::runtime_error("mixer gone");
    }
};
}  // namespace

TEST_F(AudioTest, PluggedBackendHearsEveryEventAndItsErrorsAreContained) {
    auto backend = std::make_shared<CountingBackend>();
    AudioOutput::SetBackend(backend);
    // A length of one frame makes the End event fall in the single frame run after the backend
    // starts to fail.
    auto* s = MakeSource(AudioClips::Register("Sounds/Shot", 1.0f / 60.0f));
    s->Play();
    backend->fail = true;
    Frames(1);
    AudioOutput::SetBackend(nullptr);
    EXPECT_THAT(backend->seen, ElementsAre("Play Sounds/Shot", "End Sounds/Shot"));
    // The recorder has the End even though the backend threw while handling it; the exception ends
    // up in the log and does not reach the frame loop.
    EXPECT_EQ(AudioRecorder::Count(AudioEventKind::End), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "mixer gone"));
}
