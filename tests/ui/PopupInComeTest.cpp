/*
 * Plays the income popup through button presses and game frames, and checks what its coin case
 * gathers, shows and pays. A tap and each second open add one step, 100 / 3600 of a coin at the
 * starting rate, to the reward income in the player's record. A claim turns that into whole coins,
 * tripled after a watched ad, and empties the case. Payment comes at the end of the shake, so a
 * test calls FinishClaim before it reads the coin total. Running frames moves game time, while the
 * wall clock behind the ten-hour check moves through Advance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/storage/Prefs.h"
#include "tests/ui/RewardFixture.h"

namespace {
class PopupInComeTest : public RewardTest {
protected:
    // Looked up on each call, because RestartGame builds the scene again and replaces the popups.
    PopupInCome& Popup() { return *popups.income; }
    void Open() {
        PopupInCome::Show();
        Settle();
        ASSERT_TRUE(Shown(Popup().anim.get()));
    }
    // A failed assertion ends this helper only; the test that called it runs on.
    void Tap(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(Press(Popup().tapButton));
    }
    // The 1 s shake, the payment and the hide.
    void FinishClaim() { Seconds(1.5f); }
    std::string Value() { return Popup().rewardValueText->text(); }
    std::string ScaledValue() { return Popup().rewardValueScaleText->text(); }
};
}  // namespace

TEST_F(PopupInComeTest, TheCaseFillsOneSecondsWorthPerSecondAndPerTapAndShowsWhatAClaimPays) {
    Open();
    EXPECT_EQ(Popup().descriptionReward->text(), "100 CASH PER HOUR");
    EXPECT_EQ(Popup().rewardScaleText->text(), "X3");
    // The opening's step and 35 taps: one coin's worth at 100 an hour.
    Tap(35);
    EXPECT_GE(User().rewardIncome(), 1.0f);
    EXPECT_EQ(Value(), "1");
    EXPECT_EQ(ScaledValue(), "3");
    // 54 steps make 1.5 coins: the case shows the whole coin a claim pays, not a rounded 2.
    Tap(18);
    EXPECT_NEAR(User().rewardIncome(), 1.5f, 1e-4);
    EXPECT_EQ(Value(), "1");
    EXPECT_EQ(ScaledValue(), "3");
    // Game time adds one step a second while open, and none while closed.
    const float before = User().rewardIncome();
    // Three steps add 0.0833. A missed or extra step would be off by 0.028, far beyond the
    // tolerance of 0.0001.
    Seconds(3);
    EXPECT_NEAR(User().rewardIncome() - before, 3 * 100.0f / 3600, 1e-4);
    PopupInCome::Hide();
    Settle();
    const float closed = User().rewardIncome();
    // Five seconds of an open popup would add 0.139, so exact equality shows that a closed one
    // gains nothing.
    Seconds(5);
    EXPECT_EQ(User().rewardIncome(), closed);
}

TEST_F(PopupInComeTest, APlainClaimPaysTheWholeCoinsOnceSavesAndEmptiesTheCase) {
    Open();
    // With the opening's step this makes 54 steps, 1.5 coins, so the claim has a fraction of 0.5
    // to drop.
    Tap(53);
    const int before = CoinManager::totalCoin();
    ASSERT_TRUE(Press(Popup().claimButton));
    // A second claim during the shake, plain or by ad, pays nothing more.
    ASSERT_TRUE(Press(Popup().claimButton));
    // The press does land, hence the true result, but a claim is already running and the ad is not
    // even requested.
    ASSERT_TRUE(Press(Popup().claimByAdsButton));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(CoinManager::totalCoin(), before) << "paid when the shake ends";
    FinishClaim();
    EXPECT_EQ(CoinManager::totalCoin() - before, 1);
    // Leaves room for three one-second steps after the payment, 0.083, but not for the 0.5 left
    // over from 1.5.
    EXPECT_LT(User().rewardIncome(), 0.1f) << "the fraction is dropped";
    EXPECT_EQ(Posts(EventID::OnUIUpdate), 1);
    EXPECT_EQ(Popup().anim->status(), UIAnimStatus::IsHide);

    // On file at the claim: a run that ends without its quit save still has the coin.
    DataManager::instance()->saveOnQuit = false;
    RestartGame();
    EXPECT_EQ(CoinManager::totalCoin(), before + 1);
}

TEST_F(PopupInComeTest, AnHourOpenThenAWatchedAdPaysThreeTimesTheWholeCoinsOnce) {
    Open();
    // An hour of game time, one second a frame.
    Time::setTimeScale(60);
    Frames(3600);
    Time::setTimeScale(1);
    const float collected = User().rewardIncome();
    // The tolerance of 1.5 coins is worth 54 steps, which covers the opening's step and the
    // rounding of thousands of small additions.
    ASSERT_NEAR(collected, 100, 1.5f);
    // The fraction goes before the tripling: 100.4 pays 300, not 301.
    const int whole = static_cast<int>(std::floor(collected));
    EXPECT_EQ(ScaledValue(), std::to_string(whole * 3));

    outcomes = {AdEvent::ShowSuccess};
    const int before = CoinManager::totalCoin();
    ASSERT_TRUE(Press(Popup().claimByAdsButton));
    ASSERT_TRUE(Press(Popup().claimByAdsButton));
    ASSERT_TRUE(Press(Popup().claimButton));
    // Two ad presses and a plain one leave a single request. A second request would find the
    // outcome queue empty and be answered ShowFailed.
    EXPECT_EQ(asked, std::vector<std::string>{"PopupInCome/coin_x3"});
    FinishClaim();
    EXPECT_EQ(CoinManager::totalCoin() - before, whole * 3);
    RestartGame();
    EXPECT_EQ(CoinManager::totalCoin() - before, whole * 3) << "in the saved record";
}

TEST_F(PopupInComeTest, AnAdNotWatchedLeavesTheCoinsForAPlainClaim) {
    Open();
    // 72 steps with the opening's, which is 2.0 coins.
    Tap(71);
    for (AdEvent outcome : {AdEvent::ShowFailed, AdEvent::Cancel, AdEvent::ShowNoInternet}) {
        SCOPED_TRACE(EnumName(outcome));
        outcomes = {outcome};
        ASSERT_TRUE(Press(Popup().claimByAdsButton));
        EXPECT_TRUE(Shown(Popup().anim.get()));
        // Nothing leaves the case until an ad is watched, so three failures in a row still leave
        // the 2 coins.
        EXPECT_GE(User().rewardIncome(), 2.0f);
    }
    const int before = CoinManager::totalCoin();
    ASSERT_TRUE(Press(Popup().claimButton));
    FinishClaim();
    EXPECT_EQ(CoinManager::totalCoin() - before, 2);
}

TEST_F(PopupInComeTest, TheCaseIsFullAfterTenHoursClosedOrAtTheFirstOpening) {
    struct Case {
        const char* name;
        double sinceOpen;
        bool full;
    };
    // The order matters: the first opening needs a run with no earlier opening on record, and each
    // later case has one. 9 h 59 min is 35940 s, one minute short of the 36000 s that fill the
    // case. A negative gap must not count as a long absence.
    const Case cases[] = {
        {"first opening", -1, true},
        {"ten hours", 10 * 3600, true},
        {"9 h 59 min", 9 * 3600 + 59 * 60, false},
        {"clock set back", -3 * 3600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the opening from which the gap is measured. The -1 of the first opening skips
        // this, so the other negative gap, the clock set back, has to be picked out by name. The
        // wall clock stands still while the popup is open, so opening and closing fall at the same
        // moment.
        if (c.sinceOpen >= 0 || std::string(c.name) == "clock set back") {
            Open();
            PopupInCome::Hide();
            Settle();
            Advance(c.sinceOpen);
        }
        // The toast keeps its last text, so without this the message of a full case would still be
        // there for the next check.
        ClearToast();
        Open();
        EXPECT_EQ(Popup().notice->activeSelf(), c.full);
        EXPECT_EQ(Toast() == "Case is full! Claim NOW!", c.full);
        PopupInCome::Hide();
        Settle();
    }
    // The time is kept as text that reads back: a new run sees the same last opening.
    const std::string stored = Prefs::GetString(PopupInCome::kTimeClaimKey, "");
    ASSERT_TRUE(DateTime::TryParse(stored).has_value());
}

TEST_F(PopupInComeTest, ADamagedRateOrRecordAccruesNothingAndPaysNothingOdd) {
    struct Case {
        const char* name;
        int incomeLevel;
        float perSecond;
        float start;
        int paid;
    };
    // 3e9 is above the int range, so that claim has to stop at 2147483647 instead of overflowing
    // in the conversion.
    const Case cases[] = {
        {"no time unit", 1, 0, 2.5f, 2},
        {"negative time unit", 1, -3600, 0, 0},
        {"huge case", 1, 3600, 3e9f, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        User().SetRewardIncome(0);
        User().SetRewardIncome(c.start);
        User().SetUpgradeIncome(c.incomeLevel);
        Popup().rewardPerSeconrd = c.perSecond;
        Open();
        Tap(10);
        Seconds(2);
        // At the normal rate the opening, ten taps and two seconds would add about 0.36, and 2.5
        // would not hold. Near 3e9 neighbouring floats lie 256 apart, so a step that small is lost
        // in rounding.
        EXPECT_FLOAT_EQ(User().rewardIncome(), c.start);
        EXPECT_TRUE(std::isfinite(User().rewardIncome()));
        const int before = CoinManager::totalCoin();
        // Empties the purse, so the total afterwards is the payment itself. On top of an old
        // balance the largest payment would not fit in an int.
        CoinManager::Add(-before);
        ASSERT_TRUE(Press(Popup().claimButton));
        FinishClaim();
        EXPECT_EQ(CoinManager::totalCoin(), c.paid);
    }
}

TEST_F(PopupInComeTest, TheHourlyIncomeIsTheLevelTimesItsValueSaturated) {
    struct Case {
        int value, level;
        const char* shown;
    };
    // 150 times 3 stays in range and gives 450. 2000000000 times 2 is 4000000000, past the int
    // limit, so the text stops at 2147483647.
    const Case cases[] = {
        {0, 1, "100 CASH PER HOUR"},  // a value of 0 reads as 100
        {150, 3, "450 CASH PER HOUR"},
        {2000000000, 2, "2147483647 CASH PER HOUR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        User().SetUpgradeIncomeValue(c.value);
        User().SetUpgradeIncome(c.level);
        Open();
        EXPECT_EQ(Popup().descriptionReward->text(), c.shown);
        // A 0 put into the record has to read back as positive, not merely be shown as 100.
        EXPECT_GT(User().upgradeIncomeValue(), 0);
        PopupInCome::Hide();
        Settle();
    }
}
