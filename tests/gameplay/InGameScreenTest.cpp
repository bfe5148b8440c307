/*
 * Plays the in-game screen as a player would, by clicking its buttons, and checks the answers:
 * changes of the game state, posts on the bus and the status of the pause popup. The fixture
 * starts recording the button events, puts the game into Play and waits until the screen is fully
 * shown, so tests begin from a settled screen. The result of a click is evidence too: it is false
 * while the button cannot be reached. Showing and hiding take time, so a final status is read
 * after Settle, while the game state changes within the click.
 */
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "gameplay/hud/UIInGame.h"
#include "scenes/prefabs/HudPrefabs.h"
#include "tests/gameplay/HudFixture.h"

namespace {
class InGameScreenTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        screen = prefabs::CreateInGameScreen(canvas);
        screen->gameObject()->SetActive(true);
        // The screen is active for a frame before Show is called on it.
        Frames(1);
        for (EventID id : {EventID::OnJump, EventID::OnReLoadBullet, EventID::OnBuffSpeedUp, EventID::OnBuffAddBullet,
                           EventID::OnBuffHiden})
            Record(id);
        GameStateManager::Play();
        screen->Show();
        Settle();
    }
    UIAnim* popup() const { return screen->pausePopup.get(); }

    UIInGame* screen = nullptr;
};
}  // namespace

TEST_F(InGameScreenTest, PauseAndResumeDriveThePopupThroughTheGameState) {
    ASSERT_TRUE(Shown(screen->anim.get()));
    EXPECT_FALSE(UI::Click(screen->resumeButton.get())) << "resume is not on screen during the fight";
    ASSERT_TRUE(UI::Click(screen->pauseButton.get()));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Pause);
    Settle();
    EXPECT_TRUE(Shown(popup()));
    EXPECT_FALSE(UI::Click(screen->pauseButton.get())) << "the popup covers the fight's buttons";
    EXPECT_FALSE(UI::Click(screen->jumpButton.get()));

    ASSERT_TRUE(UI::Click(screen->resumeButton.get()));
    // Checked without a frame in between: the state changes at once, and the popup follows over
    // the next frames.
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    Settle();
    EXPECT_EQ(popup()->status(), UIAnimStatus::IsHide);
    EXPECT_FALSE(UI::Click(screen->resumeButton.get()));

    // A pause requested elsewhere (focus loss, a debug key) brings the same popup.
    GameStateManager::Pause();
    Settle();
    EXPECT_TRUE(Shown(popup()));
}

TEST_F(InGameScreenTest, LeaveRequestsLoadAndTakesThePopupDownAtOnce) {
    ASSERT_TRUE(UI::Click(screen->pauseButton.get()));
    Settle();
    ASSERT_TRUE(UI::Click(screen->backButton.get()));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Load);
    // Read before any frame has run, so the popup must already have started to hide within the
    // click itself.
    EXPECT_EQ(popup()->status(), UIAnimStatus::IsHiding);
    Settle();
    // Once the popup is gone the button is out of reach, so leaving cannot be requested twice.
    EXPECT_FALSE(UI::Click(screen->backButton.get()));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Load);
}

TEST_F(InGameScreenTest, JumpAndReloadPostOncePerPressAndNotWhileTheScreenIsDown) {
    ASSERT_TRUE(UI::Click(screen->jumpButton.get()));
    ASSERT_TRUE(UI::Click(screen->reloadBulletButton.get()));
    // Two quick presses give two posts; presses are not merged.
    ASSERT_TRUE(UI::Click(screen->reloadBulletButton.get()));
    EXPECT_EQ(Posts(EventID::OnJump), 1);
    EXPECT_EQ(Posts(EventID::OnReLoadBullet), 2);

    screen->Hide();
    Settle();
    EXPECT_FALSE(UI::Click(screen->jumpButton.get()));
    EXPECT_FALSE(UI::Click(screen->reloadBulletButton.get()));
    EXPECT_EQ(Posts(EventID::OnJump), 1);
    EXPECT_EQ(Posts(EventID::OnReLoadBullet), 2);
}

TEST_F(InGameScreenTest, ABuffIsGrantedOnlyForAWatchedAd) {
    struct Case {
        // A pointer to member lets the table name a button without a screen at hand; it is applied
        // to the fixture's screen at the click.
        Handle<Button> UIInGame::*button;
        AdEvent outcome;
        EventID buff;
        // The exact text handed to the ad network. For the bullets it is spelled differently from
        // the event's name, so it cannot be derived from the event.
        const char* item;
        // A successful ad grants the buff in all three cases, but only the speed buff also brings
        // a notice.
        bool granted, notice;
    };
    const Case cases[] = {
        {&UIInGame::speedX2Button, AdEvent::ShowSuccess, EventID::OnBuffSpeedUp, "OnBuffSpeedUp", true, true},
        {&UIInGame::speedX2Button, AdEvent::ShowFailed, EventID::OnBuffSpeedUp, "OnBuffSpeedUp", false, false},
        {&UIInGame::bulletAddingBtn, AdEvent::ShowSuccess, EventID::OnBuffAddBullet, "OnBuffAdddBullet", true, false},
        {&UIInGame::bulletAddingBtn, AdEvent::Cancel, EventID::OnBuffAddBullet, "OnBuffAdddBullet", false, false},
        {&UIInGame::hidenBtn, AdEvent::ShowSuccess, EventID::OnBuffHiden, "OnBuffHiden", true, false},
        {&UIInGame::hidenBtn, AdEvent::ShowNoInternet, EventID::OnBuffHiden, "OnBuffHiden", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + EnumName(c.outcome));
        posts.clear();
        log.Clear();
        std::vector<std::string> asked;
        AdsManager::SetRewardedNetwork([&](const std::string& placement, const std::string& item) {
            asked.push_back(placement + "/" + item);
            return c.outcome;
        });
        ASSERT_TRUE(UI::Click((screen->*c.button).get()));
        EXPECT_EQ(asked, std::vector<std::string>{std::string("Ingame/") + c.item});
        // Stops the test on a wrong count, because posts[0] is read next.
        ASSERT_EQ(Posts(c.buff), c.granted ? 1 : 0);
        if (c.granted) {
            EXPECT_EQ(std::any_cast<EventID>(posts[0].payload), c.buff);
        }
        // Without a toast in the scene the notice shows up as the toast's missing-instance line.
        EXPECT_EQ(log.Count("[UIToast]  instance NULL"), c.notice ? 1 : 0);
    }
}

TEST_F(InGameScreenTest, TheAlertSignFollowsTheNearMonstersAndIsOffAtEachShow) {
    GameObject* alert = screen->minimapAlert.get();
    Post(EventID::OnEmemyNearAlert, 3);
    EXPECT_TRUE(alert->activeSelf());
    Post(EventID::OnEmemyNearAlert, 0);
    EXPECT_FALSE(alert->activeSelf());
    // Leaves the sign on, so that the check after Hide shows it being switched off.
    Post(EventID::OnEmemyNearAlert, 1);
    screen->Hide();
    Settle();
    EXPECT_FALSE(alert->activeSelf());
    Post(EventID::OnEmemyNearAlert, 2);  // not heard while the screen is down
    screen->Show();
    // Read before Settle: the sign is already off when the screen starts to show, whatever was
    // posted meanwhile.
    EXPECT_FALSE(alert->activeSelf());
    Settle();
    EXPECT_TRUE(screen->playButton->gameObject()->activeSelf());
}
