/*
 * Checks the ad adapters in the state where a show request cannot succeed: every show call reports
 * a failure to its callback at once, and the start-up, banner and app-open paths only record
 * statuses or write log lines. The fixture gathers what the status hub raises in one list and what
 * show callbacks receive in another, and the tests compare those lists and the log with exact
 * expectations. Tests that call Engine::Reset midway lose the adapters made so far, so they create
 * new ones afterwards.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>
#include <vector>

#include "ads/AdPlacements.h"
#include "ads/AdmobHelper.h"
#include "ads/MaxHelper.h"
#include "engine/core/Time.h"
#include "engine/device/Network.h"
#include "engine/device/SystemInfo.h"
#include "engine/sdk/MobileAds.h"
#include "engine/ui/Selectable.h"
#include "framework/GameStateManager.h"
#include "tests/support/EngineTest.h"

namespace {

using Outcome = std::pair<AdEvent, AdType>;
using Hub = std::tuple<AdType, AdEvent, std::string, std::string>;

// Works on the bare engine fixture, without the player's record or configuration being loaded.
// Tests add the adapters themselves, since several need to look at the time before one exists.
class InertAdaptersTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Start online, so that a load failure counts as LoadNoInternet only in a test that goes
        // offline itself.
        Network::SetReachability(NetworkReachability::ViaLocalArea);
        settings = std::make_shared<AdsSettings>();
        AdsSettings::SetInstance(settings);
        GameObject::Create("AdsManager")->AddComponent<AdsManager>();  // the status hub records only with a manager
        AdsManager::OnStateChanged() += [this](AdType t, AdEvent e, std::string p, std::string i) {
            hub.emplace_back(t, e, p, i);
        };
    }
    void TearDown() override {
        // Give reachability back before the base fixture finishes, or a test that went offline
        // would hand that state to the next one.
        Network::ClearOverride();
        EngineTest::TearDown();
    }
    // Builds a callback that appends to heard, so the list shows how often a caller was told as
    // well as what. It captures the fixture, not a copy of the list.
    AdResultCallback Recording() {
        return [this](AdEvent e, AdType t) { heard.emplace_back(e, t); };
    }
    // No log line may carry a key or unit id of the settings.
    void ExpectNoSecretLogged() {
        // This relies on the test values: each id put into the settings must contain the word
        // "secret", otherwise a leak of it would go unnoticed here.
        for (const LogEntry& e : log.Entries())
            EXPECT_EQ(e.message.find("secret"), std::string::npos) << e.message;
    }

    std::shared_ptr<AdsSettings> settings;
    std::vector<Hub> hub;
    std::vector<Outcome> heard;
};

// Runs each show call first with no adapter in the scene and then with both present. The two
// outcomes can differ: the admob reward case reports ShowNotAvailable without the adapter and
// ShowFailed with it, while the max cases report ShowFailed both times. Only the run without an
// adapter may log an error.
TEST_F(InertAdaptersTest, EveryShowFailsAtOnceWithOrWithoutTheAdapter) {
    struct Case {
        const char* name;
        std::function<void(AdResultCallback)> show;
        Outcome without;
        Outcome with;
        const char* error;
    };
    const Case cases[] = {
        {"max reward", [](AdResultCallback cb) { MaxHelper::ShowRewarded(cb, "Reborn", "default"); },
         {AdEvent::ShowFailed, AdType::Reward}, {AdEvent::ShowFailed, AdType::Reward}, "MAX instance NULL"},
        {"max inter", [](AdResultCallback cb) { MaxHelper::ShowInterstitial(cb, "Inter_GameOver", "default"); },
         {AdEvent::ShowFailed, AdType::Inter}, {AdEvent::ShowFailed, AdType::Inter}, "MAX instance NULL"},
        {"admob reward", [](AdResultCallback cb) { AdmobHelper::ShowVideoRewarded(cb, "lucky_spin", "default"); },
         {AdEvent::ShowNotAvailable, AdType::Reward}, {AdEvent::ShowFailed, AdType::Reward}, "ADMOB instance NULL"},
        {"admob inter", [](AdResultCallback cb) { AdmobHelper::ShowInterstitial(cb, "Inter_GameComple", "default"); },
         {AdEvent::ShowNotAvailable, AdType::Inter}, {AdEvent::ShowFailed, AdType::Inter}, "ADMOB instance NULL"},
        {"admob reward inter", [](AdResultCallback cb) { AdmobHelper::ShowRewardedInterstitial(cb, "x", "y"); },
         {AdEvent::ShowNotAvailable, AdType::InterReward}, {AdEvent::ShowFailed, AdType::InterReward},
         "ADMOB instance NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the adapters that the previous case added; without this, only the first case
        // would really run with no instance. The settings are installed again for the adapters
        // created below.
        Engine::Reset();
        AdsSettings::SetInstance(settings);
        heard.clear();
        log.Clear();
        c.show(Recording());
        EXPECT_EQ(heard, std::vector<Outcome>{c.without});
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));

        GameObject::Create("Ads")->AddComponent<MaxHelper>();
        GameObject::Create("Ads")->AddComponent<AdmobHelper>();
        // Forget the first run, above all its "instance NULL" error, which would break the
        // zero-error count below.
        heard.clear();
        log.Clear();
        c.show(Recording());
        c.show(nullptr);  // no callback is fine
        int calls = 0;
        // A callback that throws must not let its exception out of the show call, which would end
        // the test here, and must not be called a second time. The error count below also shows
        // that the exception is not logged as an error.
        c.show([&](AdEvent, AdType) {
            ++calls;
            throw std::runtime_error("caller broke");
        });
        EXPECT_EQ(heard, std::vector<Outcome>{c.with});
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_EQ(Time::timeScale(), 1.0f);  // nothing was shown, nothing paused
        EXPECT_TRUE(hub.empty());
        // The placement name is kept even though the show fails.
        if (std::string(c.name) == "max inter") {
            EXPECT_EQ(MaxHelper::Static().interPlacemenetName, "Inter_GameOver");
        }
    }
    // Both adapters from the last case are still in the scene, so this is the readiness of
    // existing adapters and not of absent ones.
    EXPECT_FALSE(MaxHelper::RewardIsReady() || MaxHelper::InterIsReady());
    EXPECT_FALSE(AdmobHelper::RewardIsReady() || AdmobHelper::InterIsReady() || AdmobHelper::RewardInterIsReady());
}

// The first adapter to arrive stays the instance and a later one loses its whole game object, not
// only its component.
TEST_F(InertAdaptersTest, AdaptersAreSingleObjectsKeptAcrossScenes) {
    auto* first = GameObject::Create("Ads")->AddComponent<MaxHelper>();
    auto* second = GameObject::Create("Ads2")->AddComponent<MaxHelper>();
    // Destruction is completed during a frame, so the duplicate can only be looked up as gone
    // after one step.
    Frames(1);
    EXPECT_EQ(MaxHelper::instance(), first);
    EXPECT_EQ(MaxHelper::Static().TAG, "MAX ");
    EXPECT_EQ(MaxHelper::Static().mediation, AdMediation::MAX);
    EXPECT_EQ(GameObject::Find("Ads2"), nullptr);
    (void)second;

    auto* admob = GameObject::Create("Admob")->AddComponent<AdmobHelper>();
    EXPECT_EQ(AdmobHelper::instance(), admob);
    EXPECT_EQ(AdmobHelper::Static().TAG, "ADMOB ");
    // Once its object is destroyed the adapter must clear the shared instance, so that callers see
    // null and not a dead object.
    Object::Destroy(admob->gameObject());
    Frames(1);
    EXPECT_EQ(AdmobHelper::instance(), nullptr);
}

// Fills the settings before any adapter exists, because the max key and inter id are expected
// right after AddComponent. The Android ids apply until the platform is switched further down.
TEST_F(InertAdaptersTest, KeysAndIdsComeFromTheSettingsAndStayOutOfTheLog) {
    settings->maxSdkKey = "secret-max-sdk";
    settings->MAX_Android.bannerUnitId = "secret-a-banner";
    settings->MAX_Android.interUnitId = "secret-a-inter";
    settings->MAX_iOS.bannerUnitId = "secret-i-banner";
    settings->ADMOB_Android.rewaredUnitId = "secret-admob-reward";
    settings->ADMOB_Android.bannerUnitId = "secret-admob-banner";
    settings->ADMOB_iOS.rewardInterUnitId = "secret-admob-ios-ri";

    auto* max = GameObject::Create("Ads")->AddComponent<MaxHelper>();
    EXPECT_EQ(max->SDK_KEY, "secret-max-sdk");
    EXPECT_EQ(max->interId, "secret-a-inter");
    // The log shows "(set)" where the id would stand, which tells a reader that an id exists
    // without revealing it.
    max->InitBanner(BannerPos::TopCenter);
    EXPECT_TRUE(log.Contains("MAX InitBanner (set) IsNotShowAds: False"));

    auto* admob = GameObject::Create("Admob")->AddComponent<AdmobHelper>();
    // The test switch is on by default, as the fresh settings at the end show, so it has to be off
    // before the id from the settings is used.
    settings->useAdmobTestAdUnitId = false;
    AdmobHelper::InitReward();
    // The second call must not repeat the set-up: the log line is expected once.
    AdmobHelper::InitReward();
    EXPECT_EQ(admob->adRewardUnitId, "secret-admob-reward");
    EXPECT_EQ(log.Count("ADMOB RewardInit: (set) Settings.useAdmobTestAdUnitId: False"), 1);
    admob->InitBanner(BannerPos::BottomCenter);
    EXPECT_EQ(admob->bannerAdUnitId(), "secret-admob-banner");

    // The platform is read when an ad kind is initialised, not when the adapter is created: this
    // same adapter took an Android reward id above and now takes an iOS one.
    SystemInfo::SetPlatform(RuntimePlatform::IPhonePlayer);
    AdmobHelper::InitRewardInter();
    EXPECT_EQ(admob->adRewardInterUnitId, "secret-admob-ios-ri");
    // Has to run before log.Clear below drops the lines it searches.
    ExpectNoSecretLogged();

    // An empty banner id is refused by name; the test switch picks the service's test ids.
    Engine::Reset();
    auto fresh = std::make_shared<AdsSettings>();
    AdsSettings::SetInstance(fresh);
    auto* bare = GameObject::Create("Ads")->AddComponent<MaxHelper>();
    log.Clear();
    // Init, load and destroy each check the id for themselves, so three calls give three log
    // lines. The log was cleared after the adapter was created, so only these calls are counted.
    bare->InitBanner(BannerPos::BottomCenter);
    bare->LoadBanner();
    bare->DestroyBanner();
    EXPECT_EQ(log.Count("MAX Banner Id is NULL or EMPTY"), 3);
    auto* admob2 = GameObject::Create("Admob")->AddComponent<AdmobHelper>();
    AdmobHelper::InitReward();
    // The Android test id also shows that the reset undid the switch to the iPhone platform.
    EXPECT_EQ(admob2->adRewardUnitId, ad_test_ids::kRewardedAndroid);
}

// With the settings' app-open id left alone, the routine falls to the Android test id, records a
// load request and then gives up on the show.
TEST_F(InertAdaptersTest, MaxAppOpenRoutineOnlyRecordsStatuses) {
    auto* max = GameObject::Create("Ads")->AddComponent<MaxHelper>();
    bool done = false;
    // The adapter and the flag are passed as parameters, not captured: a coroutine keeps its
    // parameters in its own frame, while captures would die with the temporary lambda as soon as
    // this statement ends.
    max->StartCoroutine([](MaxHelper* m, bool& flag) -> Routine {
        co_await m->StartCoroutine(m->ShowAppOpen("app_open"));
        flag = true;
    }(max, done));
    Engine::StepSeconds(0.5f);
    EXPECT_TRUE(done);
    EXPECT_EQ(max->appOpenAdUnitId, sdk::kTestAppOpenUnitIdAndroid);
    // The order matters as well as the content. The "app_open" name given to ShowAppOpen appears
    // in neither entry; both carry "default".
    EXPECT_EQ(hub, (std::vector<Hub>{{AdType::AppOpen, AdEvent::LoadRequest, "default", "default"},
                                     {AdType::AppOpen, AdEvent::ShowNotAvailable, "default", "default"}}));

    // A load already running, and a missing id, are refused.
    MaxHelper::SetStatusAppOpen(AdEvent::LoadRequest);
    // The LoadRequest status set just above is what marks a load as running, so no real load is
    // needed to reach this refusal.
    max->StartCoroutine(max->DOAppOpenLoad());
    EXPECT_TRUE(log.Contains("MAX AppOpenAd Load: is loading --> return"));
    max->appOpenAdUnitId.clear();
    max->StartCoroutine(max->DOAppOpenLoad());
    EXPECT_TRUE(log.Contains("MAX AppOpenAd Load: adUnitId NULL or EMPTY --> return"));
}

TEST_F(InertAdaptersTest, AdmobStartUpCompletesWithinItsFirstStep) {
    // Any behaviour can host the coroutine. No AdmobHelper is in the scene, so start-up must
    // complete without one.
    auto* host = GameObject::Create("Splash")->AddComponent<MaxHelper>();
    std::vector<std::string> steps;
    host->StartCoroutine([](std::vector<std::string>& out) -> Routine {
        out.push_back("before");
        co_await AdmobHelper::DOInit([&out] { out.push_back("completed"); }, true);
        out.push_back("after");
    }(steps));
    // No frame is stepped before this check. A coroutine runs at once up to its first wait, so
    // finding "after" in the list proves that DOInit never waits for a frame.
    EXPECT_EQ(steps, (std::vector<std::string>{"before", "completed", "after"}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ADMOB DOInit"));
}

// Calls the handlers directly, as a service would, and stays offline throughout, which is why the
// failures here read LoadNoInternet.
TEST_F(InertAdaptersTest, AdmobRewardedInterstitialHandlersKeepTheBaseRules) {
    auto* admob = GameObject::Create("Admob")->AddComponent<AdmobHelper>();
    Network::SetReachability(NetworkReachability::NotReachable);
    admob->RewardInterOnLoadFailed();
    EXPECT_EQ(AdmobHelper::RewardInterStatus(), AdEvent::LoadNoInternet);
    ASSERT_FALSE(hub.empty());
    EXPECT_EQ(hub.back(), (Hub{AdType::InterReward, AdEvent::LoadNoInternet, "DefaultRewardedVideo", "Default"}));
    // Retries wait 15 s, then 30 s, then 45 s; the fourth failure schedules none.
    for (int i = 0; i < 4; ++i) admob->RewardInterOnLoadFailed();
    // One failure above and four here make five, yet the count stops at 3.
    EXPECT_EQ(AdmobHelper::rewardInterCountTry(), 3);

    Time::setTimeScale(0.0f);  // a background failure leaves the game's pause alone
    admob->RewardInterOnLoadFailed();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Time::setTimeScale(1.0f);

    // The callback is used once: closing reports to it and lets it go, so the show failure that
    // follows changes the status but adds nothing to heard.
    admob->onRewardInterShowSuccess = Recording();
    admob->RewardInterOnClose();
    admob->RewardInterOnShowFailed();
    EXPECT_EQ(heard, (std::vector<Outcome>{{AdEvent::Close, AdType::InterReward}}));
    EXPECT_EQ(AdmobHelper::RewardInterStatus(), AdEvent::ShowFailed);

    admob->BannerOnLoadFailed();
    // A failed banner load leaves the adapter still wanting a banner.
    EXPECT_TRUE(admob->tryLoadBanner());
    EXPECT_EQ(AdmobHelper::StatusBanner(), AdEvent::LoadNoInternet);
}

TEST_F(InertAdaptersTest, NativePanelStaysHiddenAndInGamePlacementsRemoveThemselves) {
    auto* content = GameObject::Create("NativeContent");
    auto* panelObject = GameObject::Create("Native");
    // Keep the panel inactive until its fields are set, so that its enabling code already finds
    // the content to hide.
    panelObject->SetActive(false);
    auto* native = panelObject->AddComponent<AdmobNativeUI>();
    native->adContent = content;
    native->_adUnitId = "scene-native-id";
    panelObject->SetActive(true);
    EXPECT_FALSE(content->activeSelf());
    // Shows the content by hand and then turns the panel off and on: hiding happens at every
    // enable, not just the first.
    content->SetActive(true);
    panelObject->SetActive(false);
    panelObject->SetActive(true);
    EXPECT_FALSE(content->activeSelf());
    EXPECT_EQ(native->adUnitId(), "scene-native-id");
    // The test flag takes precedence over the id set on the component and is read at each call.
    native->isTest = true;
    EXPECT_EQ(native->adUnitId(), ad_test_ids::kNative);

    GameObject::Create("Placement")->AddComponent<AdvertyGO>();
    // The placement subscribes as soon as it is added. One frame later it must have removed both
    // its object and its subscription, or the event would keep a handler for a dead object.
    EXPECT_EQ(AdvertyHelper::OnHideAdInGameChanged().Count(), 1);
    Frames(1);
    EXPECT_EQ(GameObject::Find("Placement"), nullptr);
    EXPECT_EQ(AdvertyHelper::OnHideAdInGameChanged().Count(), 0);
}

TEST_F(InertAdaptersTest, InGameAdHelperMirrorsItsToggleAndListensOnce) {
    auto* toggle = GameObject::CreateUI("HideAds")->AddComponent<Toggle>();
    auto* go = GameObject::Create("Adverty");
    // Inactive while the toggle is assigned and the listener added, so that the first state,
    // raised on activation, is both mirrored and heard.
    go->SetActive(false);
    auto* helper = go->AddComponent<AdvertyHelper>();
    helper->hideAdInGameToggle = toggle;
    std::vector<bool> raised;
    AdvertyHelper::OnHideAdInGameChanged() += [&](bool b) { raised.push_back(b); };
    go->SetActive(true);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(raised, std::vector<bool>{false});
    toggle->SetIsOn(true);
    EXPECT_TRUE(AdvertyHelper::IsHideAdInGame());
    EXPECT_EQ(raised, (std::vector<bool>{false, true}));

    GameObject::Create("Adverty2")->AddComponent<AdvertyHelper>();
    // One frame lets the duplicate helper go; the first one remains the instance.
    Frames(1);
    EXPECT_EQ(AdvertyHelper::instance(), helper);

    // Without the record's configuration it listens at once, and only once however often it starts.
    helper->StartCoroutine(AdvertyHelper::DOInit());
    helper->StartCoroutine(AdvertyHelper::DOInit());
    EXPECT_TRUE(AdvertyHelper::ListensToGameState());
    // Two starts, one handler: a second subscription would make the helper react twice to each
    // state change.
    EXPECT_EQ(GameStateManager::OnGameStateChanged.Count(), 1);

    // With autoInit it waits for the record to load.
    Engine::Reset();
    auto* waiting = GameObject::Create("Adverty")->AddComponent<AdvertyHelper>();
    waiting->autoInit = true;
    Frames(5);
    // An explicit start on top of the automatic one must wait as well. Nothing in this test loads
    // the record, so after ten frames there is still no listener.
    waiting->StartCoroutine(AdvertyHelper::DOInit());
    Frames(5);
    EXPECT_FALSE(AdvertyHelper::ListensToGameState());
}

}  // namespace
