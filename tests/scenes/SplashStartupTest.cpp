#include <gmock/gmock.h>

#include "ads/AdmobAppOpen.h"
#include "ads/AdsManager.h"
#include "ads/AdsSplash.h"
#include "engine/device/Network.h"
#include "engine/sdk/Sdk.h"
#include "game/data/GameConfig.h"
#include "scenes/GameScene.h"
#include "tests/scenes/GameSceneFixture.h"

using ::testing::ElementsAre;

namespace {

// The program's start-up from its first scene, with the services answering as a settings file says.
class SplashStartupTest : public GameTest {
protected:
    void TearDown() override {
        sdk::SetNetworkProbe(nullptr);
        Network::ClearOverride();
        sdk::SdkSettings::Reset();
        GameTest::TearDown();
    }

    void StartWith(const std::string& settingsText) {
        sdk::SdkSettings settings;
        ASSERT_EQ(sdk::SdkSettings::Parse(settingsText, settings), "");
        sdk::SdkSettings::Apply(settings);
        scenes::FollowDeviceNetwork();
        scenes::RegisterAll();
        ASSERT_TRUE(SceneManager::LoadScene(scenes::FirstScene()));
    }
    // The splash's status lines, in the order it said them.
    std::vector<std::string> StatusLines() const {
        std::vector<std::string> out;
        const std::string tag = AdsSplash::TAG;
        for (const LogEntry& e : log.Entries())
            if (e.message.rfind(tag, 0) == 0 && e.message.ends_with("..."))
                out.push_back(e.message.substr(tag.size()));
        return out;
    }
    static bool InGameScene() {
        Scene* active = SceneManager::GetActiveScene();
        return active && active->name() == scenes::kGameScene && !AdsSplash::instance();
    }
};

TEST_F(SplashStartupTest, EveryStartReachesTheGameSceneThroughEveryStepInOrder) {
    const struct {
        const char* name;
        std::string settings;
        bool fetched;  // the remote values were taken
        const char* logged;
    } cases[] = {
        {"every service answers",
         R"({"remote_config": {"server_values": {"buildVersion": 42, "fps_timeToWaitOpenInter": 7.5,
                                                  "fps_timePlayToShowOpenAd": 100000}}})",
         true, "[Firebase] DoFetchRemoteData Fetch completed successfully!"},
        {"the remote fetch never ends",
         R"({"remote_config": {"server_values": {"buildVersion": 42, "fps_timeToWaitOpenInter": 7.5},
                               "fetch": {"outcome": "success", "latency": "never"}}})",
         false, "[Firebase] DoFetchRemoteData TimeOut"},
        {"offline",
         R"({"network": {"online": false}, "remote_config": {"server_values": {"buildVersion": 42}}})", false,
         "[Firebase] DoFetchRemoteData NoInternet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        SetUp();
        log.Clear();
        StartWith(c.settings);
        GameConfig* config = nullptr;
        ASSERT_TRUE(Engine::StepUntil([&] {
            if (DataManager::instance()) config = DataManager::GameConfig();
            return InGameScene();
        }, 60 * 20));

        // A first start: the ads start in the game scene, once the consent is answered.
        EXPECT_THAT(StatusLines(),
                    ElementsAre("Checking ATT...", "Data manager initialize...", "Admob initialize...",
                                "Firebase Manager initialize...", "Firebase manager geting remote config...",
                                "Loading game scene...", "Load game scene active..."));
        EXPECT_FALSE(sdk::MediationSim().initialized());
        EXPECT_TRUE(log.Contains(c.logged));
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->buildVersion, c.fetched ? 42 : 999999999);
        EXPECT_FLOAT_EQ(config->timeToWaitOpenInter, c.fetched ? 7.5f : 4.5f);
        if (c.fetched) {
            EXPECT_FLOAT_EQ(config->timePlayToShowOpenAd(), AdsSplash::kMaxRemoteSeconds) << "cut back";
        }
        EXPECT_EQ(AdsManager::IsConnected(), sdk::Online()) << "the services and the game agree on the network";

        // The game scene goes on to its main screen, the ads started on the way.
        EXPECT_TRUE(Engine::StepUntil([] { return GameStateManager::CurrentState() == GameState::Main; }, 60 * 30));
        EXPECT_TRUE(AdsManager::IsInit());
        EXPECT_TRUE(DataManager::UserData()->didShownGDPRConsent);
    }
}

TEST_F(SplashStartupTest, ALaterStartWhoseConsentIsAnsweredStartsTheAdsInTheSplash) {
    StartRun();
    DataManager::UserData()->didShownGDPRConsent = true;
    DataManager::Save(false);
    Engine::Shutdown();
    Engine::Reset();
    Prefs::Reload();
    log.Clear();
    StartWith("{}");
    ASSERT_TRUE(Engine::StepUntil(InGameScene, 60 * 20));
    EXPECT_THAT(StatusLines(),
                ElementsAre("Checking ATT...", "Data manager initialize...", "Admob initialize...",
                            "Firebase Manager initialize...", "Firebase manager geting remote config...",
                            "Ads manager init...", "Loading game scene...", "Load game scene active..."));
    EXPECT_TRUE(AdsManager::IsInit());
}

TEST_F(SplashStartupTest, OfflineTheStartUpAdGivesUpAndTheGameRuns) {
    StartWith(R"({"network": {"online": false}})");
    ASSERT_TRUE(Engine::StepUntil([] { return GameStateManager::CurrentState() == GameState::Main; }, 60 * 30));
    Engine::StepSeconds(2);
    EXPECT_EQ(AdmobAppOpen::Status(), AdEvent::LoadNoInternet);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
