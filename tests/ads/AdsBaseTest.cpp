/*
 * Plays the ad network by hand against the shared adapter base and checks what the status hub
 * recorded, what the caller's callback heard and whether game time runs. A test starts a show,
 * then calls the RewardOn... and InterOn... handlers in the order a network might send them,
 * stepping the engine where a timer matters. Statuses, names and retry counts are static per
 * adapter type, so they outlive a single adapter object until Engine::Reset restores their
 * defaults. The fixture therefore builds the manager and the adapter afresh for each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>
#include <vector>

#include "ads/AdsBase.h"
#include "tests/ads/AdRecorder.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Time.h"
#include "engine/device/Network.h"
#include "tests/support/EngineTest.h"

namespace {

// An adapter whose network the test plays: it counts loads and hands the protected steps to the test.
template <class Self>
class ScriptedAdapter : public AdsBase<Self> {
public:
    using Base = AdsBase<Self>;
    // Counts calls to RewardLoad, not ads that arrived. It is a plain member, so a test that
    // measures one phase sets it back to zero first.
    int rewardLoads = 0;
    int interLoads = 0;

    // TAG starts the adapter's log lines and mediation is what LastMediation reports after one of
    // its statuses. AdapterB sets other values, so a mix-up of the two static states would show.
    void Awake() override {
        Base::Static().TAG = "TEST ";
        Base::Static().mediation = AdMediation::IRON;
    }
    void RewardInit() override { RewardLoad(); }
    // Records the request and stops there: no ad becomes ready by itself, and a test that wants
    // LoadAvaiable calls RewardOnReady.
    void RewardLoad() override {
        ++rewardLoads;
        Base::SetStatusReward(AdEvent::LoadRequest);
    }
    void RewardOnReady(bool) override { Base::SetStatusReward(AdEvent::LoadAvaiable); }
    void InterInit() override { InterLoad(); }
    void InterLoad() override {
        ++interLoads;
        Base::SetStatusInter(AdEvent::LoadRequest);
    }
    void InterOnReady() override { Base::SetStatusInter(AdEvent::LoadAvaiable); }

    // Returns false when the show is refused, and by then the callback has already been answered.
    // No loaded ad is needed, so many tests show without loading first.
    bool ShowReward(AdResultCallback cb, const std::string& placement = "default", const std::string& item = "default") {
        return Base::RewardShow(std::move(cb), placement, item);
    }
    bool ShowInter(AdResultCallback cb) { return Base::InterShow(std::move(cb)); }
    using Base::SetStatusBanner;
    using Base::SetStatusReward;
};

// Two distinct types are needed because Static() belongs to the type: passing itself as Self gives
// each adapter its own tag, statuses and counters.
class AdapterA : public ScriptedAdapter<AdapterA> {};
class AdapterB : public ScriptedAdapter<AdapterB> {
public:
    void Awake() override {
        Static().TAG = "OTHER ";
        Static().mediation = AdMediation::MAX;
    }
};

using Hub = std::tuple<AdType, AdEvent, std::string, std::string>;

class AdsBaseTest : public EngineTest, public AdRecorder {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Reachability decides which status a failed load gets, so each test starts from a known,
        // connected state.
        Network::SetReachability(NetworkReachability::ViaLocalArea);
        GameObject::Create("AdsManager")->AddComponent<AdsManager>();  // the status hub records only with a manager
        ListenToHub();
        ads = GameObject::Create("Ads")->AddComponent<AdapterA>();
    }
    void TearDown() override {
        Network::ClearOverride();
        EngineTest::TearDown();
    }

    // Not owned: the component goes with its game object, and this raw pointer is not cleared when
    // a test destroys that object.
    AdapterA* ads = nullptr;
};

TEST_F(AdsBaseTest, StatusesReachTheHubOnceAndEachAdapterHasItsOwn) {
    auto* other = GameObject::Create("Other")->AddComponent<AdapterB>();
    // Four calls leave two hub entries, because a status equal to the current one is not passed
    // on. Placement and item read "default" as no show has named them yet.
    AdapterA::SetStatusBanner(AdEvent::LoadAvaiable);
    AdapterA::SetStatusBanner(AdEvent::LoadAvaiable);
    AdapterA::SetStatusReward(AdEvent::LoadRequest);
    AdapterA::SetStatusReward(AdEvent::LoadRequest);
    EXPECT_EQ(hub, (std::vector<Hub>{{AdType::Banner, AdEvent::LoadAvaiable, "default", "default"},
                                     {AdType::Reward, AdEvent::LoadRequest, "default", "default"}}));
    EXPECT_EQ(AdsManager::LastMediation(), AdMediation::IRON);
    EXPECT_EQ(AdapterB::StatusReward(), AdEvent::None);
    EXPECT_EQ(AdapterB::Static().TAG, "OTHER ");
    EXPECT_EQ(AdapterA::Static().TAG, "TEST ");

    // AdapterA already has this status, but it is new to AdapterB, so it makes the third entry and
    // moves the last mediation to MAX.
    other->SetStatusReward(AdEvent::LoadRequest);
    EXPECT_EQ(hub.size(), 3u);
    EXPECT_EQ(AdsManager::LastMediation(), AdMediation::MAX);

    // Static state would otherwise last as long as the process. No Awake has run since the reset,
    // so the tag is the base's own again.
    Engine::Reset();
    EXPECT_EQ(AdapterA::StatusReward(), AdEvent::None);
    EXPECT_EQ(AdapterA::Static().TAG, "[ADS] ");
    EXPECT_EQ(AdapterA::Static().rewardReloadMax, 3);
}

// The usual order of a watched ad: ready, show, reward, close. The reward answers the caller, but
// time resumes on the close, since the ad stays up until then.
TEST_F(AdsBaseTest, RewardBeforeCloseGrantsOnceAndTheCloseResumesAndReloads) {
    ads->RewardInit();
    ads->RewardOnReady(true);
    ASSERT_TRUE(ads->ShowReward(Recording(), "Reborn", "default"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(ads->RewardShowing());
    Engine::StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);  // faded out on unscaled time

    ads->RewardOnShowSuscess({});
    EXPECT_EQ(heard, (std::vector<std::pair<AdEvent, AdType>>{{AdEvent::ShowSuccess, AdType::Reward}}));
    EXPECT_EQ(Time::timeScale(), 0.0f);  // still on screen

    // The reward has already answered, so the close adds no outcome. It does start load number 2;
    // the first came from RewardInit.
    ads->RewardOnClose();
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(ads->rewardLoads, 2);
    EXPECT_EQ(HubStatuses(AdType::Reward), (std::vector<AdEvent>{AdEvent::LoadRequest, AdEvent::LoadAvaiable, AdEvent::Show,
                                                                AdEvent::ShowSuccess, AdEvent::Close, AdEvent::LoadRequest}));
    // Entry 2 is Show, after LoadRequest and LoadAvaiable, and carries the placement given to
    // ShowReward.
    EXPECT_EQ(std::get<2>(hub[2]), "Reborn");
    EXPECT_TRUE(log.Contains("TEST RewardOnClose --> Reload"));
    // Gives the sound time to fade back in, and a wrongly pending late-reward wait some time to
    // answer again.
    Engine::StepSeconds(1.5f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_EQ(heard.size(), 1u);
}

// A reward may arrive after the close, so a close without one leaves the caller waiting for up to
// kLateRewardSeconds. The four cases run on one adapter, which also shows that a finished wait
// leaves nothing behind for the next show.
TEST_F(AdsBaseTest, RewardAfterCloseStillGrantsWithinSecondsElseTheCallerHearsClose) {
    // Late reward: the close resumes and reloads at once, the caller hears ShowSuccess once.
    ads->ShowReward(Recording());
    ads->RewardOnClose();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // Nothing was loaded before the show, so this single load is the one the close started.
    EXPECT_EQ(ads->rewardLoads, 1);
    EXPECT_TRUE(heard.empty());
    Frames(10);
    ads->RewardOnShowSuscess({});
    Engine::StepSeconds(2.0f);
    EXPECT_EQ(heard, (std::vector<std::pair<AdEvent, AdType>>{{AdEvent::ShowSuccess, AdType::Reward}}));

    // Seconds late, as networks do: it still grants, once.
    heard.clear();
    ads->ShowReward(Recording());
    ads->RewardOnClose();
    Engine::StepSeconds(2.0f);
    EXPECT_TRUE(heard.empty());
    ads->RewardOnShowSuscess({});
    // If the wait were still running after the reward had answered, its Close would turn up in
    // this time as a second outcome.
    Engine::StepSeconds(6.0f);
    EXPECT_EQ(heard, (std::vector<std::pair<AdEvent, AdType>>{{AdEvent::ShowSuccess, AdType::Reward}}));

    // No reward: Close once the wait has passed, so no caller waits for ever on a skipped ad; a reward
    // after that is recorded but answers nobody.
    heard.clear();
    ads->ShowReward(Recording());
    ads->RewardOnClose();
    // Brackets the limit: nothing is heard 0.1 s before it, and Close has come 0.1 s after it.
    Engine::StepSeconds(AdapterA::kLateRewardSeconds - 0.1f);
    EXPECT_TRUE(heard.empty());
    Engine::StepSeconds(0.2f);
    EXPECT_EQ(heard, (std::vector<std::pair<AdEvent, AdType>>{{AdEvent::Close, AdType::Reward}}));
    hub.clear();
    ads->RewardOnShowSuscess({});
    EXPECT_EQ(HubStatuses(AdType::Reward), std::vector<AdEvent>{AdEvent::ShowSuccess});
    Engine::StepSeconds(2.0f);
    EXPECT_EQ(heard.size(), 1u);

    // A new show while the last one waits ends the wait with Close for the last caller.
    heard.clear();
    ads->ShowReward([&](AdEvent e, AdType) { heard.emplace_back(e, AdType::Inter); });  // marks the first caller
    ads->RewardOnClose();
    ads->ShowReward(Recording());
    // The first callback writes Inter whatever type it is given, so Inter here means the first
    // caller and not an interstitial.
    EXPECT_EQ(heard, (std::vector<std::pair<AdEvent, AdType>>{{AdEvent::Close, AdType::Inter}}));
    // This reward belongs to the second show. In all, the first caller has heard Close and the
    // second ShowSuccess.
    ads->RewardOnShowSuscess({});
    EXPECT_EQ(heard.back(), std::make_pair(AdEvent::ShowSuccess, AdType::Reward));
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(AdsBaseTest, FailedShowsAnswerOnceResumeAndReloadAtOnce) {
    ads->ShowInter(Recording());
    // A failed show needs no close to end it: the answer, the resumed time and the new load all
    // happen inside this call, as no frame is stepped before the checks.
    ads->InterOnShowFailed({509, "No ads to show"});
    EXPECT_EQ(heard, (std::vector<std::pair<AdEvent, AdType>>{{AdEvent::ShowFailed, AdType::Inter}}));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(ads->interLoads, 1);
    EXPECT_FALSE(ads->InterShowing());

    heard.clear();
    ads->ShowReward(Recording());
    ads->RewardOnShowFailed({520, "no internet"});
    ads->RewardOnClose();  // a stray close after the failure answers nobody
    Engine::StepSeconds(2.0f);
    EXPECT_EQ(heard, (std::vector<std::pair<AdEvent, AdType>>{{AdEvent::ShowFailed, AdType::Reward}}));
    // One load comes from the failure and one from the stray close, which reloads even though it
    // has nobody to answer.
    EXPECT_EQ(ads->rewardLoads, 2);

    // The interstitial's close answers by its status.
    heard.clear();
    ads->ShowInter(Recording());
    // Unlike a reward, this status does not answer by itself; the close does, at once and with no
    // wait. With it the outcome is ShowSuccess, without it Close.
    ads->InterOnShowSuscess();
    ads->InterOnClose();
    ads->ShowInter(Recording());
    ads->InterOnClose();
    EXPECT_EQ(heard, (std::vector<std::pair<AdEvent, AdType>>{{AdEvent::ShowSuccess, AdType::Inter},
                                                              {AdEvent::Close, AdType::Inter}}));
}

TEST_F(AdsBaseTest, FailedLoadsRetryAfterFifteenSecondsUpToTheMaximum) {
    const struct {
        NetworkReachability reach;
        AdEvent status;
    } cases[] = {{NetworkReachability::ViaCarrier, AdEvent::LoadNotAvaiable},
                 {NetworkReachability::NotReachable, AdEvent::LoadNoInternet}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.reach));
        Network::SetReachability(c.reach);
        // The count is static and the first case uses it up, so without this line the second case
        // would get no retries.
        AdapterA::Static().interReloadCount = 0;
        ads->interLoads = 0;
        ads->InterLoad();
        for (int failure = 1; failure <= 4; ++failure) {
            // Both cases pass the same error, so reachability alone decides between
            // LoadNotAvaiable and LoadNoInternet.
            ads->InterOnLoadFailed({3, "No fill"});
            EXPECT_EQ(AdapterA::StatusInter(), c.status);
            Engine::StepSeconds(14.5f);
            EXPECT_EQ(ads->interLoads, failure);
            Engine::StepSeconds(1.0f);
            // The load made by hand counts as one. Failures 1 to 3 bring the total to 2, 3 and 4;
            // the fourth finds the three retries spent and it stays at 4.
            EXPECT_EQ(ads->interLoads, failure < 4 ? failure + 1 : 4);
        }
        Engine::StepSeconds(60.0f);
        EXPECT_EQ(ads->interLoads, 4);
    }

    // A show resets the interstitial's budget; the rewarded budget is the adapter's to reset.
    ads->ShowInter(nullptr);
    EXPECT_EQ(AdapterA::Static().interReloadCount, 0);
    // Failures while a retry is scheduled start no second chain: one retry, one load.
    ads->InterOnClose();
    ads->rewardLoads = 0;
    // Four failures raise the count to 1, because it goes up when a retry is scheduled and not on
    // every failure.
    for (int i = 0; i < 4; ++i) ads->RewardOnLoadFailed({});
    EXPECT_EQ(AdapterA::Static().rewardReloadCount, 1);
    EXPECT_TRUE(ads->RewardRetryPending());
    Engine::StepSeconds(15.5f);
    EXPECT_EQ(ads->rewardLoads, 1);
    EXPECT_FALSE(ads->RewardRetryPending());
}

// A load failure touches the pause only when a show of its own kind is waiting for an answer.
// Otherwise it would unpause a game that the player or another ad has paused.
TEST_F(AdsBaseTest, ABackgroundLoadFailureLeavesTheGamesPauseAndTheOtherAdAlone) {
    Time::setTimeScale(0.0f);  // the game's own pause
    ads->RewardOnLoadFailed({});
    ads->InterOnLoadFailed({});
    EXPECT_EQ(Time::timeScale(), 0.0f);

    Time::setTimeScale(1.0f);
    ads->ShowInter(Recording());
    ads->RewardOnLoadFailed({});
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(heard.empty());
    ads->InterOnClose();
    EXPECT_EQ(Time::timeScale(), 1.0f);

    // A load failure while its own kind's show is pending answers that show and resumes.
    heard.clear();
    ads->ShowReward(Recording());
    // The waiting caller hears the load's status, LoadNotAvaiable, rather than ShowFailed.
    ads->RewardOnLoadFailed({});
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(heard, (std::vector<std::pair<AdEvent, AdType>>{{AdEvent::LoadNotAvaiable, AdType::Reward}}));
}

TEST_F(AdsBaseTest, ASecondRequestWhileAnAdIsOnScreenIsRefusedAndTheFirstKeepsItsOutcome) {
    std::vector<AdEvent> second;
    ASSERT_TRUE(ads->ShowReward(Recording(), "CardSelect", "card_a"));
    // The refusal has to come before the new callback and placement are stored, or the first ad's
    // outcome would go to the second caller under the wrong name.
    EXPECT_FALSE(ads->ShowReward([&](AdEvent e, AdType) { second.push_back(e); }, "lucky_spin", "default"));
    EXPECT_EQ(second, std::vector<AdEvent>{AdEvent::ShowNotAvailable});
    EXPECT_EQ(AdapterA::Static().rewardPlacementName, "CardSelect");
    ads->RewardOnShowSuscess({});
    ads->RewardOnClose();
    EXPECT_EQ(heard, (std::vector<std::pair<AdEvent, AdType>>{{AdEvent::ShowSuccess, AdType::Reward}}));
    EXPECT_EQ(second.size(), 1u);
}

TEST_F(AdsBaseTest, TheGameStaysPausedUntilTheLastFullScreenAdHasClosed) {
    // Two networks' ads on screen at once (neither knows the other): the first close resumes nothing.
    AdapterB* other = GameObject::Create("Other")->AddComponent<AdapterB>();
    ASSERT_TRUE(ads->ShowInter(Recording()));
    ASSERT_TRUE(other->ShowReward(Recording()));
    ads->InterOnClose();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(AdsManager::IsPausedByAds());
    // A failed show gives up its hold on the pause just as a close does, and this was the last
    // one.
    other->RewardOnShowFailed({});
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(AdsManager::IsPausedByAds());
    // A stray close afterwards leaves the next pause alone.
    ASSERT_TRUE(ads->ShowInter(Recording()));
    other->RewardOnClose();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    ads->InterOnShowFailed({});
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(AdsBaseTest, ACallbackThatThrowsIsCalledOnceAndTheAdLayerGoesOn) {
    int calls = 0;
    ads->ShowReward([&](AdEvent, AdType) {
        ++calls;
        throw std::runtime_error("caller broke");
    });
    // The callback throws inside this call. The exception is logged and goes no further, and the
    // callback counts as answered, so the close and the failure after it do not call it again.
    ads->RewardOnShowSuscess({});
    ads->RewardOnClose();
    ads->RewardOnShowFailed({});
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "caller broke"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The last status is a new load request, so the throw did not stop the reloading.
    EXPECT_EQ(AdapterA::StatusReward(), AdEvent::LoadRequest);
}

TEST_F(AdsBaseTest, RetriesAndTheLateRewardWaitGoWithTheAdapterObject) {
    ads->RewardOnLoadFailed({});
    ads->ShowInter(Recording());
    ads->InterOnClose();
    heard.clear();
    ads->ShowReward(Recording());
    ads->RewardOnClose();
    // Destroyed with a late-reward wait under way and after a load retry was scheduled; both run
    // on time and must end with the object.
    Object::Destroy(ads->gameObject());
    // Nothing runs on the destroyed adapter (the sanitizer would see it) and no status changes.
    const size_t recorded = hub.size();
    // Longer than the 15 s of the load retry, so it would have come due by the end.
    Engine::StepSeconds(20.0f);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(hub.size(), recorded);
}

}  // namespace
