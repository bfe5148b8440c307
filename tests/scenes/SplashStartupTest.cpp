/*
 * Starts the program at its first scene, steps the engine through the splash into the game scene,
 * and checks what was said, fetched and started on the way. The simulated services take their
 * behaviour from a JSON settings text, which has to be applied before the first scene loads.
 * Progress is read from the captured log, from the splash object and from the simulated analytics.
 * The later tests hold the start at the age gate and work its buttons and its auto-close. Service
 * settings, the network override and the time scale are global, so they are put back after use.
 */
#include <gmock/gmock.h>

#include "ads/AdmobAppOpen.h"
#include "ads/AdsManager.h"
#include "ads/AdsSplash.h"
#include "engine/device/Network.h"
#include "engine/sdk/Sdk.h"
#include "engine/storage/DateTime.h"
#include "engine/storage/Prefs.h"
#include "game/data/GameConfig.h"
#include "scenes/GameScene.h"
#include "tests/scenes/GameSceneFixture.h"

using ::testing::ElementsAre;

namespace {

// The program's start-up from its first scene, with the services answering as a settings file says.
class SplashStartupTest : public GameTest {
protected:
    // The probe, the network override and the settings outlive a test, so they are reset before
    // the base fixture takes the engine down.
    void TearDown() override {
        sdk::SetNetworkProbe(nullptr);
        Network::ClearOverride();
        sdk::SdkSettings::Reset();
        GameTest::TearDown();
    }

    // The order matters: the settings and the network must be in place before the scene load
    // starts the services that read them. An assertion that fails in here ends only this helper,
    // and the calling test runs on.
    void StartWith(const std::string& settingsText, bool ageTold = true) {
        sdk::SdkSettings settings;
        ASSERT_EQ(sdk::SdkSettings::Parse(settingsText, settings), "");
        sdk::SdkSettings::Apply(settings);
        scenes::FollowDeviceNetwork();
        // Without this the splash stops at the age gate, which is what the gate tests want.
        if (ageTold) AgeAlreadyTold();
        scenes::RegisterAll();
        ASSERT_TRUE(SceneManager::LoadScene(scenes::FirstScene()));
    }
    // The splash's status lines, in the order it said them.
    std::vector<std::string> StatusLines() const {
        std::vector<std::string> out;
        const std::string tag = AdsSplash::TAG;
        // A status line starts with the splash's tag and ends in three dots. Other tagged
        // messages, such as "Age Select 26", fail the second condition and are left out.
        for (const LogEntry& e : log.Entries())
            if (e.message.rfind(tag, 0) == 0 && e.message.ends_with("..."))
                out.push_back(e.message.substr(tag.size()));
        return out;
    }
    static bool InGameScene() {
        Scene* active = SceneManager::GetActiveScene();
        // The splash must be gone as well, so a moment when the game scene is active while the
        // splash still exists does not count as arrived.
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
        // The test framework calls SetUp once per test, not once per case, so each case resets the
        // engine and sets the fixture up by hand. Clearing the log keeps the status lines of the
        // case before out of the comparison.
        Engine::Reset();
        SetUp();
        log.Clear();
        StartWith(c.settings);
        GameConfig* config = nullptr;
        ASSERT_TRUE(Engine::StepUntil([&] {
            // The data manager appears only partway through the splash, so the configuration is
            // picked up during the stepping, as soon as it exists.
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
        // In the second and third cases the server also holds 42, but the fetch does not deliver
        // it, so the built-in 999999999 must stand. The waiting time works the same way, with 7.5
        // from the server against 4.5 built in.
        EXPECT_EQ(config->buildVersion, c.fetched ? 42 : 999999999);
        EXPECT_FLOAT_EQ(config->timeToWaitOpenInter, c.fetched ? 7.5f : 4.5f);
        if (c.fetched) {
            // The server sent 100000 seconds, which must come out as the upper limit.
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
    // The first run exists only to leave a saved record with the consent answered. The engine is
    // then shut down and the stored preferences are read again, so the second start finds the
    // answer as a new process would.
    StartRun();
    DataManager::UserData()->didShownGDPRConsent = true;
    DataManager::Save(false);
    Engine::Shutdown();
    Engine::Reset();
    Prefs::Reload();
    log.Clear();
    StartWith("{}");
    ASSERT_TRUE(Engine::StepUntil(InGameScene, 60 * 20));
    // Compared with a first start there is one more line, "Ads manager init...", between the
    // remote configuration and the loading of the game scene.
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
    // An ad that gives up must not leave the game's time stopped.
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// The age gate's year picker, shown once the services are up at a start where no age was told yet.
class AgeGateTest : public SplashStartupTest {
protected:
    // Usable only while the splash exists. It is gone once InGameScene is true, so the tests read
    // it before they step that far.
    AdsSplash* splash = nullptr;
    // Ages are turned into years from the current date, so the limits hold in whatever year the
    // tests run.
    int year = DateTime::Now().Year();

    void OpenGate() {
        StartWith("{}", false);
        // The splash may not exist in the first steps, so the condition fetches it anew each time
        // and leaves it in the field when the gate is open.
        ASSERT_TRUE(Engine::StepUntil([this] {
            splash = AdsSplash::instance();
            return splash && splash->actionScreen && splash->actionScreen->activeSelf();
        }, 60 * 20));
        EXPECT_EQ(splash->yearSelectContent->text(), "- - - -");
        EXPECT_FALSE(splash->yearConfirmButton->gameObject()->activeSelf()) << "no year, no confirming";
    }
    // Gives each event as its name followed by its whole-number parameters, such as
    // "year_confirm_click age=14". Parameters of other types are skipped.
    static std::vector<std::string> AgeEvents() {
        std::vector<std::string> out;
        for (const sdk::LoggedEvent& e : sdk::AnalyticsSim().events()) {
            if (e.name.rfind("year_confirm", 0) != 0) continue;
            std::string line = e.name;
            for (const auto& p : e.parameters)
                if (const int64_t* v = std::get_if<int64_t>(&p.value)) line += " " + p.name + "=" + std::to_string(*v);
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(AgeGateTest, YearsOutsideFiveToFiftyAreRefusedAndATakenYearStartsAHalfLengthAutoClose) {
    OpenGate();
    EXPECT_FALSE(InGameScene()) << "the gate holds the game scene back";
    const struct {
        int age;
        bool taken;
        const char* logged;
    } cases[] = {
        {4, false, "Age Select too small 4"}, {51, false, "Age Select too old 51"}, {26, true, "Age Select 26"},
        {5, true, "Age Select 5"},            {50, true, "Age Select 50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        const int before = splash->yearSelected();
        splash->ChooseYear(year - c.age);
        EXPECT_TRUE(log.Contains(std::string(AdsSplash::TAG) + c.logged));
        // A refused year still moves the shown age; only the selected year stays as it was.
        EXPECT_EQ(splash->tempAge, c.age);
        EXPECT_EQ(splash->yearSelected(), c.taken ? year - c.age : before);
        if (c.taken) {
            EXPECT_EQ(splash->yearSelectContent->text(), std::to_string(year - c.age));
            EXPECT_EQ(splash->yearPrevButtonContent->text(), std::to_string(year - c.age - 1));
            Frames(1);
            // Each taken year sets the countdown to half its full length again. The tolerance
            // covers the frame that has just run.
            EXPECT_NEAR(splash->autoCloseLeft(), splash->autoCloseTime / 2, 0.05f);
        }
        // The buttons allow one step past each limit and no further. At 50 the previous year can
        // still be pressed, which gives 51 and a refusal, and at 51 the button is off. The next
        // button does the same at 5 and 4.
        EXPECT_EQ(splash->yearPrevButton->interactable, c.age <= 50);
        EXPECT_EQ(splash->yearNextButton->interactable, c.age >= 5);
    }
}

TEST_F(AgeGateTest, AConfirmedAgeIsSentAndRememberedAndTheGameGoesOn) {
    OpenGate();
    // With no year taken yet, the first press of the previous button lands on age 14.
    ASSERT_TRUE(UI::Click(splash->yearPrevButton.get()));
    EXPECT_EQ(splash->tempAge, 14);
    // The confirm button comes with the last ten seconds of the auto-close.
    Engine::StepSeconds(4.8f);
    EXPECT_FALSE(splash->yearConfirmButton->gameObject()->activeSelf());
    // The two steps add up to 5.2 seconds and bracket the moment the button appears.
    Engine::StepSeconds(0.4f);
    ASSERT_TRUE(splash->yearConfirmButton->gameObject()->activeSelf());
    EXPECT_EQ(splash->textStatus->text(), "Auto close and show later in 10s");
    ASSERT_TRUE(UI::Click(splash->yearConfirmButton.get()));
    EXPECT_FALSE(splash->isShowBanner()) << "an age was told";
    ASSERT_TRUE(Engine::StepUntil(InGameScene, 60 * 20));
    // Comparing the whole list also shows that the auto-close did not send its own event after the
    // click.
    EXPECT_EQ(AgeEvents(), std::vector<std::string>{"year_confirm_click age=14"});
}

TEST_F(AgeGateTest, LeftAloneTheGateClosesByItselfAndAsksAgainNextTime) {
    OpenGate();
    Engine::StepSeconds(25);
    EXPECT_FALSE(InGameScene());
    // The confirm button shows up late in the countdown even though no year was picked.
    EXPECT_TRUE(splash->yearConfirmButton->gameObject()->activeSelf());
    ASSERT_TRUE(Engine::StepUntil(InGameScene, 60 * 20));
    EXPECT_TRUE(log.Contains(std::string(AdsSplash::TAG) + "Thanks for choosing our game!"));
    EXPECT_EQ(AgeEvents(), std::vector<std::string>{"year_confirm_auto_close"});
    EXPECT_EQ(Prefs::GetInt("isShowBanner", 0), 0) << "no age told, so the gate comes again";
}

TEST_F(AgeGateTest, TheCountersCountEveryWriteAndTheDormantLoadersTimeOut) {
    OpenGate();
    EXPECT_TRUE(splash->isShowInterstitial());
    splash->setIsShowInterstitial(false);
    EXPECT_FALSE(splash->isShowInterstitial()) << "one first-session interstitial by the configuration";
    EXPECT_EQ(Prefs::GetInt("isShowInterstitial", 0), 1);
    splash->setIsShowBanner(false);
    // The stored number counts writes and ignores the value written: false and then true make 2,
    // and the banner still reads as not to be shown.
    splash->setIsShowBanner(true);
    EXPECT_EQ(Prefs::GetInt("isShowBanner", 0), 2);
    EXPECT_FALSE(splash->isShowBanner());

    // Nothing ever loads a splash ad: both loaders run out their time and call back no one.
    bool called = false;
    log.Clear();
    splash->StartCoroutine(splash->DOLoadInter([&](bool) { called = true; }));
    splash->StartCoroutine(splash->DOLoadBanner([&](bool) { called = true; }));
    // Time stopped by an ad does not stop them.
    Time::setTimeScale(0);
    // The loaders give up after 4 seconds, so 4.5 is enough, provided they count time that ignores
    // the time scale.
    Engine::StepSeconds(4.5f);
    Time::setTimeScale(1);
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Contains(std::string(AdsSplash::TAG) + "Interstitial loaded TIMEOUT in 4"));
    EXPECT_TRUE(log.Contains(std::string(AdsSplash::TAG) + "Banner loaded TIMEOUT in 4"));
    EXPECT_EQ(splash->interstitialAd, nullptr);
}

}  // namespace
