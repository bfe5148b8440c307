// The coin purse and its count-up label.
#include <climits>
#include <set>

#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "ads/IronHelper.h"
#include "engine/sdk/Sdk.h"
#include "framework/FileData.h"
#include "game/data/CoinManager.h"
#include "tests/game/GameTest.h"
#include "ui/UITextNumber.h"

namespace {

// Checks a number label that counts from one value to another over several frames, and the coin
// purse that drives such a label from the player's balance. The CountUpLabel fixture builds a bare
// label and steps the engine until its count stops. CoinPurse starts a run first, so that a user
// record exists, and MakePurse then joins a counter, a particle effect and a target to a
// CoinManager. From there the static CoinManager::Add is followed into the balance, the recorded
// user properties and the text on the label. The label is read after a stepped frame, because the
// text is not written inside the call that starts a count.
class CountUpLabel : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* go = GameObject::CreateUI("Coins");
        go->AddComponent<Text>();
        label = go->AddComponent<UITextNumber>();
    }
    // Frames until the running count ends (at most limit).
    int FramesToEnd(int limit = 600) {
        // The limit keeps a count that does not end from hanging the test; the limit itself then
        // comes back as the number of frames.
        int n = 0;
        while (label->isCounting() && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }
    UITextNumber* label = nullptr;
    // Every text the label showed, frame by frame, until the count ended.
    std::vector<std::string> Run(int maxFrames = 600) {
        std::vector<std::string> shown;
        for (int i = 0; i < maxFrames && label->isCounting(); ++i) {
            // Comparing the text across one frame leaves out frames in which the shown number
            // stays the same, so the result lists changes, not frames.
            std::string before = label->text();
            Frames(1);
            if (label->text() != before) shown.push_back(label->text());
        }
        return shown;
    }
};

TEST_F(CountUpLabel, CountsWholeNumbersOnceEachAndEndsExactly) {
    label->DOAnimation(100, 150, 0.5f, 0, "{0}");
    auto shown = Run();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "150");
    std::set<std::string> unique(shown.begin(), shown.end());
    // Run already drops repeats from neighbouring frames, so a smaller set here would mean that
    // the label went back to a value it had shown before.
    EXPECT_EQ(unique.size(), shown.size());
    // Starting from 99 allows the first text to be the start value 100 itself, while every later
    // one must be strictly greater than the one before.
    int last = 99;
    for (auto& s : shown) {
        int v = std::stoi(s);
        EXPECT_GT(v, last);
        last = v;
    }
    // The engine's total frame count can stand for the length of the count only because the test
    // steps no frame before DOAnimation. At 60 frames a second, 0.5 s is 30 frames.
    EXPECT_NEAR(static_cast<double>(Time::frameCount()), 30, 1) << "half a second of frames";
}

TEST_F(CountUpLabel, EndsAtTheNextFrameForTimeZeroAndHonoursTheFormatAndDelay) {
    label->DOAnimation(0, 420, 0, 0, "x{0} coins");
    // Even a count of zero length leaves the text alone until a frame has run, so callers cannot
    // read the result straight after the call.
    EXPECT_EQ(label->text(), "");
    Frames(1);
    EXPECT_EQ(label->text(), "x420 coins");

    label->DOAnimation(5, 5, 0.2f, 0.5f, "{0}");
    // 20 frames are 0.33 s, still inside the 0.5 s delay. The next 30 bring it to 0.83 s, past
    // delay and count together (0.7 s). Equal start and end values must still write the text once.
    Frames(20);
    EXPECT_EQ(label->text(), "x420 coins") << "waiting out the delay";
    Frames(30);
    EXPECT_EQ(label->text(), "5");
}

TEST_F(CountUpLabel, ASecondCountStopsTheFirstWhereItIs) {
    label->DOAnimation(0, 1000, 1, 0, "{0}");
    Frames(10);
    // Ten of the 60 frames have passed, so a value strictly between 0 and 1000 proves that the
    // first count is under way when the second replaces it.
    int reached = std::stoi(label->text());
    EXPECT_GT(reached, 0);
    EXPECT_LT(reached, 1000);
    label->DOAnimation(10, 20, 0.1f, 0, "{0}");
    auto shown = Run();
    EXPECT_EQ(shown.back(), "20");
    // A first count that was still running would write numbers on their way to 1000, so any text
    // above 20 gives it away.
    for (auto& s : shown) EXPECT_LE(std::stoi(s), 20);
}

TEST_F(CountUpLabel, AMinusOneTimeFollowsTheEndValue) {
    // end / 100 seconds, within 0.25..1.5.
    for (auto [end, frames] : std::vector<std::pair<int, int>>{{500, 90}, {10, 15}, {100, 60}, {40, 24}}) {
        // 500 gives 5 s, cut to 1.5 s or 90 frames; 10 gives 0.1 s, raised to 0.25 s or 15 frames;
        // 100 and 40 lie inside the range and give 60 and 24. The same label is used for each
        // pass, so a finished count must not disturb the next.
        label->DOAnimation(0, end, -1, 0, "{0}");
        EXPECT_NEAR(FramesToEnd(), frames, 1) << end;
        EXPECT_EQ(label->text(), std::to_string(end));
    }
}

class CoinPurse : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Fills properties with the reported user properties. Tests clear the list just before the
        // step they look at, so that only its own reports are compared.
        RecordUserProperties();
        StartRun();
    }
    // The purse with its counter, coin particles (5 s lifetime) and default target.
    CoinManager* MakePurse() {
        GameObject* go = GameObject::CreateUI("CoinPurse");
        auto* purse = go->AddComponent<CoinManager>();
        GameObject* number = GameObject::CreateUI("Number", go->transform());
        number->AddComponent<Text>();
        purse->number = number->AddComponent<UITextNumber>();
        GameObject* fx = GameObject::Create("CoinFx");
        fx->AddComponent<ParticleSystem>();
        purse->particle = fx->AddComponent<ParticleLockAt>();
        purse->defaultTarget = GameObject::CreateUI("CoinIcon", go->transform())->transform();
        return purse;
    }
    // Dereferences the record without a check, which holds only after StartRun has loaded one in
    // SetUp.
    UserData& user() { return *DataManager::UserData(); }
};

TEST_F(CoinPurse, AGainFliesCoinsToTheDefaultTargetAndCountsOverHalfTheirLifetime) {
    CoinManager* purse = MakePurse();
    Transform* source = GameObject::Create("Chest")->transform();
    source->SetPosition({3, 4, 0});
    properties.clear();
    CoinManager::Add(100, source);
    EXPECT_EQ(user().totalSoftCurrency(), 100);
    // The vectors are compared in order: the amount earned is reported first, then the new
    // balance.
    EXPECT_EQ(properties, (std::vector<std::pair<std::string, std::string>>{{"soft_currency_earn", "100"},
                                                                            {"soft_currency", "100"}}));
    // Add was given a source but no target, so the coins head for the purse's default one, and the
    // effect itself is moved to the source, where x is 3.
    EXPECT_EQ(purse->particle->target.get(), purse->defaultTarget.get());
    EXPECT_FLOAT_EQ(purse->particle->transform()->position().x, 3);
    // 2.5 s: half of the 5 s lifetime.
    int frames = 0;
    while (purse->number->isCounting() && frames < 600) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 150, 1);
    EXPECT_EQ(purse->number->text(), "100");
}

TEST_F(CoinPurse, ASpendShowsAtOnceAndAZeroChangesNothing) {
    CoinManager* purse = MakePurse();
    user().SetTotalSoftCurrency(200);
    CoinManager::Add(-60);
    EXPECT_EQ(user().totalSoftCurrency(), 140);
    // The spend is added up as a positive number: 200 - 60 leaves 140 and puts 60 on the spent
    // total. Setting the balance to 200 beforehand does not count towards it.
    EXPECT_EQ(user()._totalSoftSpend, 60);
    Frames(1);
    EXPECT_EQ(purse->number->text(), "140");

    properties.clear();
    // Overwrites the label so that a refresh can be seen although the balance stays at 140.
    purse->number->SetText("stale");
    CoinManager::Add(0);
    EXPECT_TRUE(properties.empty()) << "the setter ignores an unchanged balance";
    Frames(1);
    EXPECT_EQ(purse->number->text(), "140") << "the counter is refreshed";

    // Without particles a gain counts for half a second; with a target the coins fly there.
    purse->particle = Handle<ParticleLockAt>();
    CoinManager::Add(10, GameObject::Create("Src")->transform());
    // 27 frames are 0.45 s and 32 are 0.53 s, so the two checks close in on the half second from
    // both sides.
    Frames(27);
    EXPECT_TRUE(purse->number->isCounting());
    Frames(5);
    EXPECT_FALSE(purse->number->isCounting());
    EXPECT_EQ(purse->number->text(), "150");

    // 150 plus INT_MAX does not fit an int, so the sum has to stop at the largest value and not
    // wrap to a negative balance.
    CoinManager::Add(INT_MAX);
    EXPECT_EQ(user().totalSoftCurrency(), INT_MAX) << "saturates";
}

TEST_F(CoinPurse, WithoutThePurseTheBalanceStillChanges) {
    CoinManager::Add(25);
    EXPECT_EQ(CoinManager::totalCoin(), 25);
    EXPECT_EQ(CoinManager::Number(), nullptr);
    CoinManager* purse = MakePurse();
    // A purse whose counter handle is empty must skip the label and still pay: 25 + 5 = 30.
    purse->number = Handle<UITextNumber>();
    CoinManager::Add(5);
    EXPECT_EQ(CoinManager::totalCoin(), 30);
}

TEST_F(CoinPurse, ShowsTheBalanceWhenTheRecordLoads) {
    CoinManager* purse = MakePurse();
    user().SetTotalSoftCurrency(310);
    // Forcing the load replaces the record in memory, so the unsaved 310 is lost and the label
    // falls back to 0. After a save, the same forced load brings 310 back.
    DataManager::Load(/*force=*/true);  // the record as the file has it: nothing saved yet
    Frames(1);
    EXPECT_EQ(purse->number->text(), "0");
    user().SetTotalSoftCurrency(310);
    DataManager::Save(false);
    DataManager::Load(true);
    Frames(1);
    EXPECT_EQ(purse->number->text(), "310");

    // A destroyed purse hears nothing more.
    Object::DestroyImmediate(purse->gameObject());
    EXPECT_EQ(CoinManager::instance(), nullptr);
    DataManager::Load(true);
    Frames(1);
}

TEST_F(CoinPurse, AWatchedAdPaysBeforeTheCallerHearsAndAFailedOnePaysNothing) {
    MakePurse();
    std::vector<std::pair<AdEvent, int>> heard;
    // Notes the balance at the moment of the callback, so a pair of ShowSuccess and 150 proves
    // that the reward was paid before the caller was told.
    auto onStatus = [&](AdEvent e) { heard.emplace_back(e, CoinManager::totalCoin()); };

    // Without the ad manager nothing is shown and nothing paid.
    CoinManager::GetByAds(nullptr, "Shop", onStatus);
    EXPECT_EQ(heard, (std::vector<std::pair<AdEvent, int>>{{AdEvent::ShowNotAvailable, 0}}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AdsManager object could not be found"));

    // The ad manager on the simulated mediation service, which fills every request.
    sdk::SdkSettings::Reset();
    AdsSettings::SetInstance(std::make_shared<AdsSettings>());
    DataManager::GameConfig()->SetTimeToWaitOpenAd(0);
    GameObject* ads = GameObject::Create("AdsManager");
    ads->AddComponent<AdsManager>();
    ads->AddComponent<IronHelper>();
    ads->GetComponent<AdsManager>()->StartCoroutine(AdsManager::DOInit());
    // Initialisation runs as a coroutine over several frames. Asking for the ad before a rewarded
    // one is ready would not test the payment, so the test stops here if none arrives.
    ASSERT_TRUE(Engine::StepUntil([] { return IronHelper::RewardIsReady(); }, 120));
    CoinManager::GetByAds(nullptr, "Shop", onStatus);
    Engine::StepSeconds(1.0f);
    // Only the last entry is compared, since the list still holds ShowNotAvailable from the first
    // request.
    EXPECT_EQ(heard.back(), std::make_pair(AdEvent::ShowSuccess, 150));
    // The reward is saved with the grant.
    auto saved = FileData::Load<GameData>(DataManager::kSaveFile);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->user->totalSoftCurrency(), 150);
    // The purse's own button asks under the purse object's name.
    CoinManager::instance()->Ins_GetByAds(nullptr);
    Engine::StepSeconds(1.0f);
    EXPECT_EQ(sdk::MediationSim().showPlacements(sdk::MedAdUnit::RewardedVideo),
              (std::vector<std::string>{"Shop", "CoinPurse"}));
    // Two watched ads at the configured 150 each make 300.
    EXPECT_EQ(CoinManager::totalCoin(), 300);

    DataManager::GameConfig()->SetCoinByAds(40);
    // The argument sets only the size of the plus sign, and the number after the closing tag comes
    // from the configuration. With 40 for both they look alike; the second check with 150 tells
    // them apart.
    EXPECT_EQ(CoinManager::CoinByAdsFormat(40), "<size=40>+</size>40");
    DataManager::GameConfig()->SetCoinByAds(150);
    EXPECT_EQ(CoinManager::CoinByAdsFormat(40), "<size=40>+</size>150");
    // The settings instance is held statically, so it is cleared here to keep it from reaching the
    // tests that run later.
    AdsSettings::SetInstance(nullptr);
}

}  // namespace
