#include <gtest/gtest.h>

#include <cmath>

#include "tests/ui/RewardFixture.h"

namespace {
class LuckySpinTest : public RewardTest {
protected:
    LuckySpin& Wheel() { return *popups.wheel; }
    std::string Timer() { return Wheel().timerTxt->text(); }
    void Open() {
        Wheel().Show();
        Settle();
        ASSERT_TRUE(Shown(Wheel().anim.get()));
    }
    void Close() {
        ASSERT_TRUE(Press(Wheel().closeButton));
        Settle();
    }
    // The slot under the pointer: the wheel starts at 180 degrees with slot 0 there, and each slot sits
    // 360/N further back.
    int SlotUnderPointer() {
        const int n = static_cast<int>(Wheel().spinAsset->luckySpinRewards.size());
        const float z = Wheel().contentContainer->localEulerAngles().z;
        const float turned = std::fmod(std::fmod(z - 180, 360) + 360, 360);
        return static_cast<int>(std::lround(turned / (360.0f / n))) % n;
    }
    // The whole turn and the second after it, when the reward popup is asked for.
    void FinishSpin() { Seconds(Wheel().timeSpin + 1.2f); }
};
}  // namespace

TEST_F(LuckySpinTest, AFreeSpinThenSpinsByAdEachLandOnTheRewardTheyPost) {
    Open();
    EXPECT_EQ(Timer(), "Spin Now") << "a fresh record offers a free spin at once";

    ASSERT_TRUE(Press(Wheel().spinButton));
    EXPECT_TRUE(Wheel().isSpinning);
    // Nothing cuts a spin short: spin, spin by ad and close are refused.
    for (Handle<Button> LuckySpin::*b : {&LuckySpin::spinButton, &LuckySpin::adsSpinButton, &LuckySpin::closeButton}) {
        ClearToast();
        ASSERT_TRUE(Press(Wheel().*b));
        EXPECT_EQ(Toast(), "Please wait!");
    }
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(Shown(Wheel().anim.get()));

    FinishSpin();
    EXPECT_FALSE(Wheel().isSpinning);
    ASSERT_EQ(Posts(EventID::OnSpinDone), 1);
    ASSERT_EQ(Posts(EventID::OnShowRewardPopup), 1);
    const auto landed = std::any_cast<LuckySpinReward>(posts.back().payload);
    EXPECT_EQ(landed.index, Wheel().currentReward.index);
    EXPECT_EQ(SlotUnderPointer(), landed.index);
    // The interval counts from the press, once a second: about 17 s have passed.
    EXPECT_LT(User().RemainSpinTime(), 300 - 15);
    EXPECT_GT(User().RemainSpinTime(), 300 - 19);

    // The second free press is early and says how long is left.
    ASSERT_TRUE(Press(popups.reward->closeButton));
    Settle();
    ClearToast();
    ASSERT_TRUE(Press(Wheel().spinButton));
    EXPECT_EQ(Toast(), "Free spin will be availble in: " + std::to_string(User().RemainSpinTime()) + " seconds");
    EXPECT_FALSE(Wheel().isSpinning);

    // An ad that is not watched gives no spin; a watched one does, and lands where it says.
    for (AdEvent outcome : {AdEvent::ShowFailed, AdEvent::Cancel, AdEvent::ShowSuccess, AdEvent::ShowSuccess}) {
        SCOPED_TRACE(EnumName(outcome));
        outcomes = {outcome};
        const int before = Posts(EventID::OnSpinDone);
        ASSERT_TRUE(Press(Wheel().adsSpinButton));
        EXPECT_EQ(asked.back(), "lucky_spin/default");
        EXPECT_EQ(Wheel().isSpinning, outcome == AdEvent::ShowSuccess);
        FinishSpin();
        const int spun = outcome == AdEvent::ShowSuccess ? 1 : 0;
        ASSERT_EQ(Posts(EventID::OnSpinDone), before + spun);
        if (spun) {
            EXPECT_EQ(SlotUnderPointer(), Wheel().currentReward.index);
            EXPECT_EQ(std::any_cast<LuckySpinReward>(posts.back().payload).index, Wheel().currentReward.index);
            ASSERT_TRUE(Press(popups.reward->closeButton));
            Settle();
        }
    }
}

TEST_F(LuckySpinTest, TheTurnIsElevenTurnsLessTheStepsToThePickedSlot) {
    Open();
    // Every spin lands on the slot it picked, from wherever the last one stopped.
    for (int spin = 0; spin < 6; ++spin) {
        SCOPED_TRACE(spin);
        const int from = Wheel().currentReward.index;
        outcomes = {AdEvent::ShowSuccess};
        ASSERT_TRUE(Press(Wheel().adsSpinButton));
        const int to = Wheel().currentReward.index;
        const int steps = (to - from + 8) % 8;
        EXPECT_EQ(Wheel().targetAngle, 3960 - 45 * steps);
        FinishSpin();
        EXPECT_EQ(SlotUnderPointer(), to);
        // The reward comes up over the wheel and is closed before the next spin.
        ASSERT_TRUE(Press(popups.reward->closeButton));
        Settle();
        if (Shown(popups.reward->anim.get())) {
            ASSERT_TRUE(Press(popups.reward->closeButton));
            Settle();
        }
    }
}

TEST_F(LuckySpinTest, ADrawPicksTheFirstSlotWhoseRunningWeightReachesIt) {
    Open();
    struct Case {
        float r;
        int slot;
    };
    for (const Case& c : std::vector<Case>{{0, 0}, {0.2f, 0}, {0.2000001f, 1}, {0.5f, 2}, {0.96f, 7}, {1.0f, 7}}) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(Wheel().GetRandomGift(c.r).index, c.slot);
    }
    EXPECT_TRUE(log.Contains("Your reward is: Coins with amount: 100"));

    // The weights add up to less than a draw of 1: the last weighted slot takes it.
    Wheel().probabilities = {0.2f, 0.2f, 0.2f, 0.1f, 0.1f, 0.1f, 0.05f, 0};
    EXPECT_EQ(Wheel().GetRandomGift(1.0f).index, 6);
    // Weights that add up to nothing (or are negative) still give some slot, evenly.
    Wheel().probabilities = {0, 0, -1, 0, 0, 0, 0, 0};
    EXPECT_EQ(Wheel().GetRandomGift(0).index, 0);
    EXPECT_EQ(Wheel().GetRandomGift(0.6f).index, 4);
    EXPECT_EQ(Wheel().GetRandomGift(1).index, 7);
    EXPECT_TRUE(log.Contains("add up to nothing"));
}

TEST_F(LuckySpinTest, TheCountdownShowsMinutesWithinTheHourAndEndsInSpinNow) {
    Wheel().spinAsset->timeBetweenTwoFreeSpinInSeconds = 3700;
    Open();
    ASSERT_TRUE(Press(Wheel().spinButton));
    EXPECT_EQ(Timer(), "1m : 40s") << "whole hours are dropped";
    FinishSpin();
    ASSERT_TRUE(Press(popups.reward->closeButton));
    Settle();
    const int left = User().RemainSpinTime();
    Close();
    // Closed until one second is left: reopened, the label counts that second down to the free spin.
    Advance(left - 1);
    Open();
    EXPECT_EQ(User().RemainSpinTime(), 1);
    EXPECT_EQ(Timer(), "0m : 1s");
    Seconds(1);
    EXPECT_EQ(Timer(), "0m : 0s");
    Seconds(1);
    EXPECT_EQ(Timer(), "Spin Now");
    EXPECT_EQ(User().RemainSpinTime(), -1);
}

TEST_F(LuckySpinTest, TheFreeSpinWaitIsKeptAcrossARestartAndAClockSetBackGrantsNothing) {
    Open();
    ASSERT_TRUE(Press(Wheel().spinButton));
    FinishSpin();
    ASSERT_TRUE(Press(popups.reward->closeButton));
    Settle();
    Close();
    const int left = User().RemainSpinTime();
    ASSERT_GT(left, 200);

    RestartGame();
    EXPECT_EQ(User().RemainSpinTime(), left);
    Advance(50);
    Open();
    EXPECT_EQ(User().RemainSpinTime(), left - 50) << "time away counts towards the next free spin";
    Close();

    // A clock set back a day: no time is counted, and the wait does not grow either.
    const int before = User().RemainSpinTime();
    Advance(-86400);
    Open();
    EXPECT_EQ(User().RemainSpinTime(), before);
    EXPECT_NE(Timer(), "Spin Now");
    ClearToast();
    ASSERT_TRUE(Press(Wheel().spinButton));
    EXPECT_FALSE(Wheel().isSpinning);
    EXPECT_NE(Toast().find("Free spin will be availble in"), std::string::npos);
    Close();

    RestartGame();
    Advance(300);
    Open();
    EXPECT_EQ(Timer(), "Spin Now");
    ASSERT_TRUE(Press(Wheel().spinButton));
    EXPECT_TRUE(Wheel().isSpinning);
}

TEST_F(LuckySpinTest, TheRewardIsHandedOverEvenWhenTheWheelClosesInTheLastSecond) {
    Open();
    ASSERT_TRUE(Press(Wheel().spinButton));
    Seconds(Wheel().timeSpin + 0.1f);
    ASSERT_EQ(Posts(EventID::OnSpinDone), 1);
    ASSERT_EQ(Posts(EventID::OnShowRewardPopup), 0);
    Close();
    EXPECT_EQ(Wheel().anim->status(), UIAnimStatus::IsHide);
    Seconds(1.5f);
    EXPECT_EQ(Posts(EventID::OnShowRewardPopup), 1);
    EXPECT_TRUE(Shown(popups.reward->anim.get()));
}

TEST_F(LuckySpinTest, GiftBoxesOpenOnceAndOnlyWhenTheSpinCountHasReachedThem) {
    User().SetTotalSpinTime(15);
    Open();
    const auto& boxes = Wheel().giftBoxContents;
    ASSERT_EQ(boxes.size(), 3u);
    struct Case {
        int box;
        bool opens;
    };
    // 5 and 15 spins are reached, 30 is not; an opened box ignores further taps.
    for (const Case& c : std::vector<Case>{{2, false}, {0, true}, {0, false}, {1, true}}) {
        SCOPED_TRACE(c.box);
        const int before = Posts(EventID::OnShowRewardPopup);
        ASSERT_TRUE(Press(boxes[c.box]->button));
        EXPECT_EQ(Posts(EventID::OnShowRewardPopup), before + (c.opens ? 1 : 0));
        EXPECT_EQ(User().GetLuckyWheelOpenedGiftState(c.box), c.box != 2);
        EXPECT_EQ(boxes[c.box]->iconImg->sprite, c.box == 2 ? "ic_lock" : "ic_tick");
        // The gift's popup comes up over the wheel; it is closed before the next box can be reached.
        Settle();
        if (Shown(popups.reward->anim.get())) {
            ASSERT_TRUE(Press(popups.reward->closeButton));
            Settle();
        }
    }
    // The row's boxes stand at their requirement's share of the last one.
    EXPECT_FLOAT_EQ(static_cast<RectTransform*>(boxes[0]->transform())->anchoredPosition().x, 800.0f * 5 / 30);
    EXPECT_NEAR(Wheel().giftBoxProgressImg->fillAmount(), 0.5f, 1e-4);
}

TEST_F(LuckySpinTest, EachFinishedSpinCountsOnceIsSavedAndOpensTheGiftItReaches) {
    User().SetTotalSpinTime(3);
    Open();
    const auto& boxes = Wheel().giftBoxContents;
    ASSERT_EQ(boxes.size(), 3u);
    ASSERT_EQ(boxes[0]->gift.spinTimeRequiredToGetThisGift, 5);
    // A free spin, an ad not watched (no spin), an ad watched: two spins.
    ASSERT_TRUE(Press(Wheel().spinButton));
    EXPECT_EQ(User().TotalSpinTime(), 3) << "counted when the spin has finished";
    FinishSpin();
    EXPECT_EQ(User().TotalSpinTime(), 4);
    EXPECT_EQ(boxes[0]->iconImg->sprite, "ic_lock");
    ASSERT_TRUE(Press(popups.reward->closeButton));
    Settle();
    for (AdEvent outcome : {AdEvent::Cancel, AdEvent::ShowSuccess}) {
        outcomes = {outcome};
        ASSERT_TRUE(Press(Wheel().adsSpinButton));
        FinishSpin();
    }
    EXPECT_EQ(User().TotalSpinTime(), 5);
    EXPECT_NE(boxes[0]->iconImg->sprite, "ic_lock") << "the first gift is reached";
    EXPECT_EQ(boxes[1]->iconImg->sprite, "ic_lock");
    EXPECT_NEAR(Wheel().giftBoxProgressImg->fillAmount(), 5.0f / 30, 1e-3);
    ASSERT_TRUE(Press(popups.reward->closeButton));
    Settle();
    const int before = Posts(EventID::OnShowRewardPopup);
    ASSERT_TRUE(Press(boxes[0]->button));
    EXPECT_EQ(Posts(EventID::OnShowRewardPopup), before + 1);

    // On file with the spin, not only at the next save.
    DataManager::instance()->saveOnQuit = false;
    RestartGame();
    EXPECT_EQ(User().TotalSpinTime(), 5);
}

TEST(LuckySpinAssetTest, AMalformedWheelFileKeepsWhatIsSoundAndSaysWhatIsNot) {
    LogCapture log;
    struct Case {
        const char* text;
        int interval, slots, gifts;
        const char* logged;
    };
    const Case cases[] = {
        {"not json", 300, 0, 0, "not a JSON object"},
        {R"({"timeBetweenTwoFreeSpinInSeconds": 0, "luckySpinRewards": [], "giftBoxRewards": []})", 300, 0, 0,
         "not a positive interval"},
        {R"({"timeBetweenTwoFreeSpinInSeconds": 60, "luckySpinRewards": [{"rewardAmount": -5}, {"rewardAmount": 7}],
            "giftBoxRewards": []})",
         60, 1, 0, "is negative"},
        {R"({"luckySpinRewards": [{"rewardsTypes": "Gold"}], "giftBoxRewards": [
            {"spinTimeRequiredToGetThisGift": 5}, {"spinTimeRequiredToGetThisGift": 5},
            {"spinTimeRequiredToGetThisGift": 0}, {"spinTimeRequiredToGetThisGift": 9}]})",
         300, 1, 2, "does not rise above"},
        {R"({"luckySpinRewards": [{"color": [2, 0, 0]}], "giftBoxRewards": []})", 300, 1, 0, "keeping white"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        log.Clear();
        int errors = 0;
        auto a = LuckySpinAsset::Read("config/LuckySpin.json", c.text, nullptr, &errors);
        EXPECT_EQ(a->timeBetweenTwoFreeSpinInSeconds, c.interval);
        EXPECT_EQ(a->luckySpinRewards.size(), static_cast<size_t>(c.slots));
        EXPECT_EQ(a->giftBoxRewards.size(), static_cast<size_t>(c.gifts));
        EXPECT_GT(errors, 0);
        EXPECT_TRUE(log.Contains(c.logged));
        for (size_t i = 0; i < a->luckySpinRewards.size(); ++i) EXPECT_EQ(a->luckySpinRewards[i].index, (int)i);
    }
}

TEST_F(LuckySpinTest, AnEmptyWheelOpensAndRefusesToSpinWithoutHarm) {
    Wheel().spinAsset = std::make_shared<LuckySpinAsset>();
    Open();
    EXPECT_EQ(Timer(), "Spin Now");
    ASSERT_TRUE(Press(Wheel().spinButton));
    outcomes = {AdEvent::ShowSuccess};
    ASSERT_TRUE(Press(Wheel().adsSpinButton));
    EXPECT_FALSE(Wheel().isSpinning);
    FinishSpin();
    EXPECT_EQ(Posts(EventID::OnShowRewardPopup), 0);
    EXPECT_TRUE(log.Contains("nothing to spin"));
    Close();
    EXPECT_EQ(Wheel().anim->status(), UIAnimStatus::IsHide);
}

TEST_F(LuckySpinTest, EachSliceShowsItsAmountAndOnlyTheSliceTheWheelStopsOnLightsUp) {
    Open();
    const auto& slots = Wheel().spinAsset->luckySpinRewards;
    const auto& views = Wheel().slotViews();
    ASSERT_EQ(views.size(), slots.size());
    auto lit = [&] {
        std::vector<int> on;
        for (size_t i = 0; i < views.size(); ++i)
            if (views[i]->glow && views[i]->glow->activeSelf()) on.push_back(slots[i].index);
        return on;
    };
    for (size_t i = 0; i < views.size(); ++i)
        EXPECT_EQ(views[i]->rewardTxt->text(), std::to_string(slots[i].rewardAmount)) << "slot " << i;
    EXPECT_TRUE(lit().empty()) << "nothing is lit before a spin";

    ASSERT_TRUE(Press(Wheel().spinButton));
    Seconds(Wheel().timeSpin * 0.5f);
    EXPECT_TRUE(lit().empty()) << "nothing is lit while it turns";
    FinishSpin();
    EXPECT_EQ(lit(), std::vector<int>{Wheel().currentReward.index});
    EXPECT_EQ(SlotUnderPointer(), Wheel().currentReward.index) << "the lit slice is the one under the pointer";

    // The next spin, by ad, puts the light out until it stops again.
    ASSERT_TRUE(Press(popups.reward->closeButton));
    Settle();
    outcomes = {AdEvent::ShowSuccess};
    ASSERT_TRUE(Press(Wheel().adsSpinButton));
    ASSERT_TRUE(Wheel().isSpinning);
    EXPECT_TRUE(lit().empty());
    FinishSpin();
    EXPECT_EQ(lit(), std::vector<int>{Wheel().currentReward.index});
}
