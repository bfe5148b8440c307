/*
 * Drives the game's state changes and steps frames to see how the core handler answers them. A
 * test requests a state through GameStateManager, the handler runs its countdown or delay in game
 * time, and the test then reads the resulting state, the time scale, the log and the player's
 * condition. Delayed steps are checked shortly before and shortly after they are due. Play depends
 * on the state it was entered from: after Ready it activates or revives the player, after Pause it
 * resumes, and from Main it only logs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <vector>

#include "engine/input/Input.h"
#include "flow/GameCoreManager.h"
#include "framework/EventDispatcher.h"
#include "tests/gameplay/PlayerFixture.h"

using StateDelegate = GameStateManager::StateDelegate;

namespace {
// The core flow handler over a real player's character on a small floor.
class GameCoreManagerTest : public PlayerFixture {
protected:
    // The base set-up comes first because the player it makes owns the listener below. The closing
    // frame lets the new component run once before a test changes the state.
    void SetUp() override {
        PlayerFixture::SetUp();
        core = GameObject::Create("GameCoreManager")->AddComponent<GameCoreManager>();
        EventDispatcherExtension::RegisterListener(
            player, EventID::OnGameReady,
            EventDispatcher::Callback::Owned(player, [this](const std::any& d) {
                ready.push_back(std::any_cast<int>(d));
            }));
        Frames(1);
    }

    // Seconds of game time at the current time scale, in frames of 1/60 s.
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    GameCoreManager* core = nullptr;
    // Countdown values in the order they were posted.
    std::vector<int> ready;
};
}  // namespace

TEST_F(GameCoreManagerTest, ReadyCountsDownThenPlayActivatesThePlayer) {
    GameStateManager::Main(true);
    EXPECT_TRUE(log.Contains("Game Core goto IdleGame"));
    GameStateManager::Ready(false);
    // The countdown posts -1 at once and 0 a tenth of a second later, then asks for Play.
    EXPECT_EQ(ready, std::vector<int>{-1});
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Ready);
    // Five frames are about 0.083 s, short of the tenth; the next two bring it to about 0.117 s.
    Frames(5);
    EXPECT_EQ(ready, std::vector<int>{-1});
    Frames(2);
    EXPECT_EQ(ready, (std::vector<int>{-1, 0}));
    EXPECT_TRUE(log.Contains("Go..."));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    // Activated, not revived: full upgraded health and no revive cover.
    EXPECT_EQ(player->Health(), player->maxHealth);
    EXPECT_FALSE(player->IsHide());
    EXPECT_FALSE(player->isActive);
    // Play starts a further one-second wait before the character joins the fight. This is 63
    // frames, three more than the wait needs.
    Seconds(1.05f);
    EXPECT_TRUE(player->isActive);
}

TEST_F(GameCoreManagerTest, ReviveSkipsTheCountdownAndRevivesAfterOneSecond) {
    GameStateManager::Main(true);
    GameStateManager::Revice(false);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Ready);
    Seconds(0.9f);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Ready);
    // With the 54 frames above this makes 63, just past the one-second delay.
    Seconds(0.15f);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    // A revive posts no countdown values at all, not even the first -1.
    EXPECT_TRUE(ready.empty());
    // Revived: hidden for two seconds, so hits are ignored.
    EXPECT_TRUE(player->IsHide());
    Seconds(2.1f);
    EXPECT_FALSE(player->IsHide());
}

TEST_F(GameCoreManagerTest, ReviveDelayGivesUpWhenReadyWasLeft) {
    GameStateManager::Main(true);
    GameStateManager::Ready(true);
    Seconds(0.5f);
    GameStateManager::Main(true);
    // This passes the moment the revive was due, 1.5 s after Ready, so a delay that did not look
    // at the state again would have moved Main to Play.
    Seconds(1.0f);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Main);
}

TEST_F(GameCoreManagerTest, PauseRestoresTheTimeScaleInForceBeforeIt) {
    GameStateManager::Main(true);
    GameStateManager::Ready(false);
    Frames(7);
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Play);
    // The slower scales matter: a resume that simply set the scale to 1 would pass the first round
    // and fail the others.
    for (float scale : {1.0f, 0.5f, 0.25f}) {
        Time::setTimeScale(scale);
        GameStateManager::Pause();
        EXPECT_EQ(Time::timeScale(), 0.0f);
        GameStateManager::Play();
        EXPECT_EQ(Time::timeScale(), scale);
        EXPECT_TRUE(log.Contains("Game Core goto ResumeGame"));
    }
}

TEST_F(GameCoreManagerTest, WaitCompleteBecomesCompleteAfterOneSecondUnlessLeft) {
    GameStateManager::Main(true);
    GameStateManager::Ready(false);
    Frames(7);
    GameStateManager::WaitComplete();
    Seconds(0.9f);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitComplete);
    Seconds(0.15f);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Complete);
    // Left within the second: no Complete.
    GameStateManager::Main(true);
    GameStateManager::WaitComplete();
    Seconds(0.5f);
    GameStateManager::WaitGameOver();
    // In total 1.5 s since WaitComplete, so its delayed step has come due and must have left the
    // newer state alone.
    Seconds(1.0f);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitGameOver);
}

TEST_F(GameCoreManagerTest, PlayFromAnotherStateOnlyLogsAndDebugKeysRequestTheWaits) {
    GameStateManager::Main(true);
    GameStateManager::Play();
    EXPECT_TRUE(log.Contains("Game Core goto PlayGame"));
    EXPECT_FALSE(player->isActive);
    // Longer than the one-second joining wait, so an activation that was merely delayed would show
    // here.
    Seconds(1.1f);
    EXPECT_FALSE(player->isActive);
    std::vector<GameState> seen;
    // Added after the calls above, so the list holds only what the keys cause.
    GameStateManager::OnGameStateChanged.Add(
        StateDelegate::Owned(player, [&](GameState s, GameState, const std::any&) { seen.push_back(s); }));
    Input::InjectKeyPress(KeyCode::Equals);
    Input::InjectKeyPress(KeyCode::Minus);
    // Both keys are handled in the same frame, and the first request does not block the second.
    Frames(1);
    EXPECT_EQ(seen, (std::vector<GameState>{GameState::WaitComplete, GameState::WaitGameOver}));
}

TEST_F(GameCoreManagerTest, AFightWalksFromReadyThroughAPauseToComplete) {
    // Recording starts before Main so that the final comparison covers the whole walk.
    std::vector<GameState> seen;
    GameStateManager::OnGameStateChanged.Add(
        StateDelegate::Owned(player, [&](GameState s, GameState, const std::any&) { seen.push_back(s); }));
    GameStateManager::Main(true);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    GameStateManager::Ready(false);
    Frames(7);  // the countdown's tenth of a second
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Play);
    Seconds(0.5f);
    // A pause stops game time: the character's one-second wait before it joins the fight stands still.
    GameStateManager::Pause();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // These frames run at time scale 0 and add nothing to the half second already waited.
    Seconds(2);
    EXPECT_FALSE(player->isActive);
    GameStateManager::Play();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // Resumed, not restarted: the character keeps its health and is not activated again.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), GameState::Play), 2);
    // Counting game time alone, 0.5 s before the pause and 0.6 s after it make 1.1 s, past the
    // one-second wait.
    Seconds(0.6f);
    EXPECT_TRUE(player->isActive);
    GameStateManager::WaitComplete();
    Seconds(1.05f);
    EXPECT_EQ(seen, (std::vector<GameState>{GameState::Main, GameState::Ready, GameState::Play, GameState::Pause,
                                            GameState::Play, GameState::WaitComplete, GameState::Complete}));
    EXPECT_TRUE(log.Contains("Game Core goto CompleteGame"));
}

TEST_F(GameCoreManagerTest, ADeadPlayerRevivedComesBackWholeAndCoveredForTwoSeconds) {
    GameStateManager::Main(true);
    GameStateManager::Ready(false);
    Frames(7);
    // Lets the character finish its joining wait, so the blow lands on an active player.
    Seconds(1.1f);
    HitMessage lethal;
    lethal.victim = player->gameObject();
    lethal.damage = 100000;
    player->OnHitHandle(lethal);
    Seconds(0.6f);
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::WaitGameOver);
    GameStateManager::Revice(false);
    Seconds(1.05f);
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Play);
    EXPECT_FALSE(player->isDead);
    EXPECT_EQ(player->Health(), player->maxHealth);
    // The revive must also undo what death did to the character: it is back in its motion state
    // and its body is moved by physics again.
    EXPECT_EQ(player->CurrentState(), player->motion);
    EXPECT_FALSE(player->rigid->isKinematic());
    HitMessage hit;
    hit.victim = player->gameObject();
    // Armor is taken off the damage, so exactly 30 would get through.
    hit.damage = player->armor + 30;
    player->OnHitHandle(hit);
    EXPECT_EQ(player->Health(), player->maxHealth);
    Seconds(2.1f);
    EXPECT_FALSE(player->IsHide());
    // The same hit again: now it costs 30, which shows that the cover, not the armor, stopped it
    // before.
    player->OnHitHandle(hit);
    EXPECT_EQ(player->Health(), player->maxHealth - 30);
}
