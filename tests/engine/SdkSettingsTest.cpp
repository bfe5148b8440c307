/*
 * Checks how a JSON settings file is read into SdkSettings and from there into the simulated
 * services. LoadFile returns an empty text on success and otherwise the error, which it also logs,
 * and a refused file leaves the current settings alone. Loaded settings outlive Engine::Reset()
 * and go away with SdkSettings::Reset(). The later tests load the default settings and run the
 * services end to end, watching results and log.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/storage/Files.h"
#include "tests/engine/SdkTest.h"
#include "tests/support/TempDir.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;
using namespace sdk;

namespace {

// Gives a test a folder of its own and makes it the persistent data path, so files written there
// are what the services find.
class SdkSettingsTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        folder = TempDir("sdk-settings");
        dir = folder.path();
        previousData = Paths::PersistentDataPath();
        Paths::SetPersistentDataPath(dir.string());
    }
    // Undoes SetUp backwards: the path is restored before the folder goes, so it does not point at
    // a removed folder.
    void TearDown() override {
        Paths::SetPersistentDataPath(previousData);
        folder.Remove();
        SdkTest::TearDown();
    }
    // Replaces a file of the same name, which lets the table test reuse one. The temporary stream
    // closes within its statement, so the text is on disk when the path is returned.
    std::string Write(const std::string& name, const std::string& text) {
        auto path = (dir / name).string();
        std::ofstream(path) << text;
        return path;
    }
    TempDir folder;
    std::filesystem::path dir;  // the folder's path
    std::string previousData;
};

}  // namespace

TEST_F(SdkSettingsTest, MalformedFilesAreRefusedWithWhatIsWrongAndChangeNothing) {
    // An ASSERT, because the loop below proves "changes nothing" by finding this id still in
    // place.
    ASSERT_EQ(SdkSettings::LoadFile(Write("good.json", R"({"attribution": {"attribution_id": "kept"}})")), "");
    struct Case {
        const char* text;
        const char* message;
    };
    // A message names the field by its path, with list positions counted from 0, so show[1] is the
    // second entry. The texts are matched as parts of the error, so a row may stop early, as the
    // list of known fields does. In the first row the text is 14 characters long, and column 15 is
    // the place just after its end.
    const Case cases[] = {
        {R"({"analytics": )", "not valid JSON: parse error at line 1, column 15"},
        {R"([1, 2])", "settings: expected an object"},
        {R"({"analytcs": {}})", "analytcs: unknown field (known: network, analytics, remote_config, mediation"},
        {R"({"mediation": {"rewarded": {"load": "fil"}}})",
         "mediation.rewarded.load: unknown value \"fil\" (expected fill, no_fill, never)"},
        {R"({"analytics": {"dependency": {"latency": 3}}})",
         "analytics.dependency.latency: expected \"immediate\", \"never\", {\"frames\": n} or {\"seconds\": s}"},
        {R"({"mobile_ads": {"load_latency": {"seconds": -1}}})", "mobile_ads.load_latency.seconds: -1 is out of range"},
        {R"({"store": {"initialised": "yes"}})", "store.initialised: expected true or false"},
        {R"({"store": {"outcome": {"result": "fail", "reason": "Cancelled"}}})",
         "store.outcome.reason: unknown value \"Cancelled\" (expected PurchasingUnavailable"},
        {R"({"store": {"products": [{"type": "consumable"}]}})", "store.products[0]: a product needs an id"},
        {R"({"analytics": {"dependency": {"status": "Ready"}}})", "analytics.dependency.status: unknown value \"Ready\""},
        {R"({"mediation": {"interstitial": {"show": ["opened", "clicked"]}}})",
         "mediation.interstitial.show[1]: unknown value \"clicked\""},
        {R"({"remote_config": {"server_values": {"k": [1]}}})", "remote_config.server_values.k: expected a text, number or bool"},
        {R"({"network": {"drops": {"at_seconds": 1}}})", "network.drops: expected a list"},
        {R"({"network": {"drops": [{"at_seconds": -5, "for_seconds": 1}]}})", "network.drops[0].at_seconds: -5 is out of range"},
        {R"({"network": {"drops": [{"at": 5}]}})", "network.drops[0].at: unknown field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this the error of an earlier row could satisfy the log check.
        log.Clear();
        std::string path = Write("bad.json", c.text);
        std::string error = SdkSettings::LoadFile(path);
        EXPECT_THAT(error, StartsWith("SDK settings " + path + ": "));
        EXPECT_THAT(error, HasSubstr(c.message));
        EXPECT_TRUE(log.Contains(LogLevel::Error, error));
        EXPECT_EQ(SdkSettings::Current().attribution.attributionId, "kept");
    }
    EXPECT_THAT(SdkSettings::LoadFile((dir / "missing.json").string()), HasSubstr("cannot read it"));
}

TEST_F(SdkSettingsTest, FileSettingsReachTheServicesAndSurviveAnEngineReset) {
    // "_about" is accepted although other unknown names are refused, which leaves room for notes
    // in a format without comments.
    std::string path = Write("s.json", R"({
        "_about": "notes are ignored",
        "network": {"online": false, "drops": [{"at_seconds": 100, "for_seconds": 60}, {"at_seconds": 400.5, "for_seconds": 30}]},
        "analytics": {"dependency": {"status": "UnavailableMissing", "latency": {"frames": 4}}, "worker": "inline"},
        "remote_config": {"server_values": {"fps_timePlayToShowAd": 30, "ratio": 2.5}, "fetch": {"outcome": "success", "latency": "immediate"}},
        "mediation": {"rewarded": {"load": {"result": "no_fill", "code": 3, "description": "none"}}},
        "mobile_ads": {"next_loads": {"tier1": [{"result": "fail", "message": "No fill", "code": 3}]}},
        "store": {"outcomes": {"gem": {"result": "pending", "resolve_after": {"frames": 2}, "then": "success"}}}
    })");
    ASSERT_EQ(SdkSettings::LoadFile(path), "");
    // Comes before the checks, so every value read below has survived a reset.
    Engine::Reset();
    EXPECT_FALSE(Online());
    ASSERT_EQ(SdkSettings::Current().networkDrops.size(), 2u);
    EXPECT_DOUBLE_EQ(SdkSettings::Current().networkDrops[1].atSeconds, 400.5);
    EXPECT_DOUBLE_EQ(SdkSettings::Current().networkDrops[1].forSeconds, 30);
    EXPECT_EQ(AnalyticsSim().script.dependency.status, DependencyStatus::UnavailableMissing);
    EXPECT_EQ(AnalyticsSim().script.dependency.timing, Timing::AfterFrames(4));
    // Server values are held as text, so the JSON numbers 30 and 2.5 come back as "30" and "2.5".
    EXPECT_EQ(AnalyticsSim().server.values.at("fps_timePlayToShowAd"), "30");
    EXPECT_EQ(AnalyticsSim().server.values.at("ratio"), "2.5");
    EXPECT_EQ(MediationSim().rewarded.load.kind, MedLoadResult::Kind::NoFill);
    EXPECT_EQ(MediationSim().rewarded.load.error, (MedError{3, "none"}));
    // next_loads is a queue for each ad unit; front() is the answer the next load of "tier1" would
    // get.
    EXPECT_EQ(MobileAdsSim().script.unitLoads.at("tier1").front().error, (MaLoadError{"No fill", 3}));
    const PurchaseOutcome& gem = Store().script.outcomes.at("gem");
    EXPECT_EQ(gem.kind, PurchaseOutcome::Kind::Pending);
    EXPECT_EQ(gem.resolveAfter, Timing::AfterFrames(2));

    // Takes effect on the services at once, with no engine reset in between.
    SdkSettings::Reset();
    EXPECT_TRUE(Online());
    EXPECT_EQ(MediationSim().rewarded.load.kind, MedLoadResult::Kind::Fill);
}

TEST_F(SdkSettingsTest, ShippedSettingsRunEveryServiceOfflineToSuccess) {
    ASSERT_EQ(SdkSettings::LoadDefault(), "");
    // The file says 4 and the default set below says 5, so the final check can tell which of them
    // won.
    Write("remote_config.json", R"({"fps_timeToWaitOpenAd": 4})");
    Engine::Reset();
    auto& an = AnalyticsSim();
    auto dep = an.checkAndFixDependencies();
    an.setAnalyticsCollectionEnabled(true);
    std::string token;
    an.addTokenReceivedHandler([&](const void*, const std::string& t) { token = t; });
    auto permission = an.requestPermission();
    auto defaults = an.setDefaults({{"fps_timeToWaitOpenAd", 5}});
    auto fetch = an.fetch(TimeSpan::FromHours(12));

    auto& med = MediationSim();
    int rewardedReady = 0, rewards = 0, interClosed = 0, banner = 0;
    // The loads are asked for inside the init callback, so they follow initialisation. This
    // handler and the ones below are attached before init() so that no event is missed.
    med.onInitCompleted += [&] {
        med.loadRewardedVideo();
        med.loadInterstitial();
        med.loadBanner(MedBannerSize::Adaptive, MedBannerPos::Bottom);
    };
    med.rewardedEvents.onReady += [&](MedAdInfo) { ++rewardedReady; };
    med.rewardedEvents.onRewarded += [&](MedPlacement, MedAdInfo) { ++rewards; };
    med.interstitialEvents.onClosed += [&](MedAdInfo) { ++interClosed; };
    med.bannerEvents.onLoaded += [&](MedAdInfo) { ++banner; };
    med.init("key", {MedAdUnit::RewardedVideo, MedAdUnit::Interstitial, MedAdUnit::Banner});

    auto& ma = MobileAdsSim();
    // Keeps the loaded ad alive beyond the callback, for the show later on.
    std::shared_ptr<IAppOpenAd> appOpen;
    ma.initialize([&](const MaInitStatus&) {
        ma.loadAppOpen("unit", MaOrientation::LandscapeLeft, {}, [&](auto ad, auto) { appOpen = ad; });
    });

    std::vector<std::string> bought;
    for (auto& p : Store().products()) {
        auto* b = GameObject::Create(p.id)->AddComponent<PurchaseButton>();
        // Attached before click(), so a completion cannot go unheard however soon it comes.
        b->onPurchaseComplete += [&](const Product& done) { bought.push_back(done.id); };
        b->click();
    }

    // One second has to cover every latency in the settings, including the loads that start only
    // after initialisation.
    Engine::StepSeconds(1.0f);
    EXPECT_EQ(dep.result(), DependencyStatus::Available);
    EXPECT_TRUE(permission.isCompletedSuccessfully());
    EXPECT_TRUE(defaults.isCompletedSuccessfully());
    EXPECT_TRUE(fetch.isCompletedSuccessfully());
    EXPECT_EQ(token, "sim-push-token");
    // Waits until the fetch has completed, since activation uses fetched values. The task is
    // dropped; its effect is read after the next step.
    an.activate();
    EXPECT_EQ(rewardedReady, 1);
    EXPECT_EQ(banner, 1);
    ASSERT_TRUE(appOpen);
    // One completion for each button, so this number has to follow the products the store lists.
    EXPECT_EQ(bought.size(), 14u);

    med.showRewardedVideo("p");
    med.showInterstitial("p");
    int appOpenClosed = 0;
    appOpen->onClosed += [&] { ++appOpenClosed; };
    appOpen->show();
    // Covers the whole course of the three ads, from show to close, as well as the activation.
    Engine::StepSeconds(3.0f);
    EXPECT_EQ(an.getValue("fps_timeToWaitOpenAd").stringValue(), "4");
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(interClosed, 1);
    EXPECT_EQ(appOpenClosed, 1);
    // Counts over the whole run, so an error logged by any service fails the test even if its
    // result looks right.
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Exception), 0);
}

// Feeds marker texts through the calls that take keys, device ids and tokens, reads the simulated
// ids too, and then searches the log for all of them.
TEST_F(SdkSettingsTest, NothingSecretReachesTheLog) {
    ASSERT_EQ(SdkSettings::LoadDefault(), "");
    Engine::Reset();
    MediationSim().init("APP-KEY-SECRET", {MedAdUnit::RewardedVideo});
    MediationSim().advertiserId();
    MobileAdsSim().setRequestConfiguration({false, {"DEVICE-ID-SECRET"}});
    // Passes the token on to the attribution service, so both services handle it and either could
    // log it.
    AnalyticsSim().addTokenReceivedHandler([](const void*, const std::string& t) {
        AttributionSim().updateServerUninstallToken(t);
    });
    // Delivered synchronously, which puts it ahead of the scripted token that arrives during the
    // step below.
    AnalyticsSim().deliverToken("PUSH-TOKEN-SECRET");
    AttributionSim().attributionId();
    Engine::StepSeconds(1.0f);
    // Shows that both tokens really passed through; without that, their absence from the log would
    // prove nothing.
    EXPECT_THAT(AttributionSim().uninstallTokens(), ::testing::ElementsAre("PUSH-TOKEN-SECRET", "sim-push-token"));
    // Looks at entries of every level and matches parts of a message, so a token inside a longer
    // text is found as well.
    for (const auto& e : log.Entries())
        for (const char* secret : {"APP-KEY-SECRET", "DEVICE-ID-SECRET", "PUSH-TOKEN-SECRET", "sim-push-token",
                                   "sim-advertiser-id", "sim-attribution-id"})
            EXPECT_EQ(e.message.find(secret), std::string::npos) << e.message;
}
