/*
 * Exercises the simulated ad mediation service: start-up, loading and showing rewarded and
 * interstitial ads, the banner, and the recorded consent and pause calls. The fixture turns the
 * notices into short lines in one list, so a test can compare the order across ad kinds. Scripts
 * decide how the next load or show goes, and answers come out when frames are stepped or events
 * are delivered by hand. The usual order is start, load, wait until ready, then show.
 */
#include "tests/engine/SdkTest.h"

using ::testing::ElementsAre;
using namespace sdk;

namespace {

// Listens to every signal of the mediation service and writes what it hears as short lines.
class SdkMediationTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        // Some tests call SetUp() again after Engine::Reset(), so the old lines have to go. The
        // handlers are then added anew, which relies on the reset having dropped the earlier ones;
        // otherwise every notice would be heard twice.
        heard.clear();
        med.onInitCompleted += [this] { heard.push_back("init"); };
        med.onImpressionData += [this](MedImpression i) { heard.push_back("impression:" + i.adUnit); };
        auto& r = med.rewardedEvents;
        r.onReady += [this](MedAdInfo) { heard.push_back("r.ready"); };
        r.onLoadFailed += [this](MedError e) { heard.push_back("r.loadFailed:" + std::to_string(e.code)); };
        r.onOpened += [this](MedAdInfo) { heard.push_back("r.opened"); };
        r.onRewarded += [this](MedPlacement p, MedAdInfo) {
            heard.push_back("r.rewarded:" + p.name + ":" + p.rewardName + ":" + std::to_string(p.rewardAmount));
        };
        r.onClosed += [this](MedAdInfo) { heard.push_back("r.closed"); };
        r.onShowFailed += [this](MedError e, MedAdInfo) { heard.push_back("r.showFailed:" + std::to_string(e.code)); };
        auto& i = med.interstitialEvents;
        i.onReady += [this](MedAdInfo) { heard.push_back("i.ready"); };
        i.onLoadFailed += [this](MedError e) { heard.push_back("i.loadFailed:" + std::to_string(e.code)); };
        i.onOpened += [this](MedAdInfo) { heard.push_back("i.opened"); };
        i.onShowSucceeded += [this](MedAdInfo) { heard.push_back("i.succeeded"); };
        i.onClosed += [this](MedAdInfo) { heard.push_back("i.closed"); };
        i.onShowFailed += [this](MedError e, MedAdInfo) { heard.push_back("i.showFailed:" + std::to_string(e.code)); };
        auto& b = med.bannerEvents;
        b.onLoaded += [this](MedAdInfo) { heard.push_back("b.loaded"); };
        b.onLoadFailed += [this](MedError e) { heard.push_back("b.loadFailed:" + std::to_string(e.code)); };
        b.onScreenPresented += [this](MedAdInfo) { heard.push_back("b.presented"); };
    }
    // Starts the service and swallows the init notice, so a test begins with an empty list. Tests
    // of the time before init must not call it first.
    void Start() {
        med.init("APP-KEY-123", {MedAdUnit::RewardedVideo, MedAdUnit::Interstitial});
        Frames(1);
        heard.clear();
    }
    // Loads a rewarded ad and waits until it is ready.
    void Ready(MedAdUnit kind) {
        // Any kind other than RewardedVideo loads an interstitial. One frame is enough with the
        // default load timing; a slower one would leave the ad still loading.
        if (kind == MedAdUnit::RewardedVideo) med.loadRewardedVideo();
        else med.loadInterstitial();
        Frames(1);
        heard.clear();
    }

    SimMediationSdk& med = MediationSim();
    std::vector<std::string> heard;
};

}  // namespace

TEST_F(SdkMediationTest, InitCompletesAtTheNextPumpOrWhenTheTestReleasesIt) {
    med.init("APP-KEY-123", {MedAdUnit::RewardedVideo});
    EXPECT_TRUE(heard.empty());
    Frames(1);
    EXPECT_THAT(heard, ElementsAre("init"));
    EXPECT_EQ(med.initKey(), "APP-KEY-123");
    // The call log masks the key, while initKey() still returns it in full.
    EXPECT_THAT(med.callLog().texts(), ElementsAre("init(<key>, RewardedVideo)"));

    Engine::Reset();
    SetUp();
    // With the hold on, ten frames bring no notice. completeInit() releases it, but it still takes
    // a pump to arrive.
    med.script.holdInit = true;
    med.init("k", {});
    Frames(10);
    EXPECT_TRUE(heard.empty());
    med.completeInit();
    Frames(1);
    EXPECT_THAT(heard, ElementsAre("init"));
    med.init("k", {});  // started already: no second notice
    Frames(2);
    EXPECT_THAT(heard, ElementsAre("init"));
}

TEST_F(SdkMediationTest, RewardedShowPlaysItsScriptOneStepAtATime) {
    Start();
    med.loadRewardedVideo();
    // Loading takes at least a pump, so the ad isn't available straight after the call.
    EXPECT_FALSE(med.isRewardedVideoAvailable());
    EXPECT_EQ(med.state(MedAdUnit::RewardedVideo), MedAdState::Loading);
    Frames(1);
    EXPECT_THAT(heard, ElementsAre("r.ready"));
    EXPECT_TRUE(med.isRewardedVideoAvailable());

    heard.clear();
    med.showRewardedVideo("revive");
    EXPECT_FALSE(med.isRewardedVideoAvailable());  // consumed at once
    // std::exchange takes the lines heard so far and leaves the list empty, so each inner list
    // holds what a single deliverNext() caused. Two notices in one step would show up as one
    // longer inner list.
    std::vector<std::vector<std::string>> steps;
    while (med.deliverNext()) steps.push_back(std::exchange(heard, {}));
    // With no script set, a show is opened, rewarded, closed. The reward line carries the
    // placement passed to the show, followed by the reward's name and amount.
    EXPECT_THAT(steps, ElementsAre(ElementsAre("r.opened"), ElementsAre("r.rewarded:revive:Reward:1"),
                                   ElementsAre("r.closed")));
    EXPECT_EQ(med.state(MedAdUnit::RewardedVideo), MedAdState::Idle);
    EXPECT_THAT(med.showPlacements(MedAdUnit::RewardedVideo), ElementsAre("revive"));
    Frames(10);
    EXPECT_TRUE(heard.empty());  // no reload of its own
    EXPECT_EQ(med.loadCount(MedAdUnit::RewardedVideo), 1);
}

TEST_F(SdkMediationTest, ShowScriptsPlayTheirStepsInOrder) {
    struct Case {
        const char* name;
        MedAdUnit kind;
        MedShowScript show;
        // When set, an impression notice is added to the show. The expected list has it right
        // after opened, although it isn't one of the script's steps.
        bool impression;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"late reward", MedAdUnit::RewardedVideo, {MedShowStep::Opened, MedShowStep::Closed, MedShowStep::Rewarded}, false,
         {"r.opened", "r.closed", "r.rewarded:p:Reward:1"}},
        {"no reward", MedAdUnit::RewardedVideo, {MedShowStep::Opened, MedShowStep::Closed}, false, {"r.opened", "r.closed"}},
        {"rewarded fails", MedAdUnit::RewardedVideo, MedShowScript::Failed({520, "offline"}), false, {"r.showFailed:520"}},
        {"with impression", MedAdUnit::RewardedVideo, {MedShowStep::Opened, MedShowStep::Rewarded, MedShowStep::Closed}, true,
         {"r.opened", "impression:rewarded_video", "r.rewarded:p:Reward:1", "r.closed"}},
        {"interstitial", MedAdUnit::Interstitial, {MedShowStep::Opened, MedShowStep::ShowSucceeded, MedShowStep::Closed},
         false, {"i.opened", "i.succeeded", "i.closed"}},
        {"interstitial fails", MedAdUnit::Interstitial, MedShowScript::Failed({1023, "internal"}), false,
         {"i.showFailed:1023"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset clears the scripts, timings and states of the previous case. SetUp() then has
        // to subscribe again before the service is started.
        Engine::Reset();
        SetUp();
        Start();
        MedKindScript& k = c.kind == MedAdUnit::RewardedVideo ? med.rewarded : med.interstitial;
        k.nextShow(c.show);
        k.impression = c.impression;
        // Each step waits two frames after the one before, so the first is due at frame 2 and a
        // three-step show ends at frame 6.
        k.stepTiming = Timing::AfterFrames(2);
        Ready(c.kind);
        if (c.kind == MedAdUnit::RewardedVideo) med.showRewardedVideo("p");
        else med.showInterstitial("p");
        // The state is Showing as soon as the call returns, even for a show scripted to fail.
        EXPECT_EQ(med.state(c.kind), MedAdState::Showing);
        Frames(1);
        EXPECT_TRUE(heard.empty());  // two frames between steps
        // One frame has passed already and n steps need 2n, so this leaves five frames to spare in
        // which an unwanted extra step would appear.
        Frames(2 * static_cast<int>(c.expected.size()) + 4);
        EXPECT_EQ(heard, c.expected);
        EXPECT_EQ(med.state(c.kind), MedAdState::Idle);
    }
}

TEST_F(SdkMediationTest, LoadsAnswerOnceEachAndFailuresCarryTheirCode) {
    Start();
    // A queued result serves one load. The load after this failure uses the default again and
    // becomes ready.
    med.rewarded.nextLoad(MedLoadResult::NoFill(509, "No fill"));
    med.loadRewardedVideo();
    med.loadRewardedVideo();  // while loading: counted, no second answer
    Frames(3);
    EXPECT_THAT(heard, ElementsAre("r.loadFailed:509"));
    // The count is of calls, not of answers, so the ignored second load is included.
    EXPECT_EQ(med.loadCount(MedAdUnit::RewardedVideo), 2);
    EXPECT_EQ(med.state(MedAdUnit::RewardedVideo), MedAdState::Idle);

    heard.clear();
    med.loadRewardedVideo();
    Frames(1);
    med.loadRewardedVideo();  // while ready
    Frames(3);
    EXPECT_THAT(heard, ElementsAre("r.ready"));

    heard.clear();
    // A load that gets no answer stays in Loading without an error, so a caller that waits for it
    // needs a time limit of its own.
    med.interstitial.nextLoad(MedLoadResult::NeverAnswer());
    med.loadInterstitial();
    Frames(100);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(med.state(MedAdUnit::Interstitial), MedAdState::Loading);
}

TEST_F(SdkMediationTest, ShowWithoutAReadyAdFailsOnceWithNoAdsToShow) {
    Start();
    // The failure is queued like any other notice, so nothing is heard inside the call. The
    // placement isn't recorded, because no show started.
    med.showInterstitial("menu");
    EXPECT_TRUE(heard.empty());
    Frames(5);
    EXPECT_THAT(heard, ElementsAre("i.showFailed:509"));
    EXPECT_TRUE(med.showPlacements(MedAdUnit::Interstitial).empty());
}

TEST_F(SdkMediationTest, NotStartedOrOfflineLoadsFailAndOfflineShowsFailWith520) {
    med.loadRewardedVideo();  // before init
    Frames(1);
    EXPECT_THAT(heard, ElementsAre("r.loadFailed:508"));
    heard.clear();
    Start();
    // The ad is made ready while still online, so the failure below comes from the lost connection
    // and not from a missing ad.
    Ready(MedAdUnit::Interstitial);
    SetOnline(false);
    med.loadRewardedVideo();
    med.showInterstitial("x");
    Frames(3);
    EXPECT_THAT(heard, ElementsAre("r.loadFailed:520", "i.showFailed:520"));
    EXPECT_EQ(med.state(MedAdUnit::Interstitial), MedAdState::Idle);  // the ad is gone all the same
}

TEST_F(SdkMediationTest, LateRewardStillComesAfterAReloadButNotAfterTheNextShow) {
    Start();
    med.rewarded.nextShow({MedShowStep::Opened, MedShowStep::Closed, MedShowStep::Rewarded});
    // The wide gap between steps lets the reload's answer arrive between closed and the late
    // reward.
    med.rewarded.stepTiming = Timing::AfterFrames(5);
    // Added after the handler from SetUp(), so "r.closed" is already in the list when the reload
    // starts.
    med.rewardedEvents.onClosed += [this](MedAdInfo) { med.loadRewardedVideo(); };  // the adapter reloads on close
    Ready(MedAdUnit::RewardedVideo);
    med.showRewardedVideo("a");
    Frames(30);
    // Having a new ad ready does not drop the reward still owed for the first show.
    EXPECT_THAT(heard, ElementsAre("r.opened", "r.closed", "r.ready", "r.rewarded:a:Reward:1"));

    // A new show takes the ad over: the first show's late steps are dropped.
    heard.clear();
    med.rewarded.nextShow({MedShowStep::Opened, MedShowStep::Closed, MedShowStep::Rewarded});
    med.showRewardedVideo("b");
    med.deliverNext();  // opened
    med.deliverNext();  // closed: the reload and the late reward are queued
    med.deliverNext();  // ready
    // This show is possible because the reload has made another ad ready. It has no script of its
    // own, so it plays the default order with the reward before the close.
    med.showRewardedVideo("c");
    med.deliverAll();
    // The reward for "b" is absent, since the show of "c" cancelled it. The last "r.ready" is the
    // reload triggered by closing "c".
    EXPECT_THAT(heard, ElementsAre("r.opened", "r.closed", "r.ready", "r.opened", "r.rewarded:c:Reward:1", "r.closed",
                                   "r.ready"));
}

TEST_F(SdkMediationTest, BannerLoadsDisplaysHidesAndAfterDestroyIsSilent) {
    Start();
    med.loadBanner(MedBannerSize::Adaptive, MedBannerPos::Bottom);
    EXPECT_EQ(med.bannerPosition(), MedBannerPos::Bottom);
    Frames(1);
    EXPECT_THAT(heard, ElementsAre("b.loaded"));
    med.displayBanner();
    // A second display while the banner is already on screen adds no second "b.presented".
    med.displayBanner();
    Frames(2);
    EXPECT_THAT(heard, ElementsAre("b.loaded", "b.presented"));
    EXPECT_TRUE(med.bannerVisible());
    med.hideBanner();
    EXPECT_FALSE(med.bannerVisible());

    heard.clear();
    med.destroyBanner();
    // An answer three frames away leaves time for the destroy below to come while the banner is
    // still loading.
    med.banner.loadTiming = Timing::AfterFrames(3);
    med.loadBanner(MedBannerSize::Adaptive, MedBannerPos::Top);
    med.displayBanner();
    med.destroyBanner();  // while loading: its answer is dropped
    Frames(10);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(med.bannerLoaded());

    med.banner.nextLoad(MedLoadResult::NoFill(606, "no banner"));
    med.loadBanner(MedBannerSize::Adaptive, MedBannerPos::Top);
    // The three-frame load timing set above is still in force, so the failure arrives on the third
    // frame.
    Frames(3);
    EXPECT_THAT(heard, ElementsAre("b.loadFailed:606"));
    // Counts the first load, the one destroyed before its answer, and the failed one.
    EXPECT_EQ(med.loadCount(MedAdUnit::Banner), 3);
}

TEST_F(SdkMediationTest, ConsentMetadataAndPauseNoticesAreRecordedInOrder) {
    // None of these calls needs init() to have run; they are recorded all the same.
    med.setConsent(false);
    med.setMetaData("is_child_directed", "false");
    med.onApplicationPause(true);
    med.onApplicationPause(false);
    med.shouldTrackNetworkState(true);
    EXPECT_EQ(med.consent(), false);
    EXPECT_THAT(med.metaData(), ElementsAre(std::pair<std::string, std::string>{"is_child_directed", "false"}));
    EXPECT_THAT(med.pauseNotices(), ElementsAre(true, false));
    // The log keeps one line for each call with its arguments, so the order across different kinds
    // of call can be checked.
    EXPECT_THAT(med.callLog().texts(),
                ElementsAre("setConsent(false)", "setMetaData(is_child_directed, false)", "onApplicationPause(true)",
                            "onApplicationPause(false)", "shouldTrackNetworkState(true)"));
    EXPECT_EQ(med.advertiserId(), "sim-advertiser-id");
}
