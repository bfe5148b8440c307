// Music: track switches with their fades on unscaled time (the time scale is 0 throughout), the same track
// asked again, stopping, a missing track, and the saved volume with its slider or toggle.
#include "engine/audio/Audio.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/Ease.h"
#include "services/AudioContent.h"
#include "services/MusicManager.h"
#include "tests/game/GameTest.h"

namespace {

// Drives the static MusicManager calls and reads the outcome from its one AudioSource. Time
// advances in frames of 1/60 s, and with the time scale at 0 a fade that used scaled time would
// never move, so each frame count is chosen to fall inside a fade or just past its end. Fade-ins
// end at 0.5 in these tests unless the saved volume is lower, while the slider and the toggle work
// up to 0.75. The saved volume and the controls must be in place before the manager wakes, because
// it reads them then.
class MusicTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Time::setTimeScale(0);
    }
    MusicManager* MakeManager(bool slider = false, bool toggle = false) {
        GameObject* go = GameObject::Create("MusicManager");
        // The object stays inactive while it is put together, so the manager wakes at
        // SetActive(true) with its source and its slider or toggle already assigned.
        go->SetActive(false);
        auto* src = go->AddComponent<AudioSource>();
        src->playOnAwake = false;
        auto* m = go->AddComponent<MusicManager>();
        if (slider) m->volumeSlider = GameObject::CreateUI("MusicSlider")->AddComponent<Slider>();
        if (toggle) m->musicToogle = GameObject::CreateUI("MusicToggle")->AddComponent<Toggle>();
        go->SetActive(true);
        Frames(1);
        return m;
    }
    // Needs a manager that has woken: instance is dereferenced without a check.
    static AudioSource* Src() { return MusicManager::instance->audioSource.get(); }
    static float Seconds(int frames) { return static_cast<float>(frames) / 60.0f; }
};

TEST_F(MusicTest, TheSameTrackAskedAgainKeepsPlayingUndisturbed) {
    MakeManager();
    MusicManager::Play("Musics/Bgm_Menu", 0.25f, true);
    // 30 frames are 0.5 s, well past the 0.25 s fade.
    Frames(30);
    EXPECT_TRUE(MusicManager::IsPlaying());
    EXPECT_FLOAT_EQ(Src()->volume(), 0.5f);
    const float time = Src()->time();
    EXPECT_GT(time, 0.4f) << "plays on unscaled time";
    MusicManager::Play("Musics/Bgm_Menu", 0.25f, true);
    // One frame is enough to tell: a fade started afresh would still be close to silence.
    Frames(1);
    EXPECT_FLOAT_EQ(Src()->volume(), 0.5f) << "no dip";
    EXPECT_GT(Src()->time(), time) << "no restart";
    EXPECT_EQ(MusicManager::currrentClip->name, "Musics/Bgm_Menu");
}

TEST_F(MusicTest, SwitchingTracksFadesOutUnloadsAndFadesIn) {
    MakeManager();
    MusicManager::Play("Musics/Bgm_Menu", 0.25f, true);
    Frames(20);
    // Kept because currrentClip moves on to the new track, and the old clip's data is checked
    // after that.
    AudioClipPtr menu = MusicManager::currrentClip;
    MusicManager::Play("Musics/Bgm_Gameplay_4", 0.25f, true);
    Frames(17);  // about half of 0.55 s
    // 17 frames are 0.283 s, so t is about 0.515. OutCubic gives about 0.886 there, leaving a
    // volume of roughly 0.057, where a linear fade would still be near 0.24.
    const float t = Seconds(17) / 0.55f;
    EXPECT_NEAR(Src()->volume(), 0.5f * (1 - EaseEvaluate(Ease::OutCubic, t)), 0.02f);
    EXPECT_EQ(Src()->clip, menu);
    Frames(17);  // 0.567 s: the old track is done, the new one starts silent
    EXPECT_FALSE(menu->loaded()) << "the old track's data is unloaded";
    EXPECT_EQ(MusicManager::currrentClip->name, "Musics/Bgm_Gameplay_4");
    EXPECT_EQ(Src()->clip->name, "Musics/Bgm_Gameplay_4");
    EXPECT_TRUE(Src()->isPlaying());
    EXPECT_FLOAT_EQ(Src()->pitch(), 1);
    // 8 frames are 0.133 s of the 0.25 s fade. A linear rise would have reached about 0.267 by
    // now, so a value below 0.25 shows the slow beginning.
    Frames(8);
    EXPECT_LT(Src()->volume(), 0.25f) << "eases in";
    Frames(8);
    EXPECT_FLOAT_EQ(Src()->volume(), 0.5f);
}

TEST_F(MusicTest, StopAtOnceAndAMissingTrack) {
    MakeManager();
    MusicManager::Play("Musics/Bgm_Menu", 0.25f, true);
    Frames(20);
    MusicManager::Play("Musics/NoSuchTrack", 0.25f, true);
    Frames(1);
    EXPECT_TRUE(MusicManager::IsPlaying()) << "a missing path leaves the music on";
    EXPECT_EQ(log.Count("NoSuchTrack"), 0) << "silently";
    bool done = false;
    // Even with a duration of 0 the outcome is checked a frame later: source stopped, volume 0,
    // pitch 1 and the callback called.
    MusicManager::Stop(0, false, [&] { done = true; });
    Frames(1);
    EXPECT_FALSE(MusicManager::IsPlaying());
    EXPECT_FLOAT_EQ(Src()->volume(), 0);
    EXPECT_FLOAT_EQ(Src()->pitch(), 1);
    EXPECT_TRUE(done);
    // The same track after a stop starts again from its beginning, silent, and fades in.
    MusicManager::Play("Musics/Bgm_Menu", 0.25f, true);
    // No frame has run since Play, so playback begins inside the call itself and the position is
    // exactly 0.
    EXPECT_TRUE(MusicManager::IsPlaying());
    EXPECT_FLOAT_EQ(Src()->time(), 0);
}

TEST_F(MusicTest, NothingHappensWithoutAManager) {
    // Each static call has to return quietly while no instance exists, without logging an error.
    MusicManager::Play("Musics/Bgm_Menu", 0.25f, true);
    MusicManager::Stop(0);
    MusicManager::FadeIn(1);
    MusicManager::Pause();
    MusicManager::UnPause(1);
    MusicManager::SetPitch(2, 1);
    EXPECT_FALSE(MusicManager::IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(MusicTest, TheVolumeIsSavedAnnouncedAndRestored) {
    Prefs::SetFloat("MusicManager", 0.3f);
    MakeManager();
    EXPECT_FLOAT_EQ(MusicManager::Volume(), 0.3f);
    // This manager has neither control. That brings a warning, but the saved volume is still
    // restored.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[MusicManager] volumeSlider or musicToggle NOT FOUND!"));
    int heard = 0;
    MusicManager::OnVolumeChanged += [&](float) { ++heard; };
    // Setting the value already held is not announced; the change to 0.6 below is the first one
    // heard.
    MusicManager::SetVolume(0.3f);
    EXPECT_EQ(heard, 0);
    MusicManager::SetVolume(0.6f);
    EXPECT_EQ(heard, 1);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicManager"), 0.6f);
    // A quieter saved volume caps the fade-in.
    MusicManager::SetVolume(0.2f);
    MusicManager::Play("Musics/Bgm_Menu", 0.25f, true);
    Frames(20);
    EXPECT_FLOAT_EQ(Src()->volume(), 0.2f);
}

TEST_F(MusicTest, TheSliderPausesAtZeroAndResumesAbove) {
    MusicManager* m = MakeManager(true);
    Slider* s = m->volumeSlider.get();
    EXPECT_FLOAT_EQ(s->maxValue(), 0.75f);
    EXPECT_FLOAT_EQ(s->value(), 0.75f);
    MusicManager::Play("Musics/Bgm_Menu", 0.25f, true);
    Frames(20);
    // Zero pauses the source rather than stopping it, so the track can go on from its place.
    // Raising the slider resumes it at the new volume at once, without a fade.
    s->SetValue(0);
    EXPECT_TRUE(Src()->isPaused());
    EXPECT_FLOAT_EQ(MusicManager::Volume(), 0);
    s->SetValue(0.4f);
    EXPECT_TRUE(Src()->isPlaying());
    EXPECT_FLOAT_EQ(Src()->volume(), 0.4f);
    MusicManager::Stop(0);
    Frames(1);
    // After a stop there is nothing to resume, so the same slider move has to start the track.
    s->SetValue(0.5f);
    EXPECT_TRUE(Src()->isPlaying()) << "started when it was not playing";
}

TEST_F(MusicTest, AMutedToggleStaysMutedAcrossTrackChanges) {
    MusicManager* m = MakeManager(false, true);
    Toggle* t = m->musicToogle.get();
    EXPECT_TRUE(t->isOn());
    MusicManager::Play("Musics/Bgm_Menu", 0.25f, true);
    Frames(20);
    t->SetIsOn(false);
    EXPECT_FLOAT_EQ(Src()->volume(), 0);
    EXPECT_FLOAT_EQ(MusicManager::Volume(), 0);
    MusicManager::Play("Musics/Bgm_Gameplay_5", 0.25f, true);
    // One second covers the 0.55 s fade-out and the 0.25 s fade-in. The track does change, but the
    // fade-in rises only to the saved volume, which is 0.
    Frames(60);
    EXPECT_EQ(Src()->clip->name, "Musics/Bgm_Gameplay_5");
    EXPECT_FLOAT_EQ(Src()->volume(), 0);
    t->SetIsOn(true);
    // Switching on gives the control's full 0.75, not the 0.5 a fade-in ends at, and saves it.
    EXPECT_FLOAT_EQ(Src()->volume(), 0.75f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicManager"), 0.75f);
}

TEST_F(MusicTest, TheOtherOperationsFadePauseAndBend) {
    GameObject* go = GameObject::Create("MusicManager");
    // Built by hand because the default clip must be assigned before the manager wakes.
    go->SetActive(false);
    go->AddComponent<AudioSource>()->playOnAwake = false;
    auto* m = go->AddComponent<MusicManager>();
    AudioContent::EnsureLoaded();  // the manager itself has not woken yet
    m->defaultClip = AudioClips::Find("Musics/Bgm_Menu");
    ASSERT_TRUE(m->defaultClip);
    go->SetActive(true);
    Frames(1);
    EXPECT_TRUE(Src()->loop);
    // With the frame above this makes 46 frames, 0.767 s of the 1.5 s fade; the next 46 bring it
    // to 1.533 s.
    Frames(45);
    EXPECT_LT(Src()->volume(), 0.5f) << "the default track fades in over 1.5 s";
    Frames(46);
    EXPECT_FLOAT_EQ(Src()->volume(), 0.5f);

    MusicManager::Pause();
    EXPECT_TRUE(Src()->isPaused());
    const float at = Src()->time();
    // The volume drops to 0 first and then climbs over 0.5 s; 31 frames are 0.517 s, just past the
    // end.
    MusicManager::UnPause(0.5f);
    EXPECT_FLOAT_EQ(Src()->volume(), 0);
    Frames(31);
    EXPECT_FLOAT_EQ(Src()->volume(), 0.5f);
    EXPECT_GT(Src()->time(), at) << "resumed where it was";

    MusicManager::SetPitch(2, 0.5f);
    Frames(31);
    EXPECT_FLOAT_EQ(Src()->pitch(), 2);
    MusicManager::FadeOut(0.25f);
    Frames(16);
    EXPECT_FLOAT_EQ(Src()->volume(), 0);
    EXPECT_TRUE(MusicManager::IsPlaying()) << "a fade-out keeps the track going";

    MusicManager::Play("Musics/Bgm_Menu", 0.25f, true);  // playing: nothing
    // The fade-out left the source silent and the Play above changed nothing, so the volume is
    // raised by hand to give Stop something to fade.
    Src()->setVolume(0.5f);
    MusicManager::Stop(0.5f, true);
    Frames(15);
    // The pitch takes the volume's value rather than a share of its own, although SetPitch had
    // brought it to 2.
    EXPECT_FLOAT_EQ(Src()->pitch(), Src()->volume()) << "the pitch follows the volume down";
    Frames(20);
    EXPECT_FALSE(MusicManager::IsPlaying());
    EXPECT_FLOAT_EQ(Src()->pitch(), 1);
}

}  // namespace
