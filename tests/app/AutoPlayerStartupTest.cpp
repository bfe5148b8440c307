/*
 * Plays the start of the game from its first scene to the Main state with an AutoPlayer present,
 * and checks that the consent popup was answered by one press on Allow and not by the path that
 * logs "no one to answer".
 */
#include <gtest/gtest.h>

#include "app/AutoPlayer.h"
#include "framework/GameStateManager.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"
#include "services/UIGDPRConsent.h"
#include "tests/game/GameTest.h"

namespace {

class AutoPlayerStartupTest : public GameTest {
protected:
    void TearDown() override {
        // Put the attended setting back, or later tests would wait for an answer too.
        scenes::SetAttended(false);
        GameTest::TearDown();
    }
    static Button* ConsentButton(const char* name) {
        // Passing true includes inactive objects, so the popup is found even after it has closed.
        auto* consent = Object::FindObjectOfType<UIGDPRConsent>(true);
        Transform* t = consent ? consent->transform()->Find(name) : nullptr;
        return t ? t->gameObject()->GetComponent<Button>() : nullptr;
    }
};

TEST_F(AutoPlayerStartupTest, TheScriptedPlayerWaitsOutTheSplashAndAcceptsTheConsentByTappingIt) {
    // The popup waits for an answer, as it does for a person.
    scenes::SetAttended(true);
    scenes::RegisterAll();
    ASSERT_TRUE(SceneManager::LoadScene(scenes::FirstScene()));
    GameObject* player = GameObject::Create("AutoPlayer");
    // The player has to survive the scene loads between the splash and Main.
    Object::DontDestroyOnLoad(player);
    player->AddComponent<AutoPlayer>()->Seed(1);

    // Gives up after 2400 steps, which is 40 s at 60 steps a second.
    ASSERT_TRUE(Engine::StepUntil([] { return GameStateManager::CurrentState() == GameState::Main; }, 60 * 40));
    Button* allow = ConsentButton("Allow");
    Button* refuse = ConsentButton("WontAllow");
    ASSERT_TRUE(allow && refuse);
    EXPECT_EQ(allow->pressCount(), 1);
    EXPECT_EQ(refuse->pressCount(), 0);
    EXPECT_TRUE(DataManager::UserData()->didShownGDPRConsent);
    EXPECT_FALSE(log.Contains("no one to answer"));
}

}  // namespace
