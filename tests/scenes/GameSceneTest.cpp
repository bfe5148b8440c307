// The game scene as the program builds it: the boot from an empty data folder, a level loaded, played and
// left, the lead-in to a lost fight, and the screens that follow the states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "flow/GameCoreManager.h"
#include "flow/LoadGameContent.h"
#include "framework/EventDispatcher.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/ObjectPool.h"
#include "game/data/DataManager.h"
#include "gameplay/fighters/PlayerController.h"
#include "gameplay/hud/UIInGame.h"
#include "gameplay/hud/UIInfo.h"
#include "gameplay/level/IngameManager.h"
#include "gameplay/world/EffectManager.h"
#include "scenes/GameScene.h"
#include "services/DebugMode.h"
#include "services/FirebaseManager.h"
#include "services/GameStatisticsManager.h"
#include "services/LocalizedManager.h"
#include "services/MusicManager.h"
#include "services/QualityManager.h"
#include "services/SoundManager.h"
#include "tests/scenes/GameSceneFixture.h"
#include "ui/PopupMessage.h"
#include "ui/UIGameOver.h"
#include "ui/UILoadGame.h"
#include "ui/UIMainScreen.h"
#include "ui/UIPopupSkin.h"
#include "ui/UIRoleSelectScreen.h"
#include "ui/UIToast.h"

namespace {
// What is alive in the world at one moment.
struct Snapshot {
    size_t objects = 0;  // outside the pool: pools may grow as random drops first need a kind's copy
    size_t resting = 0;  // copies resting in the pool
    int spawned = 0;
    int tweens = 0;
    int routines = 0;
};

Snapshot Take() {
    Snapshot s;
    const Transform* pool = ObjectPool::instance() ? ObjectPool::instance()->transform() : nullptr;
    for (Transform* t : Object::FindObjectsOfType<Transform>(true)) {
        s.spawned += ObjectPool::IsSpawned(t->gameObject());
        // Inside a live copy only the copy itself counts: what a drop or a fighter holds depends on its
        // random kind.
        bool inPool = false, inCopy = false;
        for (const Transform* p = t->parent(); p && !inPool; p = p->parent()) {
            inPool = p == pool;
            inCopy = inCopy || ObjectPool::IsSpawned(p->gameObject());
        }
        if (inPool)
            ++s.resting;
        else if (!inCopy)
            ++s.objects;
    }
    s.tweens = Tweens::TotalActive();
    for (auto& r : engine::detail::World::Get().routines) s.routines += !r.expired();
    return s;
}

UIAnimStatus StatusOf(const Component* c) {
    UIAnim* a = c ? c->GetComponent<UIAnim>() : nullptr;
    return a ? a->status() : UIAnimStatus::IsHide;
}

bool Shown(const Component* c) { return StatusOf(c) == UIAnimStatus::IsShow; }

class GameSceneTest : public GameSceneFixture {
protected:
    GameUIManager* ui() const { return GameUIManager::instance.get(); }
    UIMainScreen* main() const { return ui()->mainScreen.get(); }
    UIInGame* inGame() const { return ui()->inGameScreen.get(); }
    UIInfo* info() const { return ui()->inforScreen.get(); }
    UIGameOver* result() const { return ui()->gameOverScreen.get(); }

    // The first start goes from Main on to the fight by itself: Ready and Play twice around the intro.
    void BootIntoFight() {
        ASSERT_TRUE(StepUntilState(GameState::Main));
        ASSERT_TRUE(Engine::StepUntil([this] { return CountChange("Ready --> Play") == 2; }, 60 * 20));
        Frames(30);
    }
};
}  // namespace

TEST_F(GameSceneTest, BootFromAnEmptyFolderReachesMainWithEveryManagerInPlace) {
    ASSERT_TRUE(StepUntilState(GameState::Main));
    auto changes = StateChanges();
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[0], "None --> Load");
    EXPECT_EQ(changes[1], "Load --> Main");

    EXPECT_TRUE(GameStateManager::instance);
    EXPECT_NE(EventDispatcher::Instance(), nullptr);
    EXPECT_NE(MainThreadDispatcher::instance(), nullptr);
    EXPECT_NE(DataManager::instance(), nullptr);
    EXPECT_TRUE(DataManager::IsLoaded());
    EXPECT_NE(FirebaseManager::instance(), nullptr);
    EXPECT_TRUE(MusicManager::instance);
    EXPECT_TRUE(SoundManager::instance);
    EXPECT_TRUE(LocalizedManager::instance);
    EXPECT_TRUE(GameStatisticsManager::instance);
    EXPECT_TRUE(QualityManager::instance);
    EXPECT_TRUE(EffectManager::instance);
    EXPECT_TRUE(UIToast::instance);
    EXPECT_TRUE(PopupMessage::instance);
    EXPECT_TRUE(UILoadGame::instance);
    EXPECT_TRUE(GameCoreManager::instance);
    EXPECT_TRUE(GameUIManager::instance);
    EXPECT_TRUE(LoadGameContent::instance);
    EXPECT_TRUE(IngameManager::instance);
    EXPECT_TRUE(PlayerController::instance);

    // Game scene, stage scene and the first level's map, the stage active.
    ASSERT_EQ(SceneManager::sceneCount(), 3);
    EXPECT_EQ(SceneManager::GetSceneAt(0)->name(), scenes::kGameScene);
    EXPECT_EQ(SceneManager::GetSceneAt(1)->name(), scenes::kStageScene);
    EXPECT_EQ(SceneManager::GetSceneAt(2)->name(), IngameManager::instance->loadedLevelSceneName);
    EXPECT_EQ(SceneManager::GetActiveScene(), SceneManager::GetSceneAt(1));
    EXPECT_GE(UILoadGame::currentProcess, 1.0f);
    EXPECT_GE(Played("Musics/Bgm_Menu"), 1);
    EXPECT_GE(Played("ReloadAug"), 1);

    // A fresh install: the install version is noted; the cover comes down once the wait has passed.
    ::UserData* user = DataManager::UserData();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->versionInstall(), DataManager::GameConfig()->bundleVersion);
    EXPECT_EQ(user->versionCurrent(), DataManager::GameConfig()->bundleVersion);
    EXPECT_TRUE(ui()->splashScreen->gameObject()->activeSelf()) << "the cover stays for the wait";
    ASSERT_TRUE(Engine::StepUntil(Booted, kBootFrames));
    Frames(30);
    EXPECT_FALSE(ui()->splashScreen->gameObject()->activeSelf());
    EXPECT_TRUE(log.Contains("loadGameIn: "));
    EXPECT_TRUE(log.Contains("DoFetchRemoteData_"));
    // The same lines reach the debug panel's own log, the configuration with them.
    auto inPanel = [](const std::string& what) {
        return std::any_of(DebugMode::events.begin(), DebugMode::events.end(),
                           [&](const std::string& line) { return line.find(what) != std::string::npos; });
    };
    EXPECT_TRUE(inPanel("loadGameIn: "));
    EXPECT_TRUE(inPanel("DoFetchRemoteData_"));
    EXPECT_TRUE(inPanel("\"bundleVersion\""));
}

TEST_F(GameSceneTest, TheFirstStartGoesOnToTheFightThroughReadyAndPlayTwice) {
    BootIntoFight();
    EXPECT_EQ(CountChange("Main --> Ready"), 1);
    EXPECT_EQ(CountChange("Play --> Ready"), 1) << "the intro's end asks for Ready again";
    EXPECT_EQ(DataManager::UserData()->totalPlay(), 1) << "still one fight, one play";
    EXPECT_FALSE(DataManager::IsFirstTime);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    EXPECT_TRUE(Shown(inGame()));
    EXPECT_TRUE(Shown(info()));
    EXPECT_FALSE(Shown(main()));
    EXPECT_FALSE(UILoadGame::instance->gameObject()->activeSelf());
    // The splash cover is down even though Main was left before its wait was over.
    ASSERT_TRUE(Engine::StepUntil(Booted, kBootFrames));
    Frames(30);
    EXPECT_FALSE(ui()->splashScreen->gameObject()->activeSelf());
}

TEST_F(GameSceneTest, ALevelLeftFromThePauseScreenComesBackToMainWithNothingLeftOfIt) {
    ASSERT_TRUE(StepUntilState(GameState::Main));
    Snapshot atFirstMain = Take();
    BootIntoFight();

    // Pause, leave, and frame by frame until Main: the old map goes before the next is built, never two at
    // once, and the bar only moves forward.
    auto leave = [&](int round) {
        Scene* oldMap = SceneManager::GetSceneAt(2);
        ASSERT_NE(oldMap, nullptr);
        std::string mapName = oldMap->name();
        const int oldHandle = oldMap->handle();  // the scene object itself goes with the unload
        auto oldLoaded = [oldHandle] {
            for (int i = 0; i < SceneManager::sceneCount(); ++i)
                if (SceneManager::GetSceneAt(i)->handle() == oldHandle) return true;
            return false;
        };
        std::vector<Handle<GameObject>> oldObjects;
        for (GameObject* root : oldMap->GetRootGameObjects()) oldObjects.emplace_back(root);
        ASSERT_FALSE(oldObjects.empty());

        ASSERT_TRUE(UI::Click(inGame()->pauseButton.get()));
        EXPECT_EQ(GameStateManager::CurrentState(), GameState::Pause);
        Frames(30);
        ASSERT_TRUE(UI::Click(inGame()->backButton.get()));
        EXPECT_EQ(GameStateManager::CurrentState(), GameState::Load);
        EXPECT_EQ(Time::timeScale(), 1.0f) << "the load runs at normal speed";

        float lastBar = UILoadGame::currentProcess;
        bool oldGone = false;
        int frames = 0;
        while (GameStateManager::CurrentState() == GameState::Load && frames++ < 60 * 20) {
            Frames(1);
            ASSERT_LE(SceneManager::sceneCount(), 3) << "round " << round << ", frame " << frames;
            if (!oldLoaded()) oldGone = true;
            if (SceneManager::sceneCount() == 3 && SceneManager::GetSceneAt(2)->handle() != oldHandle) {
                EXPECT_TRUE(oldGone) << "a map built over the old one";
            }
            EXPECT_GE(UILoadGame::currentProcess, lastBar);
            lastBar = UILoadGame::currentProcess;
        }
        ASSERT_EQ(GameStateManager::CurrentState(), GameState::Main);
        EXPECT_TRUE(oldGone);
        EXPECT_GE(UILoadGame::currentProcess, 1.0f);
        ASSERT_EQ(SceneManager::sceneCount(), 3);
        EXPECT_EQ(SceneManager::GetSceneAt(2)->name(), mapName) << "the player's level again";
        for (auto& h : oldObjects) EXPECT_FALSE(h) << "an object of the old map is still alive";
    };
    // From Main through the play button, the weapon choice and the intro into the fight.
    auto play = [&] {
        Frames(30);
        EXPECT_TRUE(Shown(main()));
        EXPECT_FALSE(Shown(inGame()));
        EXPECT_FALSE(Shown(info()));
        ASSERT_TRUE(UI::Click(main()->playBtn.get()));
        Frames(30);
        ASSERT_TRUE(UI::Click(main()->roleSelectPopup->nothankBtn.get()));
        ASSERT_TRUE(StepUntilState(GameState::Play, 60 * 10));
        Frames(60);
        EXPECT_TRUE(Shown(inGame()));
    };

    leave(1);
    Snapshot firstBack = Take();
    // Pools and pickups may grow once on the first rebuild; from then on nothing may pile up (below).
    EXPECT_EQ(firstBack.spawned, atFirstMain.spawned) << "pooled copies of the old level are still out";
    Frames(60);
    Snapshot settled = Take();
    play();
    leave(2);
    Frames(60);
    Snapshot again = Take();
    // A second round leaves exactly what the first one did: nothing piles up from level to level.
    EXPECT_EQ(again.objects, settled.objects);
    EXPECT_EQ(again.spawned, settled.spawned);
    EXPECT_EQ(again.tweens, settled.tweens);
    EXPECT_EQ(again.routines, settled.routines);
    EXPECT_EQ(CountChange("Pause --> Load"), 2);
    EXPECT_EQ(CountChange("Load --> Main"), 3);
    play();
}

TEST_F(GameSceneTest, WaitGameOverStopsTheMusicSlowsTimeAndLeadsToGameOverWithTheCrowd) {
    BootIntoFight();
    AudioRecorder::Clear();
    ASSERT_TRUE(MusicManager::IsPlaying());
    GameStateManager::WaitGameOver();
    Frames(1);
    EXPECT_FALSE(MusicManager::IsPlaying());
    int oohs = Played("sfx_crowd_oohs_01") + Played("sfx_crowd_oohs_02") + Played("sfx_crowd_oohs_03");
    EXPECT_EQ(oohs, 1);

    // Real-time samples of the slow motion: 1 for 0.25 s, down to 0.25 by 0.75 s, then 1 again.
    std::vector<float> scales;
    float start = Time::unscaledTime();
    while (Time::unscaledTime() - start < 1.0f && GameStateManager::CurrentState() == GameState::WaitGameOver) {
        Frames(1);
        scales.push_back(Time::timeScale());
    }
    ASSERT_GT(scales.size(), 40u);
    EXPECT_EQ(scales[10], 1.0f);
    float lowest = *std::min_element(scales.begin(), scales.end());
    EXPECT_NEAR(lowest, 0.25f, 0.03f);
    ASSERT_TRUE(StepUntilState(GameState::GameOver, 60 * 3));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Played("SFX_Lose"), 1);
    Frames(30);
    EXPECT_TRUE(Shown(result()));
    EXPECT_FALSE(Shown(inGame()));
    EXPECT_FALSE(Shown(info()));

    // The revive offer runs out, then trying again loads the level anew and returns to Main.
    ASSERT_TRUE(Engine::StepUntil([this] { return UI::Click(result()->restartButton.get()); }, 60 * 20));
    ASSERT_TRUE(StepUntilState(GameState::Main, 60 * 20));
    Frames(30);
    EXPECT_TRUE(Shown(main()));
    EXPECT_FALSE(Shown(result()));
}

TEST_F(GameSceneTest, TheSlowMotionNeitherUndoesAPauseNorOutlivesTheLevel) {
    BootIntoFight();
    // A revive asked within the second: no GameOver, and time comes back to normal.
    GameStateManager::WaitGameOver();
    Engine::StepSeconds(0.5f);
    GameStateManager::Revice(false);
    Engine::StepSeconds(1.5f);
    EXPECT_NE(GameStateManager::CurrentState(), GameState::GameOver);
    EXPECT_EQ(CountChange("WaitGameOver --> GameOver"), 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    ASSERT_TRUE(StepUntilState(GameState::Play, 60 * 3));

    // Paused inside the slow motion: the pause holds, and the resume is at normal speed.
    GameStateManager::WaitGameOver();
    Engine::StepSeconds(0.4f);
    GameStateManager::Pause();
    Engine::StepSeconds(1.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Pause);
    GameStateManager::Play();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    ASSERT_TRUE(StepUntilState(GameState::GameOver, 60 * 3)) << "the lost fight still ends after the resume";
    EXPECT_EQ(CountChange("Play --> GameOver"), 1);

    // Left inside the slow motion: the load is not slowed down on the way.
    Frames(30);
    GameStateManager::Main(true);
    GameStateManager::Ready(false);
    ASSERT_TRUE(StepUntilState(GameState::Play, 60 * 3));
    GameStateManager::WaitGameOver();
    Engine::StepSeconds(0.3f);
    GameStateManager::Load();
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        ASSERT_EQ(Time::timeScale(), 1.0f) << "frame " << i;
    }
    EXPECT_EQ(CountChange("WaitGameOver --> GameOver"), 0) << "no late GameOver into the next level";
}

TEST_F(GameSceneTest, AWonFightCheersShowsTheResultAndLeadsToTheNextLevel) {
    BootIntoFight();
    AudioRecorder::Clear();
    GameStateManager::WaitComplete();
    int cheers = Played("sfx_crowd_applause_01") + Played("sfx_crowd_applause_02") + Played("sfx_crowd_applause_03");
    EXPECT_EQ(cheers, 1);
    Frames(1);
    EXPECT_FALSE(MusicManager::IsPlaying());
    ASSERT_TRUE(StepUntilState(GameState::Complete, 60 * 3));
    EXPECT_EQ(Played("SFX_Win"), 1);
    Frames(30);
    EXPECT_TRUE(Shown(result()));
    // A second Complete does not show the screen again.
    GameStateManager::Complete();
    EXPECT_EQ(Played("SFX_Win"), 1);
    // The coins are claimed before the next level.
    ASSERT_TRUE(Engine::StepUntil([this] { return UI::Click(result()->btnClaim.get()); }, 60 * 5));
    ASSERT_TRUE(Engine::StepUntil([this] { return UI::Click(result()->nextButton.get()); }, 60 * 5));
    // The screen goes first, then the next level is asked for.
    ASSERT_TRUE(Engine::StepUntil([this] { return CountChange("Complete --> Next") == 1; }, 60));
    EXPECT_EQ(CountChange("Complete --> Next"), 1);
    EXPECT_EQ(CountChange("Next --> Load"), 1);
    ASSERT_TRUE(StepUntilState(GameState::Main, 60 * 20));
}

TEST_F(GameSceneTest, ReadyWaitsForAFullBarBeforeItShowsTheMissionPanel) {
    BootIntoFight();
    GameStateManager::Main(true);
    Frames(30);
    ASSERT_TRUE(Shown(main()));
    ASSERT_FALSE(Shown(info()));
    UILoadGame::Process(0, 1, 0.5f, "");
    GameStateManager::Ready(true);  // a revive: no intro, the panel just shows
    Frames(15);  // one step at once, one per frame
    EXPECT_LT(UILoadGame::currentProcess, 1.0f);
    EXPECT_FALSE(Shown(info()));
    Frames(1);  // the 17th step fills it
    EXPECT_GE(UILoadGame::currentProcess, 1.0f);
    Frames(30);
    EXPECT_TRUE(Shown(info()));
    EXPECT_FALSE(info()->introRunning());
    EXPECT_FALSE(Shown(main()));

    // Main again while the bar fills: the late step shows nothing.
    GameStateManager::Main(true);
    Frames(30);
    UILoadGame::Process(0, 1, 0.5f, "");
    GameStateManager::Ready(true);
    GameStateManager::Main(true);
    Frames(60);
    EXPECT_TRUE(Shown(main()));
    EXPECT_FALSE(Shown(info()));
}

TEST_F(GameSceneTest, TheShopReplacesTheMainScreenAndItsBackButtonReturns) {
    ASSERT_TRUE(StepUntilState(GameState::Main));
    DataManager::IsFirstTime = false;  // stay on the main screen
    Frames(30);
    ASSERT_TRUE(Shown(main()));
    // Nothing under the splash cover can be pressed; it goes once the boot has waited its time.
    ASSERT_TRUE(Engine::StepUntil([] {
        UIAnim* cover = GameUIManager::instance ? GameUIManager::instance->splashScreen.get() : nullptr;
        return !cover || !cover->gameObject()->activeInHierarchy();
    }, 60 * 10));
    ASSERT_TRUE(UI::Click(main()->skinBtn.get()));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Shop);
    Frames(30);
    EXPECT_FALSE(Shown(main()));
    EXPECT_TRUE(Shown(ui()->shopScreen.get()));
    ASSERT_TRUE(UI::Click(ui()->shopScreen->btnBack.get()));
    Frames(30);
    EXPECT_TRUE(Shown(main()));
    EXPECT_FALSE(Shown(ui()->shopScreen.get()));
}
