#include <gtest/gtest.h>

#include "app/AutoPlayer.h"
#include "framework/GameStateManager.h"
#include "tests/game/GameTest.h"

namespace {

class AutoPlayerStallTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>()->Seed(1);
        Frames(1);
    }
};

TEST_F(AutoPlayerStallTest, AStateThatNeverChangesIsReportedAndEndsTheRun) {
    // A state change now and then keeps the run going, even with the game paused throughout.
    Time::setTimeScale(0);
    for (int i = 0; i < 4; ++i) {
        if (i % 2)
            GameStateManager::Main(true);
        else
            GameStateManager::Load();
        Engine::StepSeconds(AutoPlayer::kStallSeconds * 0.9f);
        ASSERT_FALSE(Application::quitRequested()) << i;
    }
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Main);
    EXPECT_FALSE(log.Contains("stalled"));

    // Then nothing changes: one line, the run asked to end with its own status.
    Engine::StepSeconds(AutoPlayer::kStallSeconds * 0.2f);
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_EQ(Application::exitCode(), AutoPlayer::kExitStalled);
    EXPECT_EQ(log.Count("[AutoPlayer] stalled: the state has been Main for"), 1);
    Engine::StepSeconds(5);
    EXPECT_EQ(log.Count("stalled"), 1);
}

}  // namespace
