// Content loading around the stage scene, without a level: which scene is loaded or unloaded, the bar, a
// stage that cannot load, and a second load asked for while one runs.
#include <gtest/gtest.h>

#include "flow/GameCoreManager.h"
#include "flow/LoadGameContent.h"
#include "framework/GameStateManager.h"
#include "tests/game/GameTest.h"
#include "ui/UILoadGame.h"
#include "ui/UIToast.h"

namespace {
class LoadGameContentTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        SceneManager::RegisterScene("Game", [](Scene&) {
            GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
            GameObject::Create("GameCoreManager")->AddComponent<GameCoreManager>();
            GameObject::Create("LoadGameContent")->AddComponent<LoadGameContent>();
            GameObject* toast = GameObject::CreateUI("UIToast");
            toast->AddComponent<UIToast>()->message =
                GameObject::CreateUI("Message", toast->transform())->AddComponent<Text>();
        });
        SceneManager::RegisterScene("Stage 0", [](Scene&) { GameObject::Create("Stage0"); });
        SceneManager::RegisterScene("Arena", [](Scene&) { GameObject::Create("Arena"); });
        SceneManager::SetAsyncFrames(3);
        ASSERT_TRUE(SceneManager::LoadScene("Game"));
        Frames(1);
        GameStateManager::Load();
    }
    // Starts a load and steps until it calls back (or gives up).
    bool LoadAndWait(int maxFrames = 300) {
        done = 0;
        LoadGameContent::PrepairDataToPlay(0, [this] { ++done; });
        return Engine::StepUntil([this] { return done > 0 || !LoadGameContent::IsLoading(); }, maxFrames) &&
               done == 1;
    }
    int done = 0;
};
}  // namespace

TEST_F(LoadGameContentTest, TheFirstLoadAddsTheStageSceneAndMakesItActive) {
    ASSERT_TRUE(LoadAndWait());
    ASSERT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetSceneAt(1)->name(), "Stage 0");
    EXPECT_EQ(SceneManager::GetActiveScene(), SceneManager::GetSceneAt(1));
    EXPECT_GE(UILoadGame::currentProcess, 1.0f);
    EXPECT_TRUE(log.Contains("no level manager"));
    EXPECT_EQ(UIToast::instance->message->text(), "The level could not be loaded") << "the player is told";
    EXPECT_EQ(UIToast::toastType, ToastType::Error);
    // A second load keeps the stage: it is neither loaded again nor unloaded.
    int stageHandle = SceneManager::GetSceneAt(1)->handle();
    ASSERT_TRUE(LoadAndWait());
    ASSERT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetSceneAt(1)->handle(), stageHandle);
}

TEST_F(LoadGameContentTest, TheDesignersDefaultSceneReplacesTheNumberedStage) {
    GameCoreManager::instance->defaultScene = "Arena";
    ASSERT_TRUE(LoadAndWait());
    EXPECT_EQ(SceneManager::GetSceneAt(1)->name(), "Arena");
}

TEST_F(LoadGameContentTest, AStageThatCannotLoadGoesBackToMainWithoutCallingBack) {
    GameCoreManager::instance->defaultScene = "No such stage";
    EXPECT_FALSE(LoadAndWait());
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(LoadGameContent::IsLoading());
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Main);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be loaded"));
    // The loader is free for the next try.
    GameCoreManager::instance->defaultScene.clear();
    GameStateManager::Load();
    EXPECT_TRUE(LoadAndWait());
}

TEST_F(LoadGameContentTest, ASecondLoadWhileOneRunsIsRefusedSoTheStageIsLoadedOnce) {
    int first = 0, second = 0;
    LoadGameContent::PrepairDataToPlay(0, [&] { ++first; });
    Frames(2);
    LoadGameContent::PrepairDataToPlay(0, [&] { ++second; });
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "already loading"));
    ASSERT_TRUE(Engine::StepUntil([&] { return first == 1; }, 300));
    Frames(60);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(SceneManager::sceneCount(), 2) << "one stage scene, not two";
}

TEST_F(LoadGameContentTest, TheBarFillsOnlyWhileTheStateIsStillLoad) {
    // Set-up left Load early (as a missing level does): no more filling, but the callback still runs.
    LoadGameContent::PrepairDataToPlay(0, [this] { ++done; });
    ASSERT_TRUE(Engine::StepUntil([] { return UILoadGame::currentProcess >= 0.1f; }, 30));
    GameStateManager::Main(true);
    ASSERT_TRUE(Engine::StepUntil([this] { return done == 1; }, 300));
    EXPECT_LT(UILoadGame::currentProcess, 0.2f);
}
