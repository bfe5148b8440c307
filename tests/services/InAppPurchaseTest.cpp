/*
 * Plays purchases through the simulated store and checks what the player's record, the notice, the
 * save count and the ads make of them. Most tests open the popup, press a product's button and
 * step real time until the store has answered; some call InAppManager directly to repeat or forge
 * a report. A grant is chosen by the product's id, and a coin pack is paid once per confirmed
 * transaction. Coins and saves carry on within a test, so checks compare them with a value taken
 * just before the action.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sdk/Sdk.h"
#include "engine/ui/UI.h"
#include "game/data/CoinManager.h"
#include "scenes/prefabs/InAppPrefabs.h"
#include "scenes/prefabs/UIParts.h"
#include "services/InAppButtonLogger.h"
#include "services/InAppExtraItem.h"
#include "services/InAppManager.h"
#include "services/PopupInApp.h"
#include "tests/ads/AdsWorld.h"

namespace {
using sdk::PurchaseOutcome;

// The purchase popup as the game scene builds it, over the store the game ships with.
class InAppPurchaseTest : public AdsWorld {
protected:
    void SetUp() override {
        AdsWorld::SetUp();
        ASSERT_EQ(sdk::SdkSettings::LoadDefault(), "");
        GameObject* root = GameObject::CreateUI("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<UIAnimManager>();
        // The main screen's store button, at its corner of the screen.
        opener = prefabs::ui::MakeButton("Iap", root->transform(), {400, 620}, "STORE", {220, 140});
        popup = prefabs::CreateInAppPopup(root->transform(), opener);
        Frames(1);
        // Counts the change events as well as the flag, so that a second purchase which changes
        // nothing can be told from a first one.
        user().OnRemovedAdsChanged.Add(Delegate<bool>::Owned(toast, [this](bool) { ++removedAdsEvents; }));
    }
    void TearDown() override {
        // The rewarded network installed by a test is a lambda that refers to that test's local
        // variables, so it is removed before anything else is torn down.
        AdsManager::SetRewardedNetwork(nullptr);
        AdsWorld::TearDown();
    }

    void Open() {
        PopupInApp::ShowUI();
        // Thirty frames let the show animation end; until the status is IsShow the popup is not
        // ready for the presses that follow.
        Frames(30);
        ASSERT_EQ(popup->Status(), UIAnimStatus::IsShow);
    }
    Button* Product(const std::string& id) const {
        Transform* t = popup->transform()->Find(id);
        return t ? t->gameObject()->GetComponent<Button>() : nullptr;
    }
    // Presses the product's button and lets the store answer.
    bool Buy(const std::string& id) {
        // The result says whether the press reached the button, not whether anything was bought; a
        // declined purchase still returns true.
        const bool pressed = UI::Click(Product(id));
        StoreAnswers();
        return pressed;
    }
    // The store answers after a short latency of real time.
    static void StoreAnswers() { Engine::StepSeconds(0.5f); }
    static sdk::SimStore& store() { return sdk::Store(); }
    static int Coins() { return CoinManager::totalCoin(); }
    // Saves are counted by the line that each one leaves in the log.
    int Saves() const { return log.Count("Save cloud is not implement!"); }

    PopupInApp* popup = nullptr;
    Button* opener = nullptr;
    int removedAdsEvents = 0;
};
}  // namespace

TEST_F(InAppPurchaseTest, EachProductGrantsWhatItsIdNames) {
    struct Case {
        std::string id;
        int coins;
        bool multiplier, removedAds;
    };
    const Case kinds[] = {
        {"coin_1", 1000, false, false}, {"coin_2", 2200, false, false},  {"coin_5", 5000, false, false},
        {"coin_10", 12000, false, false}, {"coin_20", 20000, false, false}, {"coin_x2", 0, true, false},
        {"remove_ads", 0, false, true},
    };
    std::vector<Case> cases;
    for (const char* prefix : {"qor_", "mavo_"})
        for (Case c : kinds) {
            c.id = prefix + c.id;
            cases.push_back(c);
        }
    // Not products: no grant, the name run together with the notice.
    cases.push_back({"qor_coin_3", 0, false, false});
    // The bare name without its prefix is no product either. The notice puts the id directly
    // before its text, giving "coin_1is NOT implement...!".
    cases.push_back({"coin_1", 0, false, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const bool known = c.coins > 0 || c.multiplier || c.removedAds;
        const int before = Coins(), saves = Saves();
        user().scaleCoin = 0;
        user().SetIsRemovedAds(false);
        // Zeroed after the flag is reset, because that reset is itself a change when the previous
        // row had removed the ads.
        removedAdsEvents = 0;
        GameObject* button = GameObject::CreateUI(c.id);
        InAppManager::OnPurchaseSuccess(button->transform());
        EXPECT_EQ(Coins(), before + c.coins);
        EXPECT_EQ(user().scaleCoin, c.multiplier ? 1.99999f : 0.0f);
        EXPECT_EQ(user().isRemovedAds(), c.removedAds);
        EXPECT_EQ(removedAdsEvents, c.removedAds ? 1 : 0);
        EXPECT_EQ(Toast(), known ? std::string("Thanks for purchasing...!") : c.id + "is NOT implement...!");
        // An unknown id still costs one save; only the call without a button, checked after the
        // loop, saves nothing.
        EXPECT_EQ(Saves(), saves + 1);
        // Bought again: the same, with no second change of ad removal.
        InAppManager::OnPurchaseSuccess(button->transform());
        // The multiplier is set, not added, so a second purchase leaves it at 1.99999.
        EXPECT_EQ(user().scaleCoin, c.multiplier ? 1.99999f : 0.0f);
        EXPECT_EQ(removedAdsEvents, c.removedAds ? 1 : 0);
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[InAppManager] unknown product qor_coin_3"));
    const int saves = Saves();
    InAppManager::OnPurchaseSuccess(nullptr);
    EXPECT_EQ(Saves(), saves);
}

TEST_F(InAppPurchaseTest, ACoinPackIsGrantedOnceForEachPurchaseTheStoreConfirms) {
    struct Case {
        const char* what;
        PurchaseOutcome outcome;
        int coins;
        const char* toast;
    };
    const Case cases[] = {
        {"success", PurchaseOutcome::Success(), 5000, "Thanks for purchasing...!"},
        {"declined", PurchaseOutcome::Fail(sdk::PurchaseFailureReason::PaymentDeclined), 0,
         "Sorry, something went wrong...!"},
        {"cancelled", PurchaseOutcome::Fail(sdk::PurchaseFailureReason::UserCancelled), 0,
         "Sorry, something went wrong...!"},
        {"store down", PurchaseOutcome::NotInitialised(), 0, "Sorry, something went wrong...!"},
        {"pending", PurchaseOutcome::Pending(), 0, ""},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row, or the text of the row before could satisfy the check; the pending
        // row expects that no notice appears.
        toast->message->SetText("");
        const int before = Coins(), saves = Saves();
        store().script.nextOutcome("qor_coin_5", c.outcome);
        ASSERT_TRUE(Buy("qor_coin_5"));
        EXPECT_EQ(Coins(), before + c.coins);
        EXPECT_EQ(Toast(), c.toast);
        EXPECT_EQ(Saves(), saves + (c.coins > 0 ? 1 : 0));
    }
    // The pending purchase: a second press asks nothing more, its late success pays once.
    const int before = Coins();
    // The purchase left pending by the last row is still open. The button takes the press, but the
    // number of attempts must not grow.
    const size_t attempts = store().attempts().size();
    ASSERT_TRUE(Buy("qor_coin_5"));
    EXPECT_EQ(store().attempts().size(), attempts);
    ASSERT_TRUE(store().resolve("qor_coin_5", PurchaseOutcome::Success()));
    StoreAnswers();
    EXPECT_EQ(Coins(), before + 5000);
    // Nothing is pending after the first answer, so the store has no purchase left to resolve.
    EXPECT_FALSE(store().resolve("qor_coin_5", PurchaseOutcome::Success()));

    // A report that comes twice, or one for another product, pays nothing more.
    Transform* pack = Product("qor_coin_5")->transform();
    const sdk::PurchaseAttempt& last = store().attempts().back();
    const sdk::Product confirmed{"qor_coin_5", sdk::ProductType::Consumable, last.transactionId};
    // Repeats the transaction that was just paid. The two reports after it carry another product's
    // id and no transaction id; the coins stay at before + 5000 through all three.
    InAppManager::OnPurchaseComplete(pack, confirmed);
    InAppManager::OnPurchaseComplete(pack, {"qor_coin_20", sdk::ProductType::Consumable, "sim-other"});
    InAppManager::OnPurchaseComplete(pack, {"qor_coin_5", sdk::ProductType::Consumable, ""});
    EXPECT_EQ(Coins(), before + 5000);

    // What was bought is in the saved record.
    const int total = Coins();
    Restart();
    EXPECT_EQ(Coins(), total);
}

TEST_F(InAppPurchaseTest, AdRemovalStopsInterstitialsAndSurvivesARestart) {
    StartAds();
    // Shown once before the purchase, to prove that the ad would play; the same call afterwards
    // must report ShowNotTime instead.
    AdsManager::ShowInterstitial("Ingame_Inter_Ads", "default", true, Recording());
    PlayOut();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, AdEvent::ShowSuccess);

    Open();
    ASSERT_TRUE(Buy("qor_remove_ads"));
    EXPECT_TRUE(user().isRemovedAds());
    EXPECT_EQ(removedAdsEvents, 1);
    heard.clear();
    AdsManager::ShowInterstitial("Ingame_Inter_Ads", "default", true, Recording());
    PlayOut();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, AdEvent::ShowNotTime);

    Restart();
    EXPECT_TRUE(user().isRemovedAds());
    EXPECT_TRUE(AdsManager::IsNotShowAds());
}

TEST_F(InAppPurchaseTest, RestoreGivesBackWhatThePlayerKeepsAndNoCoins) {
    store().script.owned = {"qor_remove_ads", "qor_coin_x2"};
    Open();
    // A coin pack bought in this run is used up: the restore does not pay it again.
    ASSERT_TRUE(Buy("qor_coin_1"));
    // Taken after the coin pack was paid, so its coins and its save are not counted as the
    // restore's. Two products are then given back with a single save.
    const int coins = Coins(), saves = Saves();
    ASSERT_FALSE(user().isRemovedAds());
    ASSERT_TRUE(UI::Click(popup->restoreButton.get()));
    StoreAnswers();
    EXPECT_EQ(store().restoreCount(), 1);
    EXPECT_TRUE(user().isRemovedAds());
    EXPECT_EQ(user().scaleCoin, 1.99999f);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(Saves(), saves + 1);

    // A restore report on a coin pack's button grants nothing either.
    Product("qor_coin_20")->GetComponent<InAppButtonLogger>()->RestoreSuccess(Product("qor_coin_20")->transform());
    EXPECT_EQ(Coins(), coins);

    // A store that cannot restore says so and grants nothing.
    user().SetIsRemovedAds(false);
    store().script.restoreSucceeds = false;
    ASSERT_TRUE(UI::Click(popup->restoreButton.get()));
    StoreAnswers();
    EXPECT_FALSE(user().isRemovedAds());
    EXPECT_EQ(Toast(), "Sorry, something went wrong...!");
}

TEST_F(InAppPurchaseTest, TheStoreButtonOpensThePopupWhichOffersCoinsForAnAdAndGoesBack) {
    EXPECT_FALSE(popup->notice->activeSelf());
    ASSERT_TRUE(UI::Click(opener));
    Frames(30);
    ASSERT_EQ(popup->Status(), UIAnimStatus::IsShow);
    EXPECT_FALSE(UI::Click(opener)) << "the popup covers the screen beneath";
    EXPECT_EQ(popup->watchVideoGetCoinText->text(), std::to_string(CoinManager::CoinByAds()));
    for (const auto& [outcome, paid] : {std::pair{AdEvent::ShowSuccess, true}, std::pair{AdEvent::ShowFailed, false}}) {
        SCOPED_TRACE(EnumName(outcome));
        std::vector<std::string> asked;
        // The outcome is copied by name because C++17 does not let a lambda capture a structured
        // binding directly. The list of requests shows that one press asks for one ad, under
        // "PopupInApp/Coin".
        AdsManager::SetRewardedNetwork([&, o = outcome](const std::string& placement, const std::string& item) {
            asked.push_back(placement + "/" + item);
            return o;
        });
        const int before = Coins();
        ASSERT_TRUE(UI::Click(popup->watchVideoButton.get()));
        EXPECT_EQ(asked, std::vector<std::string>{"PopupInApp/Coin"});
        EXPECT_EQ(Coins(), before + (paid ? CoinManager::CoinByAds() : 0));
    }
    ASSERT_TRUE(UI::Click(popup->backButton.get()));
    Frames(30);
    EXPECT_EQ(popup->Status(), UIAnimStatus::IsHide);
    // The popup is hidden, not destroyed, so the product's button can still be found, but it must
    // not take a press.
    EXPECT_FALSE(UI::Click(Product("qor_coin_1")));
}
