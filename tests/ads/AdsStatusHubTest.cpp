/*
 * Checks where an ad status goes once the ad manager has it: the caller's callback, the hub
 * record, analytics, attribution, the time scale and the app-open rule. Tests script the simulated
 * mediation service, bring the manager up with StartAds, then show ads or feed it statuses
 * directly through SetStatus. Ad results arrive on later frames, so frames are stepped between a
 * show and the checks on its outcome. StartAds empties the hub record once the first loads are in,
 * so a test's list of statuses begins with its own show.
 */
#include "engine/core/Time.h"
#include "tests/ads/AdsWorld.h"

using ::testing::ElementsAre;
using namespace sdk;

namespace {

class AdsStatusHubTest : public AdsWorld {};

TEST_F(AdsStatusHubTest, ShowFailuresTellTheCallerAndReloadAtOnce) {
    // Both units fail with the same code, so the difference in what the callers hear comes from
    // the ad type: the reward's failure ends as ShowNoInternet, the interstitial's as plain
    // ShowFailed.
    med().rewarded.show = MedShowScript::Failed({520, "No internet connection"});
    med().interstitial.show = MedShowScript::Failed({520, "No internet connection"});
    StartAds();
    AdsManager::ShowVideoReward("Reborn", "default", Recording());
    // Time stops inside the show call, before a frame has run. The failure has to start it again,
    // or the game would stay frozen with no ad on screen.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Frames(1);
    AdsManager::ShowInterstitial("Inter_GameOver", "default", true, Recording());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Frames(1);
    EXPECT_THAT(heard, ElementsAre(Outcome{AdEvent::ShowNoInternet, AdType::Reward},
                                   Outcome{AdEvent::ShowFailed, AdType::Inter}));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The rewarded failure with the no-internet code is three changes at the hub; its reload has filled
    // by the time the interstitial is asked for.
    EXPECT_THAT(HubStatuses(AdType::Reward),
                ElementsAre(AdEvent::ShowRequest, AdEvent::Show, AdEvent::ShowFailed, AdEvent::ShowNoInternet,
                            AdEvent::ShowFailed, AdEvent::LoadRequest, AdEvent::LoadAvaiable));
    EXPECT_EQ(EventCount("ad_error_reward_showfailed"), 1);
    EXPECT_EQ(EventCount("ad_error_inter_showfailed"), 1);
    for (const LoggedEvent& e : AnalyticsSim().events()) {
        if (e.name != "ad_error_reward_showfailed") continue;
        // Asserted, not expected, because the checks below index up to 13 and must not run on a
        // shorter list. The description is sent in lower case, unlike the scripted text.
        ASSERT_EQ(e.parameters.size(), 14u);
        EXPECT_EQ(e.parameters[11].text(), "520");
        EXPECT_EQ(e.parameters[13].text(), "code: 520, description: no internet connection");
    }
    // Two frames are enough for the interstitial's reload to fill as well, without a new request
    // from the test.
    Frames(2);
    EXPECT_TRUE(IronHelper::RewardIsReady());
    EXPECT_TRUE(IronHelper::InterIsReady());
}

TEST_F(AdsStatusHubTest, ABackgroundLoadFailureLeavesTheGamesOwnPauseAlone) {
    // The queued fill serves the first load and the standing NoFill answers the next, so one
    // reward can be shown and only its reload fails. A load of 30 frames still fits in the 120
    // that StartAds allows.
    med().rewarded.nextLoad(MedLoadResult::Fill());
    med().rewarded.load = MedLoadResult::NoFill(509, "No fill");
    med().rewarded.loadTiming = Timing::AfterFrames(30);
    StartAds();
    AdsManager::ShowVideoReward("Reborn", "default", Recording());
    // Stops while the reload is requested but unanswered, so that the pause set below falls
    // between the request and its failure.
    ASSERT_TRUE(Engine::StepUntil([&] { return AdsManager::LastAdEvent() == AdEvent::LoadRequest; }, 30));
    EXPECT_THAT(heard, ElementsAre(Outcome{AdEvent::ShowSuccess, AdType::Reward}));
    Time::setTimeScale(0.0f);  // the game's pause popup, before the reload has answered
    // 40 frames outlast the 30 of the load. A failure handler that put the time scale back to 1
    // would lift the player's pause here.
    Frames(40);
    EXPECT_EQ(IronHelper::StatusReward(), AdEvent::LoadNotAvaiable);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(AdsStatusHubTest, BannerStatusesMoveNeitherTheClockNorTheLastStatus) {
    StartAds();
    // Gives the last type, status and ad time a known value, so that a banner or rectangle
    // overwriting them would show.
    AdsManager::SetStatus(AdType::Reward, AdEvent::LoadAvaiable, "default", "default", AdMediation::IRON);
    const double clock = AdsManager::LastTimeShowAd();
    AdsManager::SetStatus(AdType::Banner, AdEvent::ShowSuccess, "default", "default", AdMediation::IRON);
    AdsManager::SetStatus(AdType::Rectangle, AdEvent::Close, "default", "default", AdMediation::IRON);
    EXPECT_EQ(AdsManager::LastAdType(), AdType::Reward);
    EXPECT_EQ(AdsManager::LastAdEvent(), AdEvent::LoadAvaiable);
    EXPECT_EQ(AdsManager::LastTimeShowAd(), clock);
    EXPECT_EQ(AdsManager::totalSuccess(), 0);
    // The banner is still reported to analytics and attribution; only the shared record that other
    // ads are timed by is left alone.
    EXPECT_EQ(EventCount("ad_banner_showsuccess"), 1);
    EXPECT_THAT(AttributionNames(), ElementsAre("af_banner_ad_displayed", "ad_banner"));
}

TEST_F(AdsStatusHubTest, TheAppOpenRuleRefusesWhileAnotherAdIsOnItsWay) {
    StartAds();
    // The rule reads both the last status and the age of the last ad. A reward's LoadRequest is
    // allowed at 100 seconds and refused at 0.5, so age alone can refuse; an Inter Close at 100 is
    // refused for its status alone.
    const struct {
        AdType type;
        AdEvent status;
        double secondsSinceAd;
        bool allowed;
    } cases[] = {
        {AdType::Inter, AdEvent::ShowRequest, 100, false}, {AdType::Reward, AdEvent::Show, 100, false},
        {AdType::Reward, AdEvent::ShowSuccess, 100, false}, {AdType::Inter, AdEvent::Close, 100, false},
        {AdType::Reward, AdEvent::LoadRequest, 100, true},  {AdType::AppOpen, AdEvent::Show, 100, true},
        {AdType::Reward, AdEvent::LoadRequest, 0.5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << EnumName(c.type) << " " << EnumName(c.status) << " " << c.secondsSinceAd);
        AdsManager::SetStatus(c.type, c.status, "default", "default", AdMediation::IRON);
        // Set after the status, so that a status which moves the ad time itself cannot replace the
        // age the case asks for.
        AdsManager::SetLastTimeShowAd(AdsManager::ClockNow() - c.secondsSinceAd);
        EXPECT_EQ(AdsManager::IsTimeToShowAdOpen(), c.allowed);
    }
    // Nor over an ad on screen, whatever was recorded since it opened; nor for a player without ads.
    AdsManager::ShowVideoReward("Reborn", "default", nullptr);
    // Hides the reward's own status behind a later app-open one, and the next line ages the clock,
    // which leaves the ad on screen as the reason to refuse.
    AdsManager::SetStatus(AdType::AppOpen, AdEvent::LoadAvaiable, "app_open", "app_open", AdMediation::ADMOB);
    AdsManager::SetLastTimeShowAd(AdsManager::ClockNow() - 100);
    EXPECT_FALSE(AdsManager::IsTimeToShowAdOpen());
    // The reward must be over before the VIP check, or its presence could explain the refusal.
    PlayOut();
    user().SetIsVIP(true);
    // The same status and age that the table allows, so the VIP flag is what turns the answer to
    // false.
    AdsManager::SetStatus(AdType::Reward, AdEvent::LoadRequest, "default", "default", AdMediation::IRON);
    AdsManager::SetLastTimeShowAd(AdsManager::ClockNow() - 100);
    EXPECT_FALSE(AdsManager::IsTimeToShowAdOpen());
}

TEST_F(AdsStatusHubTest, ImpressionsGoToAnalyticsOnlyOnceItIsReady) {
    med().rewarded.impression = true;
    StartAds();
    AdsManager::ShowVideoReward("Reborn", "default", nullptr);
    PlayOut();
    std::vector<std::string> names;
    for (const LoggedEvent& e : AnalyticsSim().events()) {
        if (e.name != "ad_impression" && e.name != "paid_ad_impression") continue;
        names.push_back(e.name);
        std::vector<std::string> texts;
        for (const Parameter& p : e.parameters) texts.push_back(p.name + "=" + p.text());
        EXPECT_THAT(texts, ElementsAre("is_connected=wifi", "ad_platform=i_r_o_n", "ad_source=sim",
                                       "ad_unit_name=rewarded_video", "ad_format=sim", "value=0.001", "currency=USD",
                                       "country=US", "lifetime_revenue=0.001"));
    }
    // One impression gives exactly two events, in this order and with the same parameters.
    EXPECT_THAT(names, ElementsAre("ad_impression", "paid_ad_impression"));
    EXPECT_TRUE(log.Contains("--------> ad_impression IRON sim rewarded_video sim 0.00100 USD"));

    // Still starting: logged, not sent.
    FirebaseManager::SetAnalyticStatus(FirebaseStatus::Initialing);
    log.Clear();
    // The amount is in millionths of the currency: 2500 is logged as 0.00250. The event count
    // stays at 1, the one sent while analytics was ready.
    AdsManager::LogImpressionData(AdMediation::ADMOB, MaAdValue{2500, "EUR", 1});
    EXPECT_TRUE(log.Contains("--------> ad_impression ADMOB sim rewarded_video sim 0.00250 EUR"));
    EXPECT_EQ(EventCount("ad_impression"), 1);
}

TEST_F(AdsStatusHubTest, TheApplicationsPauseReachesTheMediationService) {
    StartAds();
    Application::NotifyPause(true);
    Application::NotifyPause(false);
    EXPECT_THAT(med().pauseNotices(), ElementsAre(true, false));
}

}  // namespace
