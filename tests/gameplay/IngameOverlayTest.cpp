/*
 * Drives the fight's overlay and its aim and reload icons through bus events and game state
 * changes, then reads the resulting widgets. The fixture builds both screens on the canvas of
 * HudTest and records the requests to open a box, so a test can count what the overlay sends back.
 * Timed behaviour is stepped in frames, 60 to the second, which makes ring progress and the
 * advertisement period exact enough to bracket. Most widgets change inside the post or state call
 * itself, so they are checked without running a frame.
 */
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "game/data/InteractWeaponItemDatum.h"
#include "gameplay/hud/UIIngameOverlay.h"
#include "gameplay/hud/UIIngame_CanvasOverlay.h"
#include "scenes/prefabs/HudPrefabs.h"
#include "tests/gameplay/HudFixture.h"

namespace {
class IngameOverlayTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // The stick has to exist before the canvas overlay is built, because it is handed to that
        // overlay, which switches it on and off with the game state.
        GameObject* stick = GameObject::CreateUI("Joystick", canvas);
        stick->AddComponent<Image>();
        joystick = stick->AddComponent<Joystick>();
        overlay = prefabs::CreateIngameOverlay(canvas);
        icons = prefabs::CreateCanvasOverlay(canvas, joystick);
        Record(EventID::OnTryOpenBox);
        Frames(1);
    }
    bool Ring() const { return overlay->workGroup->activeSelf(); }
    float Fill() const { return overlay->processImg->fillAmount(); }

    Joystick* joystick = nullptr;
    UIIngameOverlay* overlay = nullptr;
    UIIngame_CanvasOverlay* icons = nullptr;
};
}  // namespace

// Pistol and Rifle share akColor, while the other three types have colours of their own.
TEST_F(IngameOverlayTest, TheAimTakesTheColourOfTheWeapon) {
    // Set before the table is built, since the table copies the colours; a later change would
    // leave the expected values stale.
    overlay->akColor = Color(0.1f, 0.1f, 0.1f, 1);
    const std::pair<WeaponType, Color> cases[] = {
        {WeaponType::Shotgun, overlay->shotgunColor}, {WeaponType::Sniper, overlay->sniperColor},
        {WeaponType::Gatling, overlay->gatlingColor}, {WeaponType::Pistol, overlay->akColor},
        {WeaponType::Rifle, overlay->akColor},
    };
    for (const auto& [type, color] : cases) {
        InteractWeaponItemDatum d;
        d.wpType = type;
        Post(EventID::OnWeaponChange, d);
        EXPECT_EQ(overlay->aimImg->color, color) << EnumName(type);
    }
}

// The alert needs both a count above zero and a running fight, so the test varies one while
// holding the other.
TEST_F(IngameOverlayTest, TheAlertScreenShowsOnlyInTheFight) {
    GameObject* alert = overlay->alertScreen.get();
    GameStateManager::Play();
    EXPECT_TRUE(overlay->weaponViewPopup->activeSelf());
    Post(EventID::OnEmemyNearAlert, 2);
    EXPECT_TRUE(alert->activeSelf());
    Post(EventID::OnEmemyNearAlert, 0);
    EXPECT_FALSE(alert->activeSelf());
    GameStateManager::Pause();
    EXPECT_FALSE(overlay->weaponViewPopup->activeSelf());
    Post(EventID::OnEmemyNearAlert, 3);
    EXPECT_FALSE(alert->activeSelf()) << "no alert over the pause screen";
    GameStateManager::Play();
    Post(EventID::OnEmemyNearAlert, 1);
    EXPECT_TRUE(alert->activeSelf());
    GameStateManager::WaitGameOver();
    EXPECT_FALSE(alert->activeSelf());
    // Leaving the fight hides the screen but keeps the last count that was posted.
    EXPECT_EQ(overlay->enemyAlertCount, 1);
}

// The ring fills in about 60 frames: 30 frames give 0.5. On the second approach 30 + 25 = 55
// frames are still too few, and ten more cross the end and send the single request.
TEST_F(IngameOverlayTest, StandingByABoxFillsTheRingAndThenAsksToOpenItOnce) {
    Post(EventID::OnOpenAbleBoxInTouch, true);
    EXPECT_TRUE(Ring());
    Frames(30);
    EXPECT_NEAR(Fill(), 0.5f, 0.05f);
    Post(EventID::OnOpenAbleBoxInTouch, false);  // walked away early
    EXPECT_FALSE(Ring());
    // Longer than a whole fill, so a count that went on behind the hidden ring would show up as a
    // request.
    Frames(90);
    EXPECT_EQ(Posts(EventID::OnTryOpenBox), 0);

    Post(EventID::OnOpenAbleBoxInTouch, true);  // back: from the start
    EXPECT_LT(Fill(), 0.05f);
    Frames(30);
    // A repeated true must not reset the fill, or a box announced again while in reach would never
    // open.
    Post(EventID::OnOpenAbleBoxInTouch, true);  // still in reach: the ring goes on
    EXPECT_NEAR(Fill(), 0.5f, 0.05f);
    Frames(25);
    EXPECT_EQ(Posts(EventID::OnTryOpenBox), 0);
    Frames(10);
    EXPECT_EQ(Posts(EventID::OnTryOpenBox), 1);
    EXPECT_FALSE(Ring());
    Frames(120);
    EXPECT_EQ(Posts(EventID::OnTryOpenBox), 1);
}

// With a period of 40 s, 100 s of play hold two requests, near 40 and 80 s. The third falls due
// near 120 s, during the 50 s pause, and is held back until play resumes.
TEST_F(IngameOverlayTest, TheInterstitialTimerAsksEveryCappingPeriodOfPlayOnly) {
    std::vector<float> asked;
    std::string request;
    AdsManager::SetInterstitialNetwork([&](const std::string& placement, const std::string& item, bool force) {
        asked.push_back(Time::time());
        request = placement + "/" + item + (force ? "/forced" : "");
        return AdEvent::ShowNotTime;  // refused: the count still starts again
    });
    // Read before Ready, because Ready starts the count that the first request is measured from.
    const float start = Time::time();
    GameStateManager::Ready();
    GameStateManager::Play();
    Frames(60 * 100);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(request, "Ingame_Inter_Ads/default");
    EXPECT_NEAR(asked[0] - start, 40, 1.1f);
    EXPECT_NEAR(asked[1] - asked[0], 40, 1.1f);

    GameStateManager::Pause();
    Frames(60 * 50);
    EXPECT_EQ(asked.size(), 2u) << "no request over the pause screen";
    GameStateManager::Play();
    Frames(60 * 2);
    EXPECT_EQ(asked.size(), 3u) << "the pause did not stop the count";

    GameStateManager::GameOver();
    EXPECT_FALSE(overlay->adTimerRunning());
    GameStateManager::Play();
    // Long enough for two more periods, so an unchanged total shows that Play alone does not
    // restart a count ended by GameOver.
    Frames(60 * 100);
    EXPECT_EQ(asked.size(), 3u) << "a new count starts only with the next Ready";
}

TEST_F(IngameOverlayTest, TheJoystickAndAimIconsWorkOnlyInTheFight) {
    EXPECT_FALSE(joystick->enabled());
    EXPECT_FALSE(icons->aimIcon->activeSelf());
    EXPECT_FALSE(icons->reloadWpIcon->activeSelf());
    GameStateManager::Play();
    EXPECT_TRUE(joystick->enabled());
    EXPECT_TRUE(icons->aimIcon->activeSelf());
    // The payload false puts the reload icon in place of the aim icon; the two are not shown
    // together.
    Post(EventID::OnReloadWeapon, false);
    EXPECT_TRUE(icons->reloadWpIcon->activeSelf());
    EXPECT_FALSE(icons->aimIcon->activeSelf());
    GameStateManager::Pause();
    EXPECT_FALSE(joystick->enabled());
    EXPECT_FALSE(icons->reloadWpIcon->activeSelf());
    Post(EventID::OnReloadWeapon, true);
    EXPECT_FALSE(icons->aimIcon->activeSelf()) << "ignored outside the fight";
    // Hides the whole object, not just the component, so Play has to restore both the active
    // object and the enabled stick.
    joystick->gameObject()->SetActive(false);  // as the input manager hides it on a pause
    GameStateManager::Play();
    EXPECT_TRUE(joystick->gameObject()->activeSelf());
    EXPECT_TRUE(joystick->enabled());
}
