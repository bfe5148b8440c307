/*
 * Runs the scripted player from the first scene to the main state with the consent popup waiting
 * for a real answer. It checks that mediation stays idle until the player taps Allow, and that the
 * tap is the only one the popup gets.
 */
#include <gtest/gtest.h>

#include "app/AutoPlayer.h"
#include "engine/sdk/Sdk.h"
#include "framework/UIAnim.h"
#include "framework/GameStateManager.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"
#include "services/UIGDPRConsent.h"
#include "tests/game/GameTest.h"

namespace {

class AutoPlayerStartupTest : public GameTest {
protected:
    // The attended switch is global, so it is put back for the tests that run after this one.
    void TearDown() override {
        scenes::SetAttended(false);
        GameTest::TearDown();
    }
    // Searches inactive objects too, because the popup may be hidden once answered. Gives null if
    // the popup, the child or its Button is absent.
    static Button* ConsentButton(const char* name) {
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
    // The player has to outlive the change of scene on the way to the main state.
    Object::DontDestroyOnLoad(player);
    player->AddComponent<AutoPlayer>()->Seed(1);

    // Nothing of the ads starts before the answer, and the popup takes the first tap.
    ASSERT_TRUE(Engine::StepUntil(
        [] {
            // The popup may not exist yet in the first frames, and its buttons count as ready only
            // when its opening animation has finished.
            auto* consent = Object::FindObjectOfType<UIGDPRConsent>(true);
            return consent && consent->_animation && consent->_animation->status() == UIAnimStatus::IsShow;
        },
        60 * 40));
    EXPECT_FALSE(sdk::MediationSim().initialized());
    EXPECT_EQ(sdk::MediationSim().loadCount(sdk::MedAdUnit::RewardedVideo), 0);
    EXPECT_EQ(sdk::MediationSim().loadCount(sdk::MedAdUnit::Interstitial), 0);
    ASSERT_TRUE(Engine::StepUntil([] { return DataManager::UserData()->didShownGDPRConsent; }, 60 * 10));
    EXPECT_EQ(log.Count("[AutoPlayer] taps Allow"), 1);

    ASSERT_TRUE(Engine::StepUntil([] { return GameStateManager::CurrentState() == GameState::Main; }, 60 * 40));
    EXPECT_TRUE(sdk::MediationSim().initialized());
    Button* allow = ConsentButton("Allow");
    Button* refuse = ConsentButton("WontAllow");
    // Both pointers are read below, so a missing button must end the test here.
    ASSERT_TRUE(allow && refuse);
    EXPECT_EQ(allow->pressCount(), 1);
    EXPECT_EQ(refuse->pressCount(), 0);
    EXPECT_TRUE(DataManager::UserData()->didShownGDPRConsent);
    EXPECT_FALSE(log.Contains("no one to answer"));
}

}  // namespace
