/*
 * Takes the reward popup from the event that opens it to the coins it pays. A case posts
 * OnShowRewardPopup with a wheel slot or a gift in a std::any, lets the interface settle, presses
 * a button, and compares the coin total before and after with the events noted meanwhile. The ad's
 * outcome has to be in place before the doubling button is pressed. One popup serves all rewards
 * of a case, so a loop round must end with it hidden, or the next reward would wait instead of
 * showing.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/ui/RewardFixture.h"

namespace {
class RewardPopUpTest : public RewardTest {
protected:
    RewardPopUp& Popup() { return *popups.reward; }
    // Goes through the dispatcher instead of calling the popup, so the listener and the reading of
    // the std::any are tested too. The wait lets the popup finish moving in before a case presses
    // its buttons.
    void ShowReward(const std::any& payload) {
        EventDispatcher::Instance()->PostEvent(static_cast<int>(EventID::OnShowRewardPopup), payload);
        Settle();
    }
    static LuckySpinReward Slot(LuckyRewardsTypes type, int amount) {
        LuckySpinReward r;
        r.index = 3;
        r.rewardsTypes = type;
        r.rewardAmount = amount;
        r.rewardSpriteIcon = "ic_slot";
        return r;
    }
    static GiftBoxReward Gift(LuckyRewardsTypes type, int amount) {
        GiftBoxReward g;
        g.rewardsTypes = type;
        g.rewardAmount = amount;
        g.rewardSpriteIcon = "ic_gift";
        return g;
    }
    // A button under a switched-off parent counts as hidden, and so does an empty handle.
    bool Visible(const Handle<Button>& b) { return b && b->gameObject()->activeInHierarchy(); }
};
}  // namespace

TEST_F(RewardPopUpTest, OnlyCoinsArePaidAndOnlyCoinsOfferTheDoubling) {
    struct Case {
        const char* name;
        std::any payload;
        bool coins;
        // The two numbers are independent: a wheel claim posts OnClaimReward once even when it
        // pays no coins, while a gift of 500 coins pays without posting it.
        int paid, claimPosts;
    };
    const Case cases[] = {
        {"wheel coins", Slot(LuckyRewardsTypes::Coins, 100), true, 100, 1},
        {"wheel booster", Slot(LuckyRewardsTypes::BoosterHeal, 1), false, 0, 1},
        {"wheel skin", Slot(LuckyRewardsTypes::Skin, 1), false, 0, 1},
        {"gift coins", Gift(LuckyRewardsTypes::Coins, 500), true, 500, 0},
        {"gift skin", Gift(LuckyRewardsTypes::Skin, 1), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        posts.clear();
        ShowReward(c.payload);
        ASSERT_TRUE(Shown(Popup().anim.get()));
        EXPECT_EQ(Visible(Popup().x2RewardBtn), c.coins);
        EXPECT_EQ(Popup().rewardTxtValue->gameObject()->activeSelf(), c.coins);
        if (c.coins) {
            EXPECT_NE(Popup().rewardTxtValue->text(), "");
        }
        // Taken with the popup already up, so the difference below is the claim's doing alone.
        const int before = CoinManager::totalCoin();
        // A double tap: the second lands on the popup fading out and pays nothing.
        ASSERT_TRUE(Press(Popup().claimRewardBtn));
        Press(Popup().claimRewardBtn);
        Settle();
        EXPECT_EQ(CoinManager::totalCoin() - before, c.paid);
        EXPECT_EQ(Posts(EventID::OnClaimReward), c.claimPosts);
        EXPECT_EQ(Popup().anim->status(), UIAnimStatus::IsHide);
    }
}

TEST_F(RewardPopUpTest, TheDoublingPaysTwiceOnlyForAWatchedAdAndAnyOtherEndKeepsThePlainClaim) {
    auto& slots = popups.wheel->spinAsset->luckySpinRewards;
    // The 100 and 200 expected below rest on this slot, so a changed asset stops the case here.
    ASSERT_EQ(slots[0].rewardsTypes, LuckyRewardsTypes::Coins);
    ASSERT_EQ(slots[0].rewardAmount, 100);
    struct Case {
        AdEvent outcome;
        int paid;  // the doubled claim; otherwise the plain one pays 100 afterwards
    };
    // Success comes twice on purpose. If the first doubling wrote 200 back into the slot, the last
    // round would show 200 and pay 400.
    for (const Case& c : {Case{AdEvent::ShowFailed, 0}, Case{AdEvent::ShowSuccess, 200}, Case{AdEvent::Cancel, 0},
                          Case{AdEvent::ShowNotAvailable, 0}, Case{AdEvent::ShowSuccess, 200}}) {
        SCOPED_TRACE(EnumName(c.outcome));
        posts.clear();
        ShowReward(slots[0]);
        EXPECT_EQ(Popup().rewardTxtValue->text(), "100") << "an earlier doubling changes no slot";
        outcomes = {c.outcome};
        const int before = CoinManager::totalCoin();
        ASSERT_TRUE(Press(Popup().x2RewardBtn));
        EXPECT_EQ(asked.back(), "x2_lucky_coin/default");
        Settle();
        EXPECT_EQ(CoinManager::totalCoin() - before, c.paid);
        EXPECT_EQ(Posts(EventID::OnX2Coin), c.paid ? 1 : 0);
        if (c.paid) {
            // The event carries the whole doubled sum, 200, not the extra 100, and it has to be
            // the last one posted.
            EXPECT_EQ(std::any_cast<int>(posts.back().payload), 200);
            EXPECT_EQ(Popup().anim->status(), UIAnimStatus::IsHide);
            // Neither a second doubling nor a plain claim after it pays or asks for more.
            Popup().Ins_BtnX2Click();
            // Both handlers are called directly because the hidden popup offers no button to tap,
            // so the refusal must come from the handlers. A second payment would show in the total
            // after the branch, a second ad request in the final count of five.
            Popup().HandleClaimSpinReward();
        } else {
            ASSERT_TRUE(Shown(Popup().anim.get())) << "the popup stays with its plain claim";
            ASSERT_TRUE(Press(Popup().claimRewardBtn));
            EXPECT_EQ(CoinManager::totalCoin() - before, 100);
            EXPECT_EQ(Posts(EventID::OnClaimReward), 1);
        }
        Settle();
        EXPECT_EQ(Popup().anim->status(), UIAnimStatus::IsHide);
        EXPECT_EQ(CoinManager::totalCoin() - before, c.paid ? c.paid : 100);
    }
    EXPECT_EQ(slots[0].rewardAmount, 100);
    // The list is not emptied between rounds, so five means exactly one request for each outcome.
    EXPECT_EQ(asked.size(), 5u);
}

TEST_F(RewardPopUpTest, EveryShippedSlotAndGiftPaysTheCoinsItShows) {
    const LuckySpinAsset& shipped = *popups.wheel->spinAsset;
    ASSERT_FALSE(shipped.luckySpinRewards.empty());
    ASSERT_FALSE(shipped.giftBoxRewards.empty());
    std::vector<std::pair<std::string, std::any>> offers;
    std::set<int> amounts;
    for (const LuckySpinReward& r : shipped.luckySpinRewards) {
        // The std::any holds a copy under the reward's own type, LuckySpinReward here and
        // GiftBoxReward below, so one list can carry both kinds.
        offers.emplace_back("slot " + std::to_string(r.index), r);
        EXPECT_EQ(r.rewardsTypes, LuckyRewardsTypes::Coins) << "slot " << r.index;
        amounts.insert(r.rewardAmount);
    }
    // A set drops duplicates, so the sizes match only when no two slots share an amount.
    EXPECT_EQ(amounts.size(), shipped.luckySpinRewards.size()) << "the slots differ in their amounts";
    for (const GiftBoxReward& g : shipped.giftBoxRewards) {
        offers.emplace_back("gift " + std::to_string(g.index), g);
        EXPECT_EQ(g.rewardsTypes, LuckyRewardsTypes::Coins) << "gift " << g.index;
    }
    for (const auto& [name, offer] : offers) {
        SCOPED_TRACE(name);
        ShowReward(offer);
        ASSERT_TRUE(Shown(Popup().anim.get()));
        ASSERT_TRUE(Popup().rewardTxtValue->gameObject()->activeSelf()) << "the amount is shown";
        // std::stoi stops at the first character that is no digit: a label such as "1,500" would
        // read as 1 and fail against the paid coins.
        const int shown = std::stoi(Popup().rewardTxtValue->text());
        EXPECT_GT(shown, 0);
        const int before = CoinManager::totalCoin();
        ASSERT_TRUE(Press(Popup().claimRewardBtn));
        Settle();
        EXPECT_EQ(CoinManager::totalCoin() - before, shown);
    }
}

TEST_F(RewardPopUpTest, AWatchedDoublingIsOnFileAtOnce) {
    ShowReward(Slot(LuckyRewardsTypes::Coins, 100));
    outcomes = {AdEvent::ShowSuccess};
    ASSERT_TRUE(Press(Popup().x2RewardBtn));
    Settle();
    // Read after the payment, so it includes the 200 doubled coins. Had they not been saved by
    // then, the record loaded after the restart would hold the lower total.
    const int coins = CoinManager::totalCoin();
    // The run ends without its quit save: the doubled coins were saved when paid.
    DataManager::instance()->saveOnQuit = false;
    RestartGame();
    EXPECT_EQ(CoinManager::totalCoin(), coins);
}

TEST_F(RewardPopUpTest, ADoubledCoinGiftPaysTwiceItsCoins) {
    ShowReward(Gift(LuckyRewardsTypes::Coins, 150));
    outcomes = {AdEvent::ShowSuccess};
    const int before = CoinManager::totalCoin();
    ASSERT_TRUE(Press(Popup().x2RewardBtn));
    Settle();
    EXPECT_EQ(CoinManager::totalCoin() - before, 300);
}

TEST_F(RewardPopUpTest, ARewardHeardWhileItCannotShowWaitsItsTurn) {
    // Heard while another reward shows: the first is still claimed as it was, then the second shows.
    ShowReward(Slot(LuckyRewardsTypes::Coins, 100));
    ShowReward(Slot(LuckyRewardsTypes::Coins, 300));
    EXPECT_EQ(Popup().rewardTxtValue->text(), "100");
    EXPECT_EQ(Popup().waiting(), 1u);
    const int before = CoinManager::totalCoin();
    ASSERT_TRUE(Press(Popup().claimRewardBtn));
    Settle();
    EXPECT_EQ(CoinManager::totalCoin() - before, 100);
    // The first wait covers the claimed popup going out, this one the waiting reward coming in.
    Settle();
    ASSERT_TRUE(Shown(Popup().anim.get()));
    EXPECT_EQ(Popup().rewardTxtValue->text(), "300");
    ASSERT_TRUE(Press(Popup().claimRewardBtn));
    Settle();
    EXPECT_EQ(CoinManager::totalCoin() - before, 400);
    EXPECT_EQ(Posts(EventID::OnClaimReward), 2);

    // Heard while another popup is moving in, with the game paused: it shows once that one is in.
    UIAnim* other = popups.wheel->anim.get();
    // The last part needs a second panel of the popup kind, and the wheel's serves as one.
    ASSERT_TRUE(other && other->navigation == NavigationType::Popup);
    // Hidden first, so that the Show below starts a new move and the IsShowing check can hold.
    other->Hide(nullptr, true);
    Settle();
    Time::setTimeScale(0);
    other->Show();
    ASSERT_EQ(other->status(), UIAnimStatus::IsShowing);
    // Posted without ShowReward, whose wait would run past the moment checked next, when the
    // reward is held back and the popup is still hidden.
    EventDispatcher::Instance()->PostEvent(static_cast<int>(EventID::OnShowRewardPopup), Slot(LuckyRewardsTypes::Coins, 50));
    EXPECT_EQ(Popup().anim->status(), UIAnimStatus::IsHide);
    Seconds(2);
    ASSERT_TRUE(Shown(Popup().anim.get()));
    EXPECT_EQ(Popup().rewardTxtValue->text(), "50");
    EXPECT_EQ(Popup().waiting(), 0u);
}
