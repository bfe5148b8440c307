// Sound effects: the cache, the pool and its temporary overflow, the volume with its controls and preview,
// the shot names, the own-clip player, the vibration switch, and the shipped clip manifest.
#include <set>

#include "engine/audio/Audio.h"
#include "engine/device/Handheld.h"
#include "engine/storage/Files.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "services/SoundConstant.h"
#include "services/SoundManager.h"
#include "services/UIVibrate.h"
#include "tests/game/GameTest.h"

namespace {

// Provides a manager with two clips of known length, so that tests can count frames against them.
// The pool, the clip cache and the instance are static, which lets the helpers look at them
// without being handed a manager.
class SoundTest : public GameTest {
protected:
    // The clips are registered first so that loading at start finds them. The object stays
    // inactive while the fields are set, because the start reads them: pool becomes the number of
    // sources made when loadAll is true. The frame at the end lets that start run before the
    // caller looks.
    SoundManager* MakeManager(bool loadAll = true, int pool = 10) {
        AudioClips::Register("Sounds/TestA", 0.5f);
        AudioClips::Register("Sounds/TestB", 1.0f);
        GameObject* go = GameObject::Create("SoundManager");
        go->SetActive(false);
        auto* m = go->AddComponent<SoundManager>();
        m->loadAllSoundsAtStart = loadAll;
        m->soundObjTempList = pool;
        go->SetActive(true);
        Frames(1);
        return m;
    }
    // Counts pool sources only; a temporary source is not in the list and has to be looked up with
    // Temp.
    static int Playing() {
        int n = 0;
        for (auto& o : SoundManager::soundObjList) n += o.aSource->isPlaying() ? 1 : 0;
        return n;
    }
    // Temporary sources are direct children of the manager, named after their clip. Returns null
    // once the source is gone.
    static GameObject* Temp(const std::string& name) {
        Transform* t = SoundManager::instance->transform();
        for (int i = 0; i < t->childCount(); ++i)
            if (t->GetChild(i)->gameObject()->name == name) return t->GetChild(i)->gameObject();
        return nullptr;
    }
};

TEST_F(SoundTest, APoolOfTenTakesTenSoundsAndATemporarySourceTheEleventh) {
    MakeManager();
    ASSERT_EQ(SoundManager::soundObjList.size(), 10u);
    EXPECT_EQ(SoundManager::soundObjList[0].gameObject->name, "SoundObj");
    // TestB lasts 1 s and no frame passes between the calls, so the first ten sounds still hold
    // every pool source when the eleventh asks for one.
    for (int i = 0; i < 11; ++i) SoundManager::Play("TestB");
    EXPECT_EQ(Playing(), 10);
    GameObject* temp = Temp("TempAudio - TestB");
    ASSERT_TRUE(temp);
    Time::setTimeScale(0);  // it goes once the clip has played, paused or not
    // 50 frames are 0.83 s, short of the 1 s clip; 15 more make 1.08 s, just past its end.
    Frames(50);
    EXPECT_TRUE(temp->IsAlive());
    Frames(15);
    // Looked up again by name, as the earlier pointer must not be used once the object is
    // destroyed.
    EXPECT_FALSE(Temp("TempAudio - TestB"));
    EXPECT_EQ(Playing(), 0);
    Time::setTimeScale(1);
}

TEST_F(SoundTest, AnIdleSourceThatHoldsTheClipIsPreferred) {
    MakeManager();
    SoundManager::Play("TestA");
    SoundManager::Play("TestB");
    Frames(40);  // TestA (0.5 s) is done, TestB still plays
    // Source 0 played TestA first and still holds it, so it should take the clip again while
    // source 1 goes on with TestB, which makes two playing.
    SoundManager::Play("TestA");
    EXPECT_TRUE(SoundManager::soundObjList[0].aSource->isPlaying());
    EXPECT_EQ(Playing(), 2);
}

TEST_F(SoundTest, ClipsAreCachedAndUnknownNamesWarnEveryTime) {
    MakeManager(false);
    EXPECT_TRUE(SoundManager::soundObjList.empty()) << "no pool without loading at start";
    // The fixture does not register this clip: it is found among the shipped ones on first use and
    // then kept under its bare name, without the folder.
    SoundManager::Play("Jump");
    EXPECT_EQ(SoundManager::allSounds.count("Jump"), 1u);
    EXPECT_TRUE(Temp("TempAudio - Jump")) << "without a pool every sound is temporary";
    // A failed lookup is not remembered, so two calls give two warnings and leave no entry in the
    // cache.
    for (int i = 0; i < 2; ++i) SoundManager::Play("NoSuchSound");
    EXPECT_EQ(log.Count("[SoundManager]  There is no sound file with the name [NoSuchSound] in any of the "
                        "Resources folders.\n Check that the spelling of the fileName (without the extension) is "
                        "correct or if the file exists in under a Resources folder"),
              2);
    EXPECT_EQ(SoundManager::allSounds.count("NoSuchSound"), 0u);
    // Joined to the sound folder, this path would lead to a music clip that does exist, so the
    // name has to be refused rather than merely not found.
    SoundManager::Play("../Musics/Bgm_Menu");
    EXPECT_EQ(SoundManager::allSounds.count("../Musics/Bgm_Menu"), 0u) << "no way out of the sound folder";
    // Weapons without a shot sound give an empty name, so Play has to accept one.
    SoundManager::Play("");
    SoundManager::LoadAllSounds("NoFolder");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LoadAllSounds] NoFolder is not correct!?"));
    // The cache already holds Jump here. Loading the folder twice on top of it must end with
    // exactly one entry for each clip.
    const size_t before = SoundManager::allSounds.size();
    SoundManager::LoadAllSounds();
    SoundManager::LoadAllSounds();
    EXPECT_GT(SoundManager::allSounds.size(), before);
    EXPECT_EQ(SoundManager::allSounds.size(), AudioClips::FindAll("Sounds").size()) << "no duplicates";
}

TEST_F(SoundTest, AtVolumeZeroNothingPlays) {
    // Saved before the manager is made, because the volume is restored at its start.
    Prefs::SetFloat("SoundManager", 0);
    MakeManager();
    EXPECT_FLOAT_EQ(SoundManager::Volume(), 0);
    // Loading at start has filled the cache. Emptied here, it would show an entry again if Play
    // looked up the clip before checking the volume.
    SoundManager::allSounds.clear();
    SoundManager::Play("TestA");
    EXPECT_TRUE(SoundManager::allSounds.empty()) << "not even loaded";
    EXPECT_EQ(Playing(), 0);
    GameObject* go = GameObject::Create("Fx");
    auto* src = go->AddComponent<AudioSource>();
    // Keeps the source from starting by itself, so that isPlaying reports only what SoundFX did.
    src->playOnAwake = false;
    src->clip = AudioClips::Find("Sounds/TestA");
    auto* fx = go->AddComponent<SoundFX>();
    fx->Play();
    EXPECT_FALSE(src->isPlaying());
    SoundManager::Play("NoSuchSound");
    EXPECT_EQ(log.Count("NoSuchSound"), 0) << "a silent manager does not look";
}

TEST_F(SoundTest, SoundFXPlaysItsClipOnceAtTheVolume) {
    MakeManager();
    SoundManager::SetVolume(0.4f);
    GameObject* go = GameObject::Create("Fx");
    auto* src = go->AddComponent<AudioSource>();
    src->playOnAwake = false;
    src->clip = AudioClips::Find("Sounds/TestB");
    auto* fx = go->AddComponent<SoundFX>();
    fx->Play();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->volume(), 0.4f);
    // Ten frames put the 1 s clip at about 0.17 s; a restart would send the time back to 0.
    Frames(10);
    const float t = src->time();
    fx->Play();
    EXPECT_FLOAT_EQ(src->time(), t) << "not restarted while playing";
}

TEST_F(SoundTest, TheVolumeIsSavedRestoredAndPreviewed) {
    GameObject* sliderObject = GameObject::CreateUI("SoundSlider");
    auto* slider = sliderObject->AddComponent<Slider>();
    Prefs::SetFloat("SoundManager", 0.6f);
    AudioClips::Register("Sounds/Preview", 0.3f);
    GameObject* go = GameObject::Create("SoundManager");
    // The source, clip and slider must be in place before the manager wakes, hence the inactive
    // object.
    go->SetActive(false);
    auto* src = go->AddComponent<AudioSource>();
    src->playOnAwake = false;
    auto* m = go->AddComponent<SoundManager>();
    m->audioSource = src;
    m->defaultClip = AudioClips::Find("Sounds/Preview");
    m->soundSlider = slider;
    go->SetActive(true);
    Frames(1);
    EXPECT_FLOAT_EQ(SoundManager::Volume(), 0.6f);
    EXPECT_FLOAT_EQ(slider->maxValue(), 1);
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
    EXPECT_EQ(src->clip, m->defaultClip);
    // The start moves the slider to the saved 0.6, and that must not set off the preview; only a
    // later change does.
    EXPECT_FALSE(src->isPlaying());
    slider->SetValue(0.3f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("SoundManager"), 0.3f);
    EXPECT_TRUE(src->isPlaying()) << "the preview";
    EXPECT_FLOAT_EQ(src->volume(), 0.3f);
}

TEST_F(SoundTest, AToggleSwitchesBetweenFullAndSilent) {
    GameObject* go = GameObject::Create("SoundManager");
    go->SetActive(false);
    auto* m = go->AddComponent<SoundManager>();
    auto* toggle = GameObject::CreateUI("SoundToggle")->AddComponent<Toggle>();
    m->soundToogle = toggle;
    go->SetActive(true);
    Frames(1);
    // With nothing saved the volume starts at full, which the toggle shows as on.
    EXPECT_TRUE(toggle->isOn());
    toggle->SetIsOn(false);
    EXPECT_FLOAT_EQ(SoundManager::Volume(), 0);
    toggle->SetIsOn(true);
    EXPECT_FLOAT_EQ(SoundManager::Volume(), 1);
    Engine::Reset();
    // MakeManager assigns neither a slider nor a toggle, which is what the warning reports.
    MakeManager();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[SoundManager] volumeSlider or soundToggle NOT FOUND!"));
}

TEST_F(SoundTest, ShotNamesByWeapon) {
    // Each row gives the name for the player's own shot, then the one for anybody else's. Grenade,
    // RPG and Melee have no shot sound and give an empty name.
    const std::tuple<WeaponType, const char*, const char*> table[] = {
        {WeaponType::Shotgun, "Shotgun_Shoot", "Shotgun_Shoot_Team"},
        {WeaponType::Rifle, "AK_Shoot", "AK_Shoot_Team"},
        {WeaponType::Pistol, "Pistol_Shoot", "Pistol_Shoot_Team"},
        {WeaponType::Sniper, "Sniper_Shoot", "Sniper_Shoot_Team"},
        {WeaponType::Gatling, "Gatling_Shoot", "Gatling_Shoot_Team"},
        {WeaponType::Grenade, "", ""}, {WeaponType::RPG, "", ""}, {WeaponType::Melee, "", ""},
    };
    for (auto [type, player, team] : table) {
        EXPECT_EQ(SoundConstant::GunFireSound(type, true), player);
        EXPECT_EQ(SoundConstant::GunFireSound(type, false), team);
    }
    MakeManager();
    SoundManager::Play(SoundConstant::GunFireSound(WeaponType::RPG, true));
    EXPECT_EQ(Playing(), 0);
}

TEST_F(SoundTest, TheVibrationSwitch) {
    UIVibrate::Vibrate();
    EXPECT_EQ(Handheld::vibrateCount(), 0) << "no switch";
    Prefs::SetInt("Vibrate", 1);
    GameObject* go = GameObject::CreateUI("Vibrate");
    // The scene says off and the saved value says on, so finding it on proves that the saved value
    // won.
    go->AddComponent<Toggle>()->SetIsOn(false);
    auto* v = go->AddComponent<UIVibrate>();
    EXPECT_TRUE(v->isOn()) << "restored when created";
    Frames(1);
    EXPECT_EQ(Handheld::vibrateCount(), 0) << "restoring does not buzz";
    // Another toggle widget created later does not decide the vibration.
    GameObject* other = GameObject::CreateUI("Other");
    other->AddComponent<Toggle>()->SetIsOn(false);
    other->AddComponent<UIToggle>();
    UIVibrate::Vibrate();
    EXPECT_EQ(Handheld::vibrateCount(), 1);
    // Neither switching off nor a call while off may buzz, so the count stays at 1.
    v->SetIsOn(false);
    UIVibrate::Vibrate();
    EXPECT_EQ(Handheld::vibrateCount(), 1);
    v->SetIsOn(true);
    EXPECT_EQ(Handheld::vibrateCount(), 2) << "turning it on buzzes once";
    EXPECT_EQ(Prefs::GetInt("Vibrate"), 1);
}

// Play only warns about a missing clip, so this list is what makes a gap in the manifest fail. A
// name the game starts to play must be added here by hand.
TEST_F(SoundTest, TheManifestShipsEveryNameTheGamePlays) {
    MakeManager(false);
    std::vector<std::string> names = {"sfx_click", "Jump", "Runebook Roar", "NextBoss Roar", "PrismBlue_Roar",
                                      "doublekill", "triplekill", "quadkill", "rampage", "doublerampage",
                                      "triplerampage", "Pick_up_Item", "Pick_up_weapon", "ReloadAkm", "ReloadAug",
                                      "SFX_Lose", "SFX_Win", "sfx_score_loop", "sfx_score_stop", "sfx_unlock"};
    for (const char* w : {"Shotgun", "AK", "Pistol", "Sniper", "Gatling"}) names.push_back(std::string(w) + "_Reload");
    // Only the five weapons with a shot sound are listed; the others would add an empty name and
    // fail the lookup.
    for (auto type : {WeaponType::Shotgun, WeaponType::Rifle, WeaponType::Pistol, WeaponType::Sniper,
                      WeaponType::Gatling})
        for (bool player : {true, false}) names.push_back(SoundConstant::GunFireSound(type, player));
    for (int i = 1; i <= 4; ++i) names.push_back("Footstep0" + std::to_string(i));
    for (int i = 1; i <= 3; ++i) {  // the crowd's "1 to 3" includes 3
        names.push_back("sfx_crowd_oohs_0" + std::to_string(i));
        names.push_back("sfx_crowd_applause_0" + std::to_string(i));
    }
    for (auto& n : names) {
        AudioClipPtr clip = AudioClips::Find("Sounds/" + n);
        // Stops the test here, since the next line reads through the clip.
        ASSERT_TRUE(clip) << n;
        EXPECT_GT(clip->length(), 0) << n;
    }
    for (const char* m : {"Musics/Bgm_Menu", "Musics/Bgm_Gameplay_4", "Musics/Bgm_Gameplay_5"})
        EXPECT_TRUE(AudioClips::Find(m)) << m;
}

}  // namespace
