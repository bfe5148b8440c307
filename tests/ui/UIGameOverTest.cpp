/*
 * Plays whole fights to their end and checks what the result screen offers, pays and asks of the
 * ads. Helpers move the game state, a listener hands it to the screen, and the cases tap buttons
 * and read back coins, noted states and ad requests. How a rewarded ad ends is scripted before the
 * tap, and PlayOut lets it run its course. Loops that need a fresh world call Engine::Reset and
 * then SetUp, so anything a round changes must be set after that SetUp. The earned counter is
 * static and outlives a case, which is why SetUp puts it back to 0.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "flow/GameCoreManager.h"
#include "framework/FileData.h"
#include "game/data/CoinManager.h"
#include "game/data/GameData.h"
#include "scenes/prefabs/ResultPrefabs.h"
#include "scenes/prefabs/ReviewPrefabs.h"
#include "scenes/prefabs/UIParts.h"
#include "services/GameStatisticsManager.h"
#include "services/PopupReview.h"
#include "tests/ads/AdsWorld.h"
#include "ui/UIGameOver.h"

using namespace sdk;
using ::testing::ElementsAre;

namespace {
// Only this script has the Rewarded step. An ad closed early also opens and closes, so a screen
// that paid on closing would fail the cases below.
const MedShowScript kWatched{MedShowStep::Opened, MedShowStep::Rewarded, MedShowStep::Closed};
const MedShowScript kClosedEarly{MedShowStep::Opened, MedShowStep::Closed};
const MedShowScript kFailed = MedShowScript::Failed({510, "Renderer crashed"});

// How a rewarded ad may end, and whether it earns its reward.
struct AdCase {
    const char* name;
    MedShowScript show;
    bool rewards;
};
const AdCase kAdCases[] = {{"watched", kWatched, true}, {"closed early", kClosedEarly, false},
                           {"failed to show", kFailed, false}};

// The result screen as the game scene builds it, on a live ad layer, under a stand-in for the flow
// handler (the screen shows on GameOver and Complete and hides on Main) and the core flow handler that
// takes a revive on to Play. Buttons are pressed by taps at their screen points.
class UIGameOverTest : public AdsWorld {
protected:
    // Loops call this again on the same fixture object, so it clears what the previous round left
    // in the members instead of relying on a new object.
    void SetUp() override {
        AdsWorld::SetUp();
        GameStatisticsManager::coinEarn = 0;
        states.clear();
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        GameObject::Create("GameCoreManager")->AddComponent<GameCoreManager>();
        GameObject* canvas = GameObject::CreateUI("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<UIAnimManager>();
        screen = prefabs::CreateResultScreen(canvas->transform());
        screen->gameObject()->SetActive(true);
        // The toast's input cover, over everything as in the game.
        GameObject* blocker = GameObject::CreateUI("Blocker", canvas->transform());
        prefabs::ui::Stretch(blocker);
        blocker->AddComponent<InputBlocker>();
        blocker->SetActive(false);
        toast->deActive = blocker;
        GameStateManager::OnGameStateChanged.Add(GameStateManager::StateDelegate::Owned(
            screen, [this](GameState current, GameState, const std::any& data) {
                // Noted before the screen reacts, so the list keeps the order of the states even
                // if the reaction leads on to another one.
                states.push_back(current);
                if (current == GameState::GameOver || current == GameState::Complete) screen->Show(current, data);
                if (current == GameState::Main) screen->Hide();
            }));
        StartAds();
        Frames(1);
    }

    // Taps the button's centre; true when its click ran.
    static bool Tap(const Handle<Button>& b) {
        Button* button = b.get();
        if (!button) return false;
        // A tap that lands on a cover or on a switched-off button leaves the count as it was,
        // which lets the cases assert that a press was refused.
        const int before = button->pressCount();
        Input::InjectTap(UI::ScreenPoint(static_cast<RectTransform*>(button->transform())));
        Frames(1);
        return button->pressCount() > before;
    }
    static bool Up(const Handle<UIAnim>& panel) { return panel && panel->status() == UIAnimStatus::IsShow; }
    static bool Active(const Handle<Button>& b) { return b && b->gameObject()->activeInHierarchy(); }
    // The loading cover is up (other notices leave the screen pressable).
    static bool Covered() { return UIToast::toastType == ToastType::Loading && UIToast::Status != UIAnimStatus::IsHide; }
    // Sixty frames make a second. The added half rounds to the nearest frame, as the cast alone
    // would drop one whenever the product falls just under a whole number; 1.45 s gives 87 frames.
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    int Count(GameState s) const { return static_cast<int>(std::count(states.begin(), states.end(), s)); }
    static int Coins() { return CoinManager::totalCoin(); }

    void Fight() {
        GameStateManager::Play();
        Frames(1);
    }
    // A lost fight, up to the moment the offer counts (the result's loading cover has gone).
    void LoseUntilOffer() {
        Fight();
        GameStateManager::GameOver();
        ASSERT_TRUE(Engine::StepUntil([&] { return Up(screen->animContinue) && !Covered(); }, 600));
    }
    // A won fight, up to claim buttons a player can press.
    void WinUntilClaim() {
        Fight();
        GameStateManager::Complete();
        // The panel being in is not enough: a tap counts only once the button is active, the
        // loading cover has gone and time runs again.
        ASSERT_TRUE(Engine::StepUntil(
            [&] { return Up(screen->animWin) && Active(screen->btnClaim) && !Covered() && Time::timeScale() == 1; },
            600));
    }
    void UntilLosePanel() {
        // 1200 frames are 20 seconds, well over the five the offer lasts, so this may be called
        // while the offer is still counting.
        ASSERT_TRUE(Engine::StepUntil([&] { return Up(screen->animLose) && Active(screen->restartButton); }, 1200));
    }

    // Set anew by each SetUp, so a copy must not be kept from one loop round to the next.
    UIGameOver* screen = nullptr;
    // States entered since the last SetUp, oldest first.
    std::vector<GameState> states;
};

TEST_F(UIGameOverTest, TheOfferCountsFiveSecondsShowsNoThanksAtSeventyPercentThenTheLosePanel) {
    LoseUntilOffer();
    // The attempt's offer is counted as soon as it shows, before the player has answered it.
    EXPECT_EQ(screen->rebornCount, 1);
    EXPECT_TRUE(Active(screen->rebornByAdsButton));
    EXPECT_FALSE(Active(screen->noThanksButton));
    EXPECT_FALSE(Active(screen->restartButton));
    EXPECT_FALSE(Active(screen->nextButton));
    // The loading cover of the result held the count for its second.
    EXPECT_LT(screen->rebornElapsedTime, 0.1f);
    // The steps close in on 3.5 s, which is 70 percent of five: at 3.4 s the button is still off,
    // at 3.6 s it is on.
    Seconds(3.4f);
    EXPECT_FALSE(Active(screen->noThanksButton));
    EXPECT_GT(screen->reviveTimeProcess->fillAmount(), 0.25f);
    Seconds(0.2f);
    EXPECT_TRUE(Active(screen->noThanksButton));
    // Brings the sum to 5.05 s. The count has just run out, but the offer must move out first, so
    // the lose panel is not in yet.
    Seconds(1.45f);
    EXPECT_FALSE(Up(screen->animLose));
    UntilLosePanel();
    EXPECT_TRUE(log.Contains("animContinue: Hide - GameStateManager: GameOver"));
    EXPECT_FALSE(Up(screen->animContinue));
    EXPECT_EQ(GameStatisticsManager::coinEarn, 20);
    EXPECT_EQ(Count(GameState::ReviceContinue), 0);

    // Trying again leaves through Load, and the next attempt has its offer again.
    ASSERT_TRUE(Tap(screen->restartButton));
    ASSERT_TRUE(Engine::StepUntil([&] { return Count(GameState::Load) == 1; }, 60));
    EXPECT_EQ(screen->rebornCount, 0);
}

TEST_F(UIGameOverTest, TheCountHoldsWhileAPopupOrALoadingNoticeShowsOrTimeStandsStill) {
    struct Case {
        const char* name;
        // The first brings in one thing that must stop the count, the second takes it away again.
        std::function<void(UIGameOverTest&)> hold, release;
    };
    const Case cases[] = {
        {"a popup",
         [](UIGameOverTest&) {
             GameObject* go = prefabs::ui::Panel("Popup", UIAnimManager::RootTransform.get(), NavigationType::Popup);
             prefabs::ui::Rect(go)->anchorMax = {0.2f, 0.2f};  // in a corner, clear of the offer
             go->SetActive(true);
             Frames(1);
             go->GetComponent<UIAnim>()->Show();
         },
         [](UIGameOverTest&) {
             for (auto& h : UIAnimManager::PopupList)
                 if (UIAnim* p = h.get()) p->Hide();
         }},
        {"a loading notice", [](UIGameOverTest&) { UIToast::ShowLoading("wait", 30); }, [](UIGameOverTest&) { UIToast::Hide(); }},
        {"time scale 0", [](UIGameOverTest&) { Time::setTimeScale(0); }, [](UIGameOverTest&) { Time::setTimeScale(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        SetUp();
        LoseUntilOffer();
        Seconds(1);
        c.hold(*this);
        Frames(1);
        // Sampled one frame into the hold, so what was counted before it took effect does not
        // matter. The 8 seconds that follow outlast the whole offer, which would end in the lose
        // panel if the count went on.
        const float held = screen->rebornElapsedTime;
        Seconds(8);
        EXPECT_FLOAT_EQ(screen->rebornElapsedTime, held);
        EXPECT_TRUE(Up(screen->animContinue));
        c.release(*this);
        Seconds(1);
        // Asks for only half of the second just played, which leaves time for the popup or notice
        // to go away.
        EXPECT_GT(screen->rebornElapsedTime, held + 0.5f);
        UntilLosePanel();
    }
}

TEST_F(UIGameOverTest, EachSkipAddsASecondAndTheBackKeyDoesNothingOnThisScreen) {
    LoseUntilOffer();
    Input::InjectKeyPress(KeyCode::Escape);
    Frames(1);
    EXPECT_LT(screen->rebornElapsedTime, 0.1f);
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(Tap(screen->rebornBySkipButton));
        // The tolerance covers the frames the count itself runs through between taps.
        EXPECT_NEAR(screen->rebornElapsedTime, static_cast<float>(i), 0.1f);
    }
    // Four skips put the count at about 4 s, past the 3.5 s mark; the fifth takes it past five and
    // ends the offer.
    EXPECT_TRUE(Active(screen->noThanksButton));
    ASSERT_TRUE(Tap(screen->rebornBySkipButton));
    UntilLosePanel();
    EXPECT_EQ(Count(GameState::ReviceContinue), 0);
}

TEST_F(UIGameOverTest, ARevivePaysOffOnlyForAWatchedAdAndOncePerAttempt) {
    for (const AdCase& c : kAdCases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        SetUp();
        // Set after SetUp and before the fight, so it belongs to this round's ad layer.
        med().rewarded.show = c.show;
        LoseUntilOffer();
        ASSERT_TRUE(Tap(screen->rebornByAdsButton));
        // A second tap while the ad decides asks for nothing more.
        Tap(screen->rebornByAdsButton);
        PlayOut();
        EXPECT_EQ(Time::timeScale(), 1.0f);
        // A single entry also proves that the second tap asked for no other ad.
        EXPECT_EQ(med().showPlacements(MedAdUnit::RewardedVideo), std::vector<std::string>{"Reborn"});
        if (c.rewards) {
            ASSERT_TRUE(Engine::StepUntil([&] { return GameStateManager::CurrentState() == GameState::Play; }, 300));
            EXPECT_EQ(Count(GameState::ReviceContinue), 1);
            EXPECT_EQ(screen->Status, UIAnimStatus::IsHide);
            EXPECT_FALSE(screen->gameObject()->activeSelf());
            // A second death in the same attempt goes straight to the lose panel.
            GameStateManager::GameOver();
            UntilLosePanel();
            // Still 1, since the second death brought no new offer; only a new attempt sets it
            // back to 0.
            EXPECT_EQ(screen->rebornCount, 1);
            EXPECT_EQ(Count(GameState::ReviceContinue), 1);
        } else {
            // The offer counts on and ends in the loss.
            EXPECT_TRUE(Up(screen->animContinue));
            // The press locked the button while the ad decided, and an ad without reward must give
            // it back.
            EXPECT_TRUE(screen->rebornByAdsButton->IsInteractable());
            UntilLosePanel();
            // Gives a revive that comes late time to show itself before the count of zero is
            // checked.
            Seconds(2);
            EXPECT_EQ(Count(GameState::ReviceContinue), 0);
            EXPECT_EQ(GameStateManager::CurrentState(), GameState::GameOver);
        }
    }
}

TEST_F(UIGameOverTest, TheReviveComesEvenWhenTheGameIsPausedAfterTheScreenHides) {
    LoseUntilOffer();
    ASSERT_TRUE(Tap(screen->rebornByAdsButton));
    // Stops at the start of the hide, so that time stands still for the wait that follows it. A
    // wait on game time would never end there, and the revive would not come.
    ASSERT_TRUE(Engine::StepUntil([&] { return screen->Status == UIAnimStatus::IsHiding; }, 300));
    // The wait after the hide runs on real time and outlives the screen's switched-off object.
    Time::setTimeScale(0);
    ASSERT_TRUE(Engine::StepUntil([&] { return Count(GameState::ReviceContinue) == 1; }, 120));
    Time::setTimeScale(1);
}

TEST_F(UIGameOverTest, TheEarnedCounterCarriesOnFromFightToFight) {
    struct Case {
        int before;
        bool win;
        int offered, after;
    };
    // The rows fit a least amount followed by an addition. A win from 12 offers 50 and leaves 100,
    // one from 110 offers 110 and leaves 160; a loss turns 0 into 20 and 100 into 110.
    for (const Case& c : {Case{12, true, 50, 100}, Case{100, false, 0, 110}, Case{0, false, 0, 20},
                          Case{110, true, 110, 160}}) {
        SCOPED_TRACE(testing::Message() << c.before << (c.win ? " win" : " loss"));
        Engine::Reset();
        SetUp();
        // With no revive allowed, a loss goes to the lose panel without the offer.
        screen->rebornCountMax = 0;
        GameStatisticsManager::coinEarn = c.before;
        if (c.win) {
            WinUntilClaim();
            EXPECT_EQ(screen->totalCoin, c.offered);
            EXPECT_EQ(screen->txtCoin->text(), std::to_string(c.offered));
        } else {
            Fight();
            GameStateManager::GameOver();
            UntilLosePanel();
        }
        EXPECT_EQ(GameStatisticsManager::coinEarn, c.after);
    }
}

TEST_F(UIGameOverTest, ThePlainClaimPaysOnceAndLeadsOnToTheNextLevel) {
    prefabs::CreateReviewPopups(UIAnimManager::RootTransform.get());
    user().totalWin = 100;  // long due for the rate-us prompt
    Frames(1);
    GameStatisticsManager::coinEarn = 12;
    WinUntilClaim();
    EXPECT_FALSE(Active(screen->nextButton));
    const int before = Coins();
    // Two fingers at once: the first takes the claim away from under the second.
    Vector2 at = UI::ScreenPoint(static_cast<RectTransform*>(screen->btnClaim->transform()));
    Input::InjectTap(at);
    Input::InjectTap(at);
    Frames(1);
    EXPECT_FALSE(Tap(screen->btnClaim));
    EXPECT_FALSE(Tap(screen->btnClaimAds));
    // The counter stood at 12, but a win offers at least 50, and of the two taps only one is paid.
    EXPECT_EQ(Coins(), before + 50);
    EXPECT_TRUE(screen->claimed());
    // Paid into the saved record at once.
    auto saved = FileData::Load<GameData>(DataManager::kSaveFile);
    ASSERT_TRUE(saved);
    // Read from the file and not from the live record, so a payment that is only in memory fails
    // here.
    EXPECT_EQ(saved->user->totalSoftCurrency(), before + 50);

    ASSERT_TRUE(Active(screen->nextButton));
    EXPECT_FALSE(Active(screen->restartButton));
    ASSERT_TRUE(Tap(screen->nextButton));
    Tap(screen->nextButton);
    ASSERT_TRUE(Engine::StepUntil([&] { return Count(GameState::Next) > 0; }, 60));
    // Time for the second tap to cause another Next, which the count below would show.
    Seconds(1);
    EXPECT_EQ(Count(GameState::Next), 1);
    EXPECT_EQ(Coins(), before + 50);
    // The next level's press also asked the rate-us prompt whether it is time.
    EXPECT_TRUE(PopupReview::IsShowed);
}

TEST_F(UIGameOverTest, TheClaimByAdPaysTheArrowsFactorOnlyForAWatchedAd) {
    for (const AdCase& c : kAdCases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        SetUp();
        med().rewarded.show = c.show;
        // Drops what the start of the ad layer reported, so that front() below is the first report
        // of this round.
        hub.clear();
        WinUntilClaim();
        const int before = Coins();
        // Read before the tap, because the ad request must name the factor the player saw when
        // pressing.
        const int atPress = screen->scale;
        ASSERT_TRUE(Tap(screen->btnClaimAds));
        // The plain claim waits for the ad as well: a tap now pays nothing.
        EXPECT_FALSE(Tap(screen->btnClaim));
        EXPECT_FALSE(Tap(screen->btnClaimAds));
        PlayOut();
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(std::get<3>(hub.front()), "GameOverClaim_" + std::to_string(atPress));
        EXPECT_EQ(std::get<2>(hub.front()), "GameOverClaim");
        if (c.rewards) {
            EXPECT_THAT(std::vector<int>({2, 4, 6}), testing::Contains(screen->scale));
            // The payment is compared with the factor the screen holds after the ad. With 50 coins
            // offered, a factor of 4 pays 200.
            EXPECT_EQ(Coins(), before + screen->scale * 50);
            EXPECT_FALSE(Active(screen->btnClaim));
            EXPECT_TRUE(Active(screen->nextButton));
            EXPECT_EQ(FileData::Load<GameData>(DataManager::kSaveFile)->user->totalSoftCurrency(), Coins());
        } else {
            EXPECT_EQ(Coins(), before);
            EXPECT_FALSE(Active(screen->nextButton));
            // The ad layer's notice may cover the screen a moment longer.
            ASSERT_TRUE(Engine::StepUntil([] { return !Covered(); }, 600));
            // An ad without reward must leave the plain claim open, and it then pays its 50 once.
            ASSERT_TRUE(Tap(screen->btnClaim));
            EXPECT_EQ(Coins(), before + 50);
        }
        Seconds(1);
        // One more second lets a late second payment show up, whichever way the coins were paid.
        EXPECT_EQ(Coins(), before + (c.rewards ? screen->scale * 50 : 50));
    }
}

TEST_F(UIGameOverTest, TheArrowPicksTheFactorByItsPlaceAndTurnsAtTheTracksEnd) {
    struct Case {
        float x;
        int scale;
    };
    // The factor depends on the distance from the middle, and each limit belongs to the higher
    // factor: up to 46 gives 6, up to 126 gives 4, beyond that 2. So 46 still gives 6, while 46.5
    // gives 4.
    for (Case c : {Case{0, 6}, Case{46, 6}, Case{-46, 6}, Case{46.5f, 4}, Case{126, 4}, Case{-126, 4}, Case{127, 2},
                   Case{-208, 2}})
        EXPECT_EQ(UIGameOver::ScaleAt(c.x), c.scale) << c.x;

    WinUntilClaim();
    EXPECT_EQ(screen->txtScale->text(), "CLAIM X" + std::to_string(screen->scale));
    // The label shows the product, so 50 coins at factor 4 read "+200".
    EXPECT_EQ(screen->txtCoinAds->text(), "+" + std::to_string(screen->scale * screen->totalCoin));
    // Moving left, it turns once past the left end and comes back.
    screen->rectArrow->SetLocalPosition({-200, 0, 0});
    // Starts 8 units before the left end and heads for it, so half a second is enough to see the
    // turn.
    screen->dir = -1;
    float lowest = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        lowest = std::min(lowest, screen->rectArrow->localPosition().x);
    }
    EXPECT_EQ(screen->dir, 1);
    EXPECT_LT(lowest, -208.0f);
    // The arrow turns only after it has passed the end, so its lowest place lies beyond -208, but
    // by less than 10 units.
    EXPECT_GT(lowest, -208.0f - 10.0f);
    EXPECT_GT(screen->rectArrow->localPosition().x, lowest);
    // A claim stops it.
    ASSERT_TRUE(Tap(screen->btnClaim));
    const float stopped = screen->rectArrow->localPosition().x;
    Frames(10);
    // Compared exactly, because a stopped arrow must not move at all.
    EXPECT_EQ(screen->rectArrow->localPosition().x, stopped);
}

TEST_F(UIGameOverTest, TheInterstitialComesWithTheWinFromPastTheThresholdAndTheFinalLossFromIt) {
    struct Case {
        bool win;
        int level;
        std::vector<std::string> shown;
    };
    // Both sides of the threshold 3 are tried: a win needs a level above it, so 4 shows an ad and
    // 3 does not, while a loss needs only to reach it, so 3 shows one and 2 does not.
    for (const Case& c : {Case{true, 4, {"Inter_GameComple"}}, Case{true, 3, {}}, Case{false, 3, {"Inter_GameOver"}},
                          Case{false, 2, {}}}) {
        SCOPED_TRACE(testing::Message() << (c.win ? "win" : "loss") << " at level " << c.level);
        Engine::Reset();
        SetUp();
        config().SetLevelToShowInterAdsGameEnd(3);
        user().level = c.level;
        // Without an offer the loss is final at once, which is when its interstitial is due.
        screen->rebornCountMax = 0;
        Fight();
        if (c.win)
            GameStateManager::Complete();
        else
            GameStateManager::GameOver();
        PlayOut();
        // The empty list in a row means that no interstitial was shown at all.
        EXPECT_EQ(med().showPlacements(MedAdUnit::Interstitial), c.shown);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(Covered());
    }
}

TEST_F(UIGameOverTest, ClaimedCoinsAreInTheRecordOfTheNextRun) {
    WinUntilClaim();
    const int before = Coins();
    ASSERT_TRUE(Tap(screen->btnClaim));
    Restart();
    // Asked of the coin manager after the restart, so the 50 coins count only if they reached the
    // saved record.
    EXPECT_EQ(CoinManager::totalCoin(), before + 50);
}

TEST_F(UIGameOverTest, AClaimNeverSpendsAndTheSoldMultiplierApplies) {
    struct Case {
        // Wider than int because a claim by ad multiplies first: six times INT_MAX has to arrive
        // whole to be cut to the limit.
        int64_t amount;
        float scaleCoin;
        int paid;
    };
    // Multipliers of 0, 1 and -3 all pay the plain amount and 2 doubles it. A negative amount pays
    // 0 instead of taking coins, and a result above INT_MAX is held there.
    for (Case c : {Case{50, 0, 50}, Case{50, 1, 50}, Case{50, 2, 100}, Case{50, -3, 50}, Case{0, 2, 0},
                   Case{-40, 1, 0}, Case{INT_MAX, 2, INT_MAX}, Case{6LL * INT_MAX, 1, INT_MAX}}) {
        user().scaleCoin = c.scaleCoin;
        EXPECT_EQ(UIGameOver::Payout(c.amount), c.paid) << c.amount << " x" << c.scaleCoin;
    }
    // Back to no multiplier, so the claim below is raised by the arrow's factor alone.
    user().scaleCoin = 0;

    // A counter at the top of its range is offered whole, and six times it pays the most a purse holds.
    GameStatisticsManager::coinEarn = INT_MAX - 10;
    WinUntilClaim();
    // The win's addition would carry the counter past the top of int, so it stops there instead of
    // wrapping to a negative number.
    EXPECT_EQ(GameStatisticsManager::coinEarn, INT_MAX);
    const int before = Coins();
    ASSERT_TRUE(Tap(screen->btnClaimAds));
    PlayOut();
    EXPECT_GE(Coins(), before);
    // Where the arrow stood does not matter: even the lowest factor, 2, takes INT_MAX - 10 far
    // past the limit, so the purse ends exactly full.
    EXPECT_EQ(Coins(), INT_MAX);
}
}  // namespace
