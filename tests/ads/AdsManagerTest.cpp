/*
 * Runs whole ad courses through the static AdsManager calls against a simulated mediation service,
 * then compares the caller's outcome with the hub, the reports, the save file and the game's
 * pause. A test scripts the service through med(), calls StartAds, requests an ad and lets Frames
 * or PlayOut play the steps. Load results must be set before StartAds, because the first loads
 * begin there; show steps are needed only by the time of the show. Tests that start the ads
 * several times call Engine::Reset and SetUp between rounds, so that no manager, adapter or static
 * count carries over.
 */
#include <stdexcept>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "framework/FileData.h"
#include "game/data/GameData.h"
#include "tests/ads/AdsWorld.h"

using ::testing::ElementsAre;
using namespace sdk;

namespace {

class AdsManagerTest : public AdsWorld {};

// Each row is one course from the request to the next load. Whatever happens in between, the
// caller gets exactly one outcome and the game runs again at the end; only watched ads raise the
// counts.
TEST_F(AdsManagerTest, EveryRewardedCourseGivesOneOutcomeResumesTheGameAndCountsWhatWasWatched) {
    const struct {
        const char* name;
        MedLoadResult load;
        // Empty in the row that does not fill, since no show ever starts there.
        MedShowScript show;
        // Two rows fail on show and differ only in the error: 520 with its missing connection
        // gives ShowNoInternet, 510 gives ShowFailed.
        AdEvent outcome;
        int rewarded;  // counted as watched
        // What the player reads. A failed show and an ad closed early share one text, so the toast
        // alone does not tell them apart.
        const char* toast;
    } cases[] = {
        {"fills", MedLoadResult::Fill(), {MedShowStep::Opened, MedShowStep::Rewarded, MedShowStep::Closed},
         AdEvent::ShowSuccess, 1, "Thanks for watching video...!"},
        {"does not fill", MedLoadResult::NoFill(509, "No fill"), {}, AdEvent::ShowNotAvailable, 0,
         "Video not ready, please try again...!"},
        {"fails to show offline", MedLoadResult::Fill(), MedShowScript::Failed({520, "No internet connection"}),
         AdEvent::ShowNoInternet, 0, "Please check your internet connection...!"},
        {"fails to show", MedLoadResult::Fill(), MedShowScript::Failed({510, "Renderer crashed"}), AdEvent::ShowFailed,
         0, "Time to show ADs... please wait!"},
        {"closed before its reward", MedLoadResult::Fill(), {MedShowStep::Opened, MedShowStep::Closed}, AdEvent::Close,
         0, "Time to show ADs... please wait!"},
        {"reward after the close", MedLoadResult::Fill(),
         {MedShowStep::Opened, MedShowStep::Closed, MedShowStep::Rewarded}, AdEvent::ShowSuccess, 1,
         "Thanks for watching video...!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each row, because totalRewardSuccess is compared with an absolute 0 or
        // 1 and would add up over the rows.
        Engine::Reset();
        SetUp();
        // The recorder belongs to the fixture, which lives through the whole loop, so the last
        // row's outcome is dropped here.
        heard.clear();
        med().rewarded.load = c.load;
        med().rewarded.show = c.show;
        StartAds();
        // Starts the analytics over after the ads have started, so the event counts below belong
        // to this one request.
        sdk::AnalyticsSim().reset(sdk::SdkSettings::Current().analytics, sdk::SdkSettings::Current().remoteConfig);
        const int64_t before = user().adRewarded();

        AdsManager::ShowVideoReward("GameOverClaim", "GameOverClaim_2", Recording());
        // Without a fill the caller is answered at once and nothing pauses, so the pause is
        // checked for filled rows only.
        if (c.load.kind == MedLoadResult::Kind::Fill) {
            EXPECT_EQ(Time::timeScale(), 0.0f) << "the game is paused while the ad is on screen";
            Frames(1);  // Opened, or the failure
        }
        PlayOut();

        // Matches the whole list, so a second answer fails the row just as a missing one does.
        EXPECT_THAT(heard, ElementsAre(Outcome{c.outcome, AdType::Reward}));
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
        EXPECT_FALSE(AdsManager::IsPausedByAds());
        EXPECT_EQ(user().adRewarded(), before + c.rewarded);
        EXPECT_EQ(AdsManager::totalRewardSuccess(), c.rewarded);
        EXPECT_EQ(EventCount("ad_success"), c.rewarded);
        EXPECT_EQ(EventCount("ad_reward_showsuccess"), c.rewarded);
        // The request is reported once in every row, even where no ad could be shown.
        EXPECT_EQ(EventCount("ad_reward_showrequest"), 1);
        // Reads the file and not the player in memory: a watched ad must already be saved, or a
        // game that ends now would lose it.
        auto saved = FileData::Load<GameData>(DataManager::kSaveFile);
        if (c.rewarded) {
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->user->adRewarded(), before + 1);
        }
        EXPECT_EQ(Toast(), c.toast);
        // A new ad is on its way whatever happened.
        if (c.load.kind == MedLoadResult::Kind::Fill) {
            EXPECT_EQ(med().state(MedAdUnit::RewardedVideo), MedAdState::Ready);
        } else {
            // The start alone makes two loads, its explicit one and the adapter's, hence 2 as the
            // lower bound. The next ad then depends on the pending retry.
            EXPECT_GE(med().loadCount(MedAdUnit::RewardedVideo), 2);
            EXPECT_TRUE(IronHelper::instance()->RewardRetryPending());
        }
    }
}

TEST_F(AdsManagerTest, AWatchedRewardIsCountedSavedAndReportedBeforeTheCallerGrants) {
    StartAds();
    std::vector<std::string> seen;
    // The callback takes its readings at the moment it is called. If counting, saving or reporting
    // came after the caller's answer, the strings would hold the older numbers.
    AdsManager::ShowVideoReward("CardSelect", "card_Speed", [&](AdEvent e, AdType) {
        seen.push_back(EnumToString(e));
        seen.push_back("saved " + std::to_string(FileData::Load<GameData>(DataManager::kSaveFile)->user->adRewarded()));
        seen.push_back("ad_success " + std::to_string(EventCount("ad_success")));
        seen.push_back("attribution " + std::to_string(AttributionNames().size()));
    });
    PlayOut();
    EXPECT_THAT(seen, ElementsAre("ShowSuccess", "saved 1", "ad_success 1", "attribution 3"));
    // The three events behind "attribution 3": eligible, displayed and the reward itself, all sent
    // before the caller hears of it.
    EXPECT_THAT(AttributionNames(), ElementsAre("af_rewarded_ad_eligible", "af_rewarded_ad_displayed", "ad_reward"));
    // The reload follows the close, not the reward, so LoadRequest comes only after Close even
    // though the caller was answered earlier.
    EXPECT_THAT(HubStatuses(AdType::Reward),
                ElementsAre(AdEvent::ShowRequest, AdEvent::Show, AdEvent::ShowSuccess, AdEvent::Close,
                            AdEvent::LoadRequest, AdEvent::LoadAvaiable));
    // The service gets the placement exactly as given; the lower-cased form appears only in the
    // event parameters.
    EXPECT_EQ(med().showPlacements(MedAdUnit::RewardedVideo), std::vector<std::string>{"CardSelect"});

    // The success event carries the base parameters, lower-cased names included.
    for (const LoggedEvent& e : sdk::AnalyticsSim().events()) {
        if (e.name != "ad_success") continue;
        std::vector<std::string> texts;
        for (const Parameter& p : e.parameters) texts.push_back(p.name + "=" + p.text());
        // Two different conversions meet here: the platform is split at its capitals, IRON to
        // i_r_o_n, while CardSelect is only lower-cased to cardselect and not to card_select. The
        // matcher also fixes the order of the parameters.
        EXPECT_THAT(texts, ElementsAre("internet=wifi", "in_session=1", "session=" + std::to_string(user().session()),
                                       "ad_interstitial=0", "ad_rewarded=1", "total=1", "ad_platform=i_r_o_n",
                                       "placement=cardselect", "item=card_speed", "id=none", "type=reward"));
    }
}

TEST_F(AdsManagerTest, ARewardedRequestWithNoAdOrNoManagerAnswersAtOnce) {
    // No manager: ShowNotAvailable and an error, nothing recorded.
    AdsManager::ShowVideoReward("Reborn", "default", Recording());
    // Forced, so the ad clock has no part in the refusal.
    AdsManager::ShowInterstitial("Inter_GameOver", "default", true, Recording());
    EXPECT_THAT(heard, ElementsAre(Outcome{AdEvent::ShowNotAvailable, AdType::Reward},
                                   Outcome{AdEvent::ShowNotAvailable, AdType::Inter}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AdsManager object could not be found"));
    EXPECT_TRUE(hub.empty());

    // No fill: an empty item is recorded as given, then becomes "default".
    heard.clear();
    // Both kinds are set to no fill before the start, because their first loads are made during
    // it.
    med().rewarded.load = MedLoadResult::NoFill(509, "No fill");
    med().interstitial.load = MedLoadResult::NoFill(509, "No fill");
    StartAds();
    AdsManager::ShowVideoReward("lucky_spin", "", Recording());
    EXPECT_THAT(heard, ElementsAre(Outcome{AdEvent::ShowNotAvailable, AdType::Reward}));
    // ... and no second retry chain: the one under way brings an ad once the service fills again.
    EXPECT_THAT(hub, ElementsAre(Hub{AdType::Reward, AdEvent::ShowRequest, "lucky_spin", ""},
                                 Hub{AdType::Reward, AdEvent::ShowNotAvailable, "lucky_spin", "default"}));
    EXPECT_TRUE(IronHelper::instance()->RewardRetryPending());
    Frames(1);
    EXPECT_EQ(Toast(), "Video not ready, please try again...!");

    // An interstitial with none ready tells the player nothing.
    toast->message->SetText("");
    AdsManager::ShowInterstitial("Inter_GameComple", "default", true, Recording());
    Frames(1);
    EXPECT_EQ(heard.back(), (Outcome{AdEvent::ShowNotAvailable, AdType::Inter}));
    // The text was blanked before the request, so the message of the rewarded request cannot be
    // mistaken for a new one.
    EXPECT_EQ(Toast(), "");
}

TEST_F(AdsManagerTest, InterstitialsKeepToTheAdClockAndSkipPlayersWithoutAds) {
    StartAds();
    // The clock starts 600 s back: the first unforced interstitial shows.
    AdsManager::ShowInterstitial("Ingame_Inter_Ads", "default", false, Recording());
    // Plays the ad to its close, which is when an interstitial's caller is answered and time
    // resumes.
    PlayOut();
    EXPECT_THAT(heard, ElementsAre(Outcome{AdEvent::ShowSuccess, AdType::Inter}));
    EXPECT_EQ(user().adInterstitial(), 1);
    EXPECT_EQ(EventCount("ad_inter_showsuccess"), 1);
    EXPECT_EQ(Time::timeScale(), 1.0f);

    // 14.9 s and 15.0 s sit on either side of the shortest gap between ads. Force passes the
    // clock, as 1 s is then enough, but it does not pass VIP or ad-free: those rows are refused
    // even with 100 s gone and force set.
    const struct {
        double secondsSinceAd;
        bool force, vip, removedAds;
        AdEvent outcome;
    } cases[] = {
        {14.9, false, false, false, AdEvent::ShowNotTime}, {15.0, false, false, false, AdEvent::ShowSuccess},
        {1.0, true, false, false, AdEvent::ShowSuccess},   {100.0, false, true, false, AdEvent::ShowNotTime},
        {100.0, true, true, false, AdEvent::ShowNotTime},  {100.0, true, false, true, AdEvent::ShowNotTime},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.secondsSinceAd << " s, forced " << c.force << ", VIP " << c.vip
                                        << ", ad-free " << c.removedAds);
        // Both flags are written in every row, so the player of the row before leaves nothing
        // behind.
        user().SetIsVIP(c.vip);
        user().SetIsRemovedAds(c.removedAds);
        // Sets the gap directly instead of stepping the engine. This also undoes the clock restart
        // caused by the ad of the row before.
        AdsManager::SetLastTimeShowAd(AdsManager::ClockNow() - c.secondsSinceAd);
        heard.clear();
        hub.clear();
        AdsManager::ShowInterstitial("Ingame_Inter_Ads", "default", c.force, Recording());
        PlayOut();
        EXPECT_THAT(heard, ElementsAre(Outcome{c.outcome, AdType::Inter}));
        // A request refused by the clock or the player's status leaves no trace in the hub,
        // whereas a rewarded request without an ad is recorded as ShowRequest and
        // ShowNotAvailable.
        if (c.outcome == AdEvent::ShowNotTime) {
            EXPECT_TRUE(HubStatuses(AdType::Inter).empty());
        }
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }

    // A player without ads still watches rewarded ones.
    heard.clear();
    // The last row has left the player ad-free, and that is the state this ad is shown in.
    AdsManager::ShowVideoReward("Reborn", "default", Recording());
    PlayOut();
    EXPECT_THAT(heard, ElementsAre(Outcome{AdEvent::ShowSuccess, AdType::Reward}));
}

TEST_F(AdsManagerTest, EndingARewardedAdRestartsTheClock) {
    StartAds();
    // Can be set after the start, because the script is read when the ad is shown.
    med().rewarded.show = MedShowScript{MedShowStep::Opened, MedShowStep::Closed};
    // No callback is given; the ad runs its course without one.
    AdsManager::ShowVideoReward("Reborn", "default", nullptr);
    Engine::StepSeconds(2.0f);
    // Closed without reward: the close still restarts the clock.
    AdsManager::ShowInterstitial("Ingame_Inter_Ads", "default", false, Recording());
    // After a fresh start this interstitial would have shown, as the clock begins 600 s back. It
    // is refused because the rewarded ad has just moved the clock to its own end.
    EXPECT_THAT(heard, ElementsAre(Outcome{AdEvent::ShowNotTime, AdType::Inter}));
    EXPECT_FALSE(AdsManager::IsTimeToShowAdOpen());
    Engine::StepSeconds(12.0f);  // 14 s since the close
    EXPECT_FALSE(AdsManager::IsTimeToShowAds());
    // 2 + 12 + 1.5 makes 15.5 s since the show, less the short time the ad was up, and so past the
    // 15 s gap.
    Engine::StepSeconds(1.5f);
    EXPECT_TRUE(AdsManager::IsTimeToShowAds());
}

TEST_F(AdsManagerTest, AdsComeBackAfterTheRetriesRanOutOffline) {
    Network::SetReachability(NetworkReachability::NotReachable);
    StartAds();
    Engine::StepSeconds(70.0f);  // the first load and its three retries, 15 s apart
    EXPECT_EQ(med().loadCount(MedAdUnit::RewardedVideo), 5);  // the start's explicit load and the adapter's load
    EXPECT_EQ(IronHelper::StatusReward(), AdEvent::LoadNoInternet);
    // Four more retries would fit into this minute, and none comes: the budget is spent and
    // loading has stopped.
    Engine::StepSeconds(60.0f);
    EXPECT_EQ(med().loadCount(MedAdUnit::RewardedVideo), 5);
    EXPECT_EQ(Time::timeScale(), 1.0f);

    Network::SetReachability(NetworkReachability::ViaCarrier);
    // No frame passes between the connection coming back and this request, so it still finds no
    // ad. Two frames later one is ready, and the second request gets it.
    AdsManager::ShowVideoReward("Reborn", "default", Recording());
    EXPECT_THAT(heard, ElementsAre(Outcome{AdEvent::ShowNotAvailable, AdType::Reward}));
    Frames(2);
    EXPECT_TRUE(IronHelper::RewardIsReady());
    AdsManager::ShowVideoReward("Reborn", "default", Recording());
    PlayOut();
    EXPECT_EQ(heard.back(), (Outcome{AdEvent::ShowSuccess, AdType::Reward}));
}

TEST_F(AdsManagerTest, ACallbackThatThrowsIsCalledOnceAndTheGameResumes) {
    StartAds();
    int calls = 0;
    AdsManager::ShowVideoReward("Reborn", "default", [&](AdEvent, AdType) {
        ++calls;
        throw std::runtime_error("caller broke");
    });
    // The callback throws at the reward, with the close still to come. If the exception cut the
    // script short, the game would stay paused.
    PlayOut();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "caller broke"));
}

// Uses a real button to see whether the player's taps reach the game while an ad is up, and asks
// for a second ad under the first.
TEST_F(AdsManagerTest, OneFullScreenAdAtATimeAndItTakesEveryTouch) {
    StartAds();
    GameObject* canvas = GameObject::CreateUI("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* go = GameObject::CreateUI("Claim", canvas->transform());
    go->AddComponent<Image>();
    Button* claim = go->AddComponent<Button>();
    const Vector2 at = UI::ScreenPoint(static_cast<RectTransform*>(go->transform()));
    // True when the button counted a press in the frame after the tap, so it reports what the game
    // received and not what was injected.
    auto tap = [&] {
        const int before = claim->pressCount();
        Input::InjectTap(at);
        Frames(1);
        return claim->pressCount() > before;
    };
    // Proves that the point hits the button at all. Without this, the later checks for a blocked
    // tap would also pass on a wrong point.
    ASSERT_TRUE(tap()) << "the game takes taps while no ad shows";
    // Five frames for each step keep the ads on screen long enough to tap and to make a second
    // request under them.
    med().interstitial.stepTiming = Timing::AfterFrames(5);
    med().rewarded.stepTiming = Timing::AfterFrames(5);

    AdsManager::ShowInterstitial("Inter_GameOver", "default", true, Recording());
    Frames(1);
    EXPECT_FALSE(tap()) << "the interstitial takes the tap";
    // Code that polls the mouse must see nothing either; blocking the UI alone would still let
    // such input through.
    EXPECT_FALSE(Input::GetMouseButton(0));
    // A rewarded ad asked for under it is refused, and the interstitial's close resumes the game.
    AdsManager::ShowVideoReward("Reborn", "default", Recording());
    // The only outcome so far: the interstitial's caller has not been answered yet, and the
    // refused request must not answer in its place.
    EXPECT_THAT(heard, ElementsAre(Outcome{AdEvent::ShowNotAvailable, AdType::Reward}));
    // The request is turned away before the service is asked to show anything.
    EXPECT_TRUE(med().showPlacements(MedAdUnit::RewardedVideo).empty());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    PlayOut();
    EXPECT_EQ(heard.back(), (Outcome{AdEvent::ShowSuccess, AdType::Inter}));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(AdsManager::IsPausedByAds());
    EXPECT_TRUE(tap());

    // Once it has gone, the rewarded ad shows.
    AdsManager::ShowVideoReward("Reborn", "default", Recording());
    Frames(1);
    EXPECT_FALSE(tap());
    PlayOut();
    EXPECT_EQ(heard.back(), (Outcome{AdEvent::ShowSuccess, AdType::Reward}));
    EXPECT_TRUE(tap());
}

TEST_F(AdsManagerTest, NoEventReachesAnAdapterThatHasGone) {
    StartAds();
    med().rewarded.stepTiming = Timing::AfterFrames(5);
    AdsManager::ShowVideoReward("Reborn", "default", Recording());
    Frames(5);  // on screen
    // The adapter goes with the manager's object while the service is in the middle of its script,
    // with the reward and the close still to come.
    Object::Destroy(AdsManager::instance()->gameObject());
    // The hub is counted after this frame, so anything recorded while the object goes away is not
    // held against the later steps.
    Frames(1);
    const size_t recorded = hub.size();
    PlayOut();  // the service still plays its script
    EXPECT_EQ(hub.size(), recorded);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(IronHelper::instance(), nullptr);
    // The service outlives the adapter, so the adapter has to take its handlers off; one left
    // behind would be called on a destroyed object.
    EXPECT_EQ(med().rewardedEvents.onClosed.count(), 0);
}

TEST_F(AdsManagerTest, StartsTheNetworksOnceAndNeverLogsTheAppKey) {
    AdsManager::CheckInstance();
    AdsManager* manager = AdsManager::instance();
    ASSERT_NE(manager, nullptr);
    // Two starts overlap and the show below asks for a third. The network must be initialised
    // once, yet each coroutine must still come to an end.
    Coroutine first = manager->StartCoroutine(AdsManager::DOInit());
    Coroutine second = manager->StartCoroutine(AdsManager::DOInit());
    AdsManager::ShowVideoReward("Reborn", "default", nullptr);  // starts one more
    // Limited to 60 frames, so a start that hangs fails the check below instead of blocking the
    // test run.
    for (int i = 0; i < 60 && (first.running() || second.running()); ++i) Frames(1);
    EXPECT_TRUE(AdsManager::IsInit());
    EXPECT_EQ(med().callLog().count("init"), 1);
    EXPECT_EQ(med().initKey(), kSecretAppKey);  // trimmed
    EXPECT_THAT(med().initUnits(), ElementsAre(MedAdUnit::RewardedVideo, MedAdUnit::Interstitial, MedAdUnit::Banner));
    Frames(5);
    // Searches inside every message, since the key could also appear as part of a longer text.
    for (const LogEntry& e : log.Entries()) EXPECT_EQ(e.message.find(kSecretAppKey), std::string::npos) << e.message;

    // A second manager goes away; the first stays.
    Handle<GameObject> copy(Object::Instantiate(Resources::LoadTemplate(AdsManager::kTemplate)));
    // The handle turns empty when its object is destroyed, so a frame later it tells whether the
    // copy has gone.
    Frames(1);
    EXPECT_FALSE(copy);
    EXPECT_EQ(AdsManager::instance(), manager);
}

TEST_F(AdsManagerTest, AStartWithoutItsTemplateOrSettingsFailsLoudly) {
    Engine::Reset();
    SetUp();
    // Registers the same template name again, now with only the manager and one adapter on the
    // object.
    Resources::RegisterTemplate(AdsManager::kTemplate, [](GameObject& go) {
        go.AddComponent<AdsManager>();
        go.AddComponent<IronHelper>();
    });
    config().SetTimeToWaitOpenAd(3.5f);  // the app-open controller is missing from this template
    AdsManager::CheckInstance();
    AdsManager::instance()->StartCoroutine(AdsManager::DOInit());
    Frames(10);
    // The exception ends the start before it is marked as done, so the ads never count as ready.
    EXPECT_FALSE(AdsManager::IsInit());
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "AdmobAppOpen object could not be found"));

    // Without the settings the adapter reports its failed start.
    AdsSettings::SetInstance(nullptr);
    Paths::SetAssetsPath(dir);  // no asset here
    // Called directly, because the manager's own start already stops at the app-open controller.
    // The failure is both logged and sent as an event.
    IronHelper::Init(false);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "IRON Init: [AdsManager]AdsSettings NULL"));
    EXPECT_EQ(EventCount("ad_init_exception"), 1);
}

TEST_F(AdsManagerTest, TheBannerFollowsTheWishAndThePlayersAdStatus) {
    GameObject* holder = GameObject::CreateUI("Root");
    auto* root = static_cast<RectTransform*>(holder->transform());
    root->sizeDelta = {1280, 720};
    GameObject* placeholder = GameObject::CreateUI("BannerPlaceholder");
    placeholder->AddComponent<AdsBannerObj>();
    AdsBannerArea* area = GameObject::CreateUI("SafeArea")->AddComponent<AdsBannerArea>();
    StartAds();
    // The area is worked out against this transform, so the test supplies a root of known height.
    AdsManager::instance()->parentTransform = Handle<RectTransform>(root);
    AdsManager::UpdateBannerArea();
    // A banner 68 units high on a root of 720 takes about 0.094 of the height.
    EXPECT_NEAR(area->areaFraction(), 68.0f / 720.0f, 1e-6);
    EXPECT_EQ(area->areaPosition(), BannerPos::BottomCenter);

    Frames(2);
    EXPECT_TRUE(med().bannerLoaded());
    EXPECT_EQ(med().bannerPosition(), MedBannerPos::Bottom);
    EXPECT_FALSE(med().bannerVisible());  // loaded before anyone asked for it
    // Only the wish changes here: the banner is already loaded and becomes visible without a new
    // load.
    AdsManager::ShowBanner();
    Frames(1);
    EXPECT_TRUE(med().bannerVisible());
    EXPECT_EQ(IronHelper::StatusBanner(), AdEvent::ShowSuccess);
    AdsManager::HideBanner();
    EXPECT_FALSE(med().bannerVisible());
    EXPECT_EQ(AdsManager::LastAdType(), AdType::Reward);  // banner statuses never become the last status

    // Becoming VIP in play: placeholders off, the area freed, the banner gone for good.
    user().SetIsVIP(true);
    // Setting the flag is enough. The placeholder, the area and the banner follow by themselves,
    // with no call to UpdateBannerArea.
    EXPECT_FALSE(placeholder->activeSelf());
    EXPECT_EQ(area->areaPosition(), BannerPos::None);
    EXPECT_FALSE(med().bannerLoaded());
    // The wish is given again, but the player's status outweighs it.
    AdsManager::ShowBanner();
    EXPECT_FALSE(med().bannerVisible());
    user().SetIsVIP(false);
    EXPECT_TRUE(placeholder->activeSelf());
}

TEST_F(AdsManagerTest, TheBannerLoadsOnlyAtTheTopOrBottomAndRetriesOnce) {
    const struct {
        BannerPos position;
        // Two is the first load and its single retry, both without a fill. Center is not a place
        // this banner can take, so nothing is requested at all.
        int loads;
    } cases[] = {{BannerPos::TopCenter, 2}, {BannerPos::BottomCenter, 2}, {BannerPos::Center, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(EnumName(c.position));
        Engine::Reset();
        SetUp();
        // Set between SetUp, which prepares the settings again, and StartAds, which reads them.
        settings->bannerPosition = c.position;
        med().banner.load = MedLoadResult::NoFill(606, "No fill");
        StartAds();
        Frames(5);
        EXPECT_EQ(med().loadCount(MedAdUnit::Banner), c.loads);
        EXPECT_FALSE(med().bannerLoaded());
    }

    // A network other than this one for the banner: no banner kind, no handlers.
    Engine::Reset();
    SetUp();
    settings->useBanner = AdMediation::NONE;
    StartAds();
    // The service is told only of the kinds this adapter serves, so it never prepares a banner for
    // it.
    EXPECT_THAT(med().initUnits(), ElementsAre(MedAdUnit::RewardedVideo, MedAdUnit::Interstitial));
    EXPECT_EQ(med().bannerEvents.onLoaded.count(), 0);
}

TEST_F(AdsManagerTest, TheFirstLoadOfEachKindReportsItsTimeOnce) {
    // The delay that the event has to report: 30 frames at 60 a second are 0.5 s.
    med().rewarded.loadTiming = Timing::AfterFrames(30);
    StartAds();
    const auto events = sdk::AnalyticsSim().events();
    int loadTimes = 0;
    for (const LoggedEvent& e : events) {
        if (e.name != "ad_reward_ironloadtime") continue;
        ++loadTimes;
        // Stops the test if the count is wrong, because the lines after it read the first
        // parameter by index.
        ASSERT_EQ(e.parameters.size(), 1u);
        EXPECT_EQ(e.parameters[0].name, "seconds");
        EXPECT_EQ(e.parameters[0].text(), "0.5");
    }
    EXPECT_EQ(loadTimes, 1);
    EXPECT_EQ(EventCount("ad_inter_ironloadtime"), 1);
    AdsManager::ShowVideoReward("Reborn", "default", nullptr);
    PlayOut();
    // The ad has been loaded again after the show, which brings the ready events to 2, but the
    // load time is reported for the first load only and stays at 1.
    EXPECT_EQ(EventCount("ad_reward_ironloadtime"), 1);
    EXPECT_EQ(EventCount("ad_reward_ready"), 2);
    EXPECT_EQ(EventCount("ad_reward_open"), 1);
}

TEST_F(AdsManagerTest, DebugSwitchesAndAdTests) {
    StartAds();
    // The debug entries are addressed by name: TriggerEvent hands a bool to a switch, and
    // InvokeAction runs an action without a value.
    AdsManager::TriggerEvent(AdsManager::AdUseTestName, false);
    EXPECT_FALSE(settings->useAdmobTestAdUnitId);
    AdsManager::TriggerEvent(AdsManager::AdUseBackupName, true);
    EXPECT_TRUE(config().adUseBackup);
    AdsManager::TriggerEvent(AdsManager::TestForceBackupName, true);
    EXPECT_TRUE(AdsManager::TestForceBackup());

    AdsManager::SetIsDebug(true);
    // Sets the last ad to this moment. An ordinary unforced interstitial would be refused now, so
    // the ShowSuccess below shows that the debug test is not held back by the clock.
    AdsManager::SetLastTimeShowAd(AdsManager::ClockNow());
    AdsManager::InvokeAction(AdsManager::TestInterstitialName);
    // Three frames are 0.05 s, short of the 0.1 s delay; five more make about 0.13 s, and by then
    // the ad has started.
    Frames(3);
    EXPECT_EQ(Time::timeScale(), 1.0f);  // 0.1 s of game time not yet gone
    Frames(5);
    PlayOut();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Test Interstitial: ShowSuccess"));
    AdsManager::TriggerEvent(AdsManager::TestVideoRewardName, true);
    PlayOut();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Test VideoReward: ShowSuccess"));

    // This switch changes the player's own data and not just a debug flag, and IsNotShowAds
    // follows from it.
    AdsManager::TriggerEvent(AdsManager::IsRemoveAdsName, true);
    EXPECT_TRUE(user().isRemovedAds());
    EXPECT_TRUE(AdsManager::IsNotShowAds());
}

// A plain TEST without the fixture, as the conversion needs neither an engine nor a manager.
TEST(AdsRegexString, SplitsWordsAndLowerCases) {
    const std::pair<const char*, const char*> cases[] = {
        {"Wifi", "wifi"}, {"IRON", "i_r_o_n"}, {"ShowSuccess", "show_success"}, {"", ""},
        {"a_B", "a__b"},  {"sim net", "sim net"}, {"Carrier", "carrier"},
    };
    // An underscore goes before each capital except at the start, then everything is lower-cased:
    // ShowSuccess gives show_success and Wifi gives wifi. An underscore already there is kept, so
    // a_B ends with two, and blanks and the empty string pass through unchanged.
    for (const auto& [in, out] : cases) EXPECT_EQ(AdsManager::RegexString(in), out) << in;
}

}  // namespace
