/*
 * Presses the main screen's four upgrade buttons and checks level, coins, labels, notice and saved
 * record after each press. A press with enough coins buys the level; with too few it asks for a
 * rewarded ad, and only a success answer grants the level, at no cost. Most tests script the ad's
 * answer with AdsAnswer and read the requests from adsAsked, while one runs the real ad components
 * on the simulated mediation service. The rest cover damaged levels, the top of the range and a
 * screen whose coin flag is out of date.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "ads/IronHelper.h"
#include "engine/sdk/Sdk.h"
#include "game/data/CoinManager.h"
#include "tests/ui/MainScreenFixture.h"

namespace {
using UpgradeTest = MainScreenTest;

const ePowerUpType kTypes[] = {ePowerUpType::Damage, ePowerUpType::Speed, ePowerUpType::Hp, ePowerUpType::Armor};

// LevelField hands out a pointer into a mutable record, hence the cast; the value is only read
// here.
int Level(const UserData& u, ePowerUpType type) { return *UIButtonUpgrade::LevelField(const_cast<UserData&>(u), type); }
}  // namespace

TEST_F(UpgradeTest, CoinsThatReachThePriceBuyTheLevelAndTheRecordIsSaved) {
    // The ad would succeed if asked for, so a wrong turn to the ad path would leave the coins
    // unspent and show up in adsAsked.
    AdsAnswer(AdEvent::ShowSuccess);
    for (ePowerUpType type : kTypes) {
        SCOPED_TRACE(EnumName(type));
        *UIButtonUpgrade::LevelField(user(), type) = 2;
        // Exactly the price of level 2.
        user().SetTotalSoftCurrency(UserData::GetPriceUpgrade(2));
        // Level and coins are set before the screen shows, so its first fill already has them.
        ShowMain();
        UIButtonUpgrade* up = Upgrade(type);
        ASSERT_NE(up, nullptr);
        EXPECT_EQ(up->currLevelTxt->text(), "LV.2");
        EXPECT_EQ(up->priceTxt->text(), "70");
        EXPECT_FALSE(up->noticeOb->activeSelf());

        ASSERT_TRUE(Tap(up->btn.get()));
        EXPECT_EQ(Level(user(), type), 3);
        EXPECT_EQ(CoinManager::totalCoin(), 0);
        auto saved = Saved();
        ASSERT_TRUE(saved);
        EXPECT_EQ(Level(*saved->user, type), 3);
        EXPECT_EQ(saved->user->totalSoftCurrency(), 0);
        // The screen's refresh follows at once: next level's price, now out of reach.
        EXPECT_EQ(up->currLevelTxt->text(), "LV.3");
        EXPECT_EQ(up->priceTxt->text(), "80");
        EXPECT_TRUE(up->noticeOb->activeSelf());
        EXPECT_EQ(up->priceTxt->color, up->disabledTextColor);
        // The screen closes fully so that the next type starts from a fresh showing.
        main->Hide();
        Settle();
    }
    EXPECT_TRUE(adsAsked.empty()) << "no ad while the coins reach";
}

TEST_F(UpgradeTest, OneCoinShortOffersTheAdAndOnlyAWatchedOneGrantsTheLevel) {
    struct Case {
        ePowerUpType type;
        AdEvent outcome;
        const char* item;
    };
    // Damage and Speed come up twice, the second time one level higher after their granted ad, so
    // each round reads its starting level instead of assuming it.
    const Case cases[] = {
        {ePowerUpType::Damage, AdEvent::ShowSuccess, "Upgrade_ads/Upgrade_Damage_ads"},
        {ePowerUpType::Speed, AdEvent::ShowSuccess, "Upgrade_ads/Upgrade_Speed_ads"},
        {ePowerUpType::Hp, AdEvent::ShowFailed, "Upgrade_ads/Upgrade_Hp_ads"},
        {ePowerUpType::Armor, AdEvent::Cancel, "Upgrade_ads/Upgrade_Armor_ads"},
        {ePowerUpType::Damage, AdEvent::ShowNotAvailable, "Upgrade_ads/Upgrade_Damage_ads"},
        {ePowerUpType::Speed, AdEvent::ShowNoInternet, "Upgrade_ads/Upgrade_Speed_ads"},
    };
    ShowMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + EnumName(c.outcome));
        adsAsked.clear();
        const int level = Level(user(), c.type);
        // One coin below the price is the closest case that must not buy: 69 coins against 70 at
        // level 2.
        user().SetTotalSoftCurrency(UserData::GetPriceUpgrade(level) - 1);
        UIButtonUpgrade* up = Upgrade(c.type);
        // The screen is already open, so the notice has to follow the coin change without a new
        // showing.
        EXPECT_TRUE(up->noticeOb->activeSelf()) << "the coins fall short";
        AdsAnswer(c.outcome);
        ASSERT_TRUE(Tap(up->btn.get()));
        // The whole list is compared, so a second request from the same press would fail too.
        EXPECT_EQ(adsAsked, std::vector<std::string>{c.item});
        const bool granted = c.outcome == AdEvent::ShowSuccess;
        EXPECT_EQ(Level(user(), c.type), level + (granted ? 1 : 0));
        EXPECT_EQ(CoinManager::totalCoin(), UserData::GetPriceUpgrade(level) - 1) << "an ad spends no coins";
        EXPECT_EQ(up->currLevelTxt->text(), "LV." + std::to_string(level + (granted ? 1 : 0)));
        if (granted) {
            auto saved = Saved();
            ASSERT_TRUE(saved);
            EXPECT_EQ(Level(*saved->user, c.type), level + 1) << "what an ad was watched for is saved at once";
        }
    }
}

TEST_F(UpgradeTest, OnTheSimulatedMediationServiceAFilledAdUpgradesAndAnUnfilledOneDoesNot) {
    sdk::SdkSettings::Reset();
    AdsSettings::SetInstance(std::make_shared<AdsSettings>());
    DataManager::GameConfig()->SetTimeToWaitOpenAd(0);
    GameObject* ads = GameObject::Create("AdsManager");
    ads->AddComponent<AdsManager>();
    ads->AddComponent<IronHelper>();
    ads->GetComponent<AdsManager>()->StartCoroutine(AdsManager::DOInit());
    // The first ad must be loaded before filling is switched off below, or there would be nothing
    // to show.
    ASSERT_TRUE(Engine::StepUntil([] { return IronHelper::RewardIsReady(); }, 120));
    ShowMain();
    // The loaded ad is the last one the service fills.
    sdk::MediationSim().rewarded.load = sdk::MedLoadResult::NoFill(509, "No fill");
    UIButtonUpgrade* up = Upgrade(ePowerUpType::Hp);
    ASSERT_TRUE(Tap(up->btn.get()));
    Engine::StepSeconds(2.0f);
    // With no coins the level can only have come from the ad.
    EXPECT_EQ(user().hpLevel, 1);
    EXPECT_EQ(up->currLevelTxt->text(), "LV.1");
    // The service sees only the part before the slash, not the item name that the other tests find
    // in adsAsked.
    EXPECT_EQ(sdk::MediationSim().showPlacements(sdk::MedAdUnit::RewardedVideo),
              std::vector<std::string>{"Upgrade_ads"});

    // Nothing more fills: the press asks, nothing is shown and nothing granted.
    ASSERT_FALSE(IronHelper::RewardIsReady());
    ASSERT_TRUE(Tap(Upgrade(ePowerUpType::Armor)->btn.get()));
    Engine::StepSeconds(2.0f);
    EXPECT_EQ(user().armorLevel, 0);
    EXPECT_EQ(user().hpLevel, 1);
    EXPECT_EQ(CoinManager::totalCoin(), 0);
    // The settings instance is shared, so the one installed above is taken out again.
    AdsSettings::SetInstance(nullptr);
}

TEST_F(UpgradeTest, DamagedLevelsNeitherPayThePlayerNorWrapAround) {
    AdsAnswer(AdEvent::ShowSuccess);
    // A level edited below 0 reads as 0: its price is never negative, so a press cannot earn coins.
    user().damageLevel = -5;
    // Levels 0, 2 and 3 cost 50, 70 and 80. If those steps of 10 ran on below zero, level -5 would
    // cost 0 and an empty purse would reach it.
    user().SetTotalSoftCurrency(0);
    ShowMain();
    UIButtonUpgrade* damage = Upgrade(ePowerUpType::Damage);
    EXPECT_EQ(damage->currLevelTxt->text(), "LV.0");
    EXPECT_EQ(damage->priceToUpdate, 50);
    EXPECT_FALSE(damage->isEnoughtCoin);
    user().SetTotalSoftCurrency(120);
    ASSERT_TRUE(Tap(damage->btn.get()));
    // The purchase counts from the 0 shown, giving 1 and not -4, and 120 less 50 leaves 70.
    EXPECT_EQ(user().damageLevel, 1);
    EXPECT_EQ(CoinManager::totalCoin(), 70);

    // At the highest level there is nothing to buy: no coins go and no ad is asked for.
    const int top = std::numeric_limits<int32_t>::max();
    // An empty purse would lead to the ad and a full one to the purchase, so both paths are tried;
    // one more level would overflow the 32-bit value.
    for (int coins : {0, std::numeric_limits<int32_t>::max()}) {
        SCOPED_TRACE(coins);
        user().speedLevel = top;
        user().SetTotalSoftCurrency(coins);
        ASSERT_TRUE(Tap(Upgrade(ePowerUpType::Speed)->btn.get()));
        EXPECT_EQ(user().speedLevel, top);
        EXPECT_EQ(CoinManager::totalCoin(), coins);
    }
    EXPECT_TRUE(adsAsked.empty());
}

TEST_F(UpgradeTest, ThePressDecidesOnTheCoinsOfNowNotOfTheLastRefresh) {
    AdsAnswer(AdEvent::ShowFailed);
    user().SetTotalSoftCurrency(100);
    ShowMain();
    UIButtonUpgrade* up = Upgrade(ePowerUpType::Armor);
    // Armor at level 0 costs 50, so 100 coins set the flag.
    ASSERT_TRUE(up->isEnoughtCoin);
    // The coins go behind the screen's back (its object is disabled, so it does not refresh).
    main->gameObject()->SetActive(false);
    user().SetTotalSoftCurrency(10);
    main->gameObject()->SetActive(true);
    ASSERT_TRUE(up->isEnoughtCoin) << "stale on purpose";
    // Trusting the old flag would charge 50 against 10 coins. The press must compare again and
    // turn to the ad, which fails here, so nothing changes.
    ASSERT_TRUE(Tap(up->btn.get()));
    EXPECT_EQ(CoinManager::totalCoin(), 10) << "no balance below what was there";
    EXPECT_EQ(user().armorLevel, 0);
    EXPECT_EQ(adsAsked, std::vector<std::string>{"Upgrade_ads/Upgrade_Armor_ads"});
}
