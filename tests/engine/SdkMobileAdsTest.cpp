/*
 * Exercises the simulated mobile ads SDK from initialisation through loading and showing app-open
 * ads, plus the app state signal and the request configuration. Answers and ad events are queued
 * and arrive on later frames, so the tests make a call, step frames and then compare what was
 * heard. The helpers follow that path: the SDK is started, an ad is loaded, its events are written
 * as text into one list, and the list is checked for exact order. Scripts set on the simulator
 * before a call decide how that call ends.
 */
#include <thread>

#include "tests/engine/SdkTest.h"

using ::testing::ElementsAre;
using namespace sdk;

namespace {

class PauseWatcher : public MonoBehaviour {
public:
    // Must be set before the first pause or focus signal, because both handlers write through it
    // without a null check.
    std::vector<std::string>* out = nullptr;
    void OnApplicationPause(bool paused) override { out->push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { out->push_back(focused ? "focus" : "blur"); }
};

class SdkMobileAdsTest : public SdkTest {
protected:
    // One frame is enough for the built-in settings to answer, and a null completion is accepted.
    // Loads made before this fail.
    void Start() {
        ma.initialize(nullptr);
        Frames(1);
    }
    // Loads one ad of the unit and gives it (or the load error).
    std::shared_ptr<IAppOpenAd> Load(const std::string& unit, std::optional<MaLoadError>* error = nullptr) {
        // The callback below writes into these locals by reference, so the answer has to come
        // within the three frames stepped here. A load scripted to stay unanswered must call
        // loadAppOpen directly instead.
        std::shared_ptr<IAppOpenAd> got;
        int answers = 0;
        ma.loadAppOpen(unit, MaOrientation::LandscapeLeft, ma.buildDefaultRequest(),
                       [&](std::shared_ptr<IAppOpenAd> ad, std::optional<MaLoadError> e) {
                           ++answers;
                           got = std::move(ad);
                           if (error) *error = e;
                       });
        Frames(3);
        EXPECT_EQ(answers, 1);
        return got;
    }
    // Writes every event of the ad into `heard`, with the thread the paid event came from.
    void Listen(IAppOpenAd& ad) {
        // Handlers are added, not replaced, so calling this twice on one ad would record each
        // event twice.
        ad.onOpened += [this] { heard.push_back("opened"); };
        ad.onImpressionRecorded += [this] { heard.push_back("impression"); };
        ad.onPaid += [this](MaAdValue v) {
            heard.push_back("paid:" + std::to_string(v.valueMicros) + v.currencyCode);
            paidThread = std::this_thread::get_id();
        };
        ad.onClosed += [this] { heard.push_back("closed"); };
        ad.onFailedToShow += [this](MaAdError e) { heard.push_back("failed:" + e.message); };
    }

    SimMobileAdsSdk& ma = MobileAdsSim();
    std::vector<std::string> heard;
    std::thread::id paidThread;
};

}  // namespace

TEST_F(SdkMobileAdsTest, InitialiseAnswersLaterAndHeldCompletionsWaitForTheTest) {
    int done = 0;
    std::string status;
    ma.initialize([&](const MaInitStatus& s) {
        ++done;
        status = s.text;
    });
    // The answer is not given inside the call, even though nothing delays it here. It takes one
    // frame.
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(status, "ready");

    // The reference taken by the fixture stays usable across the reset, while the initialised
    // state is cleared. With the completion held, twenty frames leave the count at 1, and
    // completeInit still needs a frame to raise it to 2.
    Engine::Reset();
    ma.script.holdInit = true;
    ma.initialize([&](const MaInitStatus&) { ++done; });
    Frames(20);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(ma.initialized());
    ma.completeInit();
    Frames(1);
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(ma.initialized());
}

TEST_F(SdkMobileAdsTest, LoadsFollowEachUnitsScriptAndAreRecorded) {
    Start();
    // nextLoad queues a result for a single load, while unitFallback answers whenever that unit's
    // queue is empty. So tier1 fails once and later fills, and tier2 keeps failing with its
    // timeout.
    ma.script.nextLoad("tier1", MaLoadResult::Fail("No fill", 3));
    ma.script.unitFallback["tier2"] = MaLoadResult::Fail("Timeout", 2);
    std::optional<MaLoadError> error;
    EXPECT_EQ(Load("tier1", &error), nullptr);
    EXPECT_EQ(error, (MaLoadError{"No fill", 3}));
    EXPECT_EQ(Load("tier2", &error), nullptr);
    EXPECT_EQ(error, (MaLoadError{"Timeout", 2}));
    auto ad = Load("tier1", &error);  // its queue is used up: the general fallback fills
    ASSERT_NE(ad, nullptr);
    EXPECT_FALSE(error.has_value());
    EXPECT_TRUE(ad->canShowAd());
    // An empty unit id is refused through the callback with an error, and the request still counts
    // among the four recorded loads below.
    EXPECT_EQ(Load("", &error), nullptr);
    EXPECT_EQ(error->code, 1);

    ASSERT_EQ(ma.loads().size(), 4u);
    EXPECT_EQ(ma.loads()[1].unitId, "tier2");
    EXPECT_EQ(ma.loads()[1].orientation, MaOrientation::LandscapeLeft);
    // Start steps 1 frame and the first Load steps 3, so the second request is made at frame 4. At
    // 60 frames a second that is 4 / 60, about 0.067 s.
    EXPECT_NEAR(ma.loads()[1].time, 4.0 / 60.0, 1e-4);
}

TEST_F(SdkMobileAdsTest, LoadsFailBeforeStartAndWhileOffline) {
    std::optional<MaLoadError> error;
    EXPECT_EQ(Load("u", &error), nullptr);
    EXPECT_EQ(error->message, "Mobile ads is not initialised");
    Start();
    // Going offline after a good start separates the network error, code 2, from the
    // not-initialised error above.
    SetOnline(false);
    EXPECT_EQ(Load("u", &error), nullptr);
    EXPECT_EQ(error->code, 2);
    ma.script.nextLoad("u", MaLoadResult::NeverAnswer());
    SetOnline(true);
    int answers = 0;
    // Bypasses Load, which expects exactly one answer within three frames. Being online again
    // shows that the silence comes from the script and not from the network.
    ma.loadAppOpen("u", MaOrientation::Portrait, {}, [&](auto, auto) { ++answers; });
    Frames(100);
    EXPECT_EQ(answers, 0);
}

TEST_F(SdkMobileAdsTest, ShowPlaysOpenedImpressionPaidOffTheMainThreadThenClosed) {
    Start();
    auto ad = Load("u");
    ASSERT_TRUE(ad);
    Listen(*ad);
    ad->show();
    // The ad is used up as soon as show is called, although none of its events has been delivered
    // yet.
    EXPECT_FALSE(ad->canShowAd());
    EXPECT_TRUE(heard.empty());
    // Each deliverNext call hands over one queued event and returns false when none is left.
    // Moving the list out after each call leaves it empty, so every inner list holds just what
    // that one delivery caused.
    std::vector<std::vector<std::string>> steps;
    while (ma.deliverNext()) steps.push_back(std::exchange(heard, {}));
    EXPECT_THAT(steps, ElementsAre(ElementsAre("opened"), ElementsAre("impression"), ElementsAre("paid:1500USD"),
                                   ElementsAre("closed")));
    // A default thread id stands for no thread, so this first proves that the paid handler ran at
    // all. The next check then proves it ran somewhere other than here.
    EXPECT_NE(paidThread, std::thread::id{});
    EXPECT_NE(paidThread, std::this_thread::get_id());

    // Switches the paid event to the main thread for the second ad. The order of events stays the
    // same and only the recorded thread changes.
    ma.script.paidOnMainThread = true;
    auto second = Load("u");
    Listen(*second);
    second->show();
    Frames(10);
    EXPECT_THAT(heard, ElementsAre("opened", "impression", "paid:1500USD", "closed"));
    EXPECT_EQ(paidThread, std::this_thread::get_id());
    EXPECT_EQ(ma.shows(), 2);
}

TEST_F(SdkMobileAdsTest, EveryShowGetsOneEndAndADestroyedAdIsSilent) {
    Start();
    // Failed to show.
    ma.script.nextShow(MaShowScript::Failed("Ad expired"));
    auto failing = Load("u");
    Listen(*failing);
    failing->show();
    Frames(5);
    EXPECT_THAT(heard, ElementsAre("failed:Ad expired"));

    // Shown twice: the second show gets its own single failure; the first plays to its end.
    heard.clear();
    auto twice = Load("u");
    Listen(*twice);
    twice->show();
    // The failure of this second show is queued on its own, so it lands between the first show's
    // opened and impression events without cutting the first show short.
    twice->show();
    Frames(10);
    EXPECT_THAT(heard, ElementsAre("opened", "failed:The ad can not be shown now", "impression", "paid:1500USD", "closed"));

    // Destroyed in the middle of its show: what was queued is dropped, nothing more comes.
    heard.clear();
    auto destroyed = Load("u");
    Listen(*destroyed);
    destroyed->show();
    // One frame delivers opened and leaves impression, paid and closed in the queue. Destroying
    // the ad drops those three, and showing it afterwards queues nothing, so the pending count
    // ends at 0.
    Frames(1);
    destroyed->destroy();
    destroyed->show();
    Frames(20);
    EXPECT_THAT(heard, ElementsAre("opened"));
    EXPECT_EQ(ma.pendingEvents(), 0);
}

TEST_F(SdkMobileAdsTest, AHandlerDestroyingTheAdEndsItsShowAndAForcedUnshowableAdFails) {
    Start();
    auto ad = Load("u");
    Listen(*ad);
    // The ad is destroyed from inside its own event, while the simulator is still delivering it.
    // The rest of the show must not follow.
    ad->onOpened += [&] { ad->destroy(); };
    ad->show();
    Frames(10);
    EXPECT_THAT(heard, ElementsAre("opened"));

    heard.clear();
    auto refused = Load("u");
    Listen(*refused);
    // The last entry is the ad just loaded. Marking it on the simulator's side makes show fail
    // with an event instead of opening.
    ma.ads().back()->markUnshowable();
    EXPECT_FALSE(refused->canShowAd());
    refused->show();
    Frames(3);
    EXPECT_THAT(heard, ElementsAre("failed:The ad can not be shown now"));

    // An ad the game let go of gives no events and no trouble.
    heard.clear();
    auto dropped = Load("u");
    Listen(*dropped);
    dropped->show();
    // Releases the test's reference before a frame has run, so not even opened is heard, unlike
    // the destroyed ad above.
    dropped.reset();
    Frames(10);
    EXPECT_TRUE(heard.empty());
}

TEST_F(SdkMobileAdsTest, BackgroundAndForegroundReachBehavioursThenTheAppStateSignal) {
    std::vector<std::string> order;
    GameObject::Create("w")->AddComponent<PauseWatcher>()->out = &order;
    ma.appStateChanged += [&](MaAppState s) { order.push_back(ToString(s)); };
    ma.simulateBackground();
    ma.simulateForeground();
    // Focus is lost before the pause and regained after the resume. In both directions the
    // behaviours hear the change before the app state handler does.
    EXPECT_THAT(order, ElementsAre("blur", "pause", "Background", "resume", "focus", "Foreground"));
    EXPECT_TRUE(Application::isFocused());
    EXPECT_FALSE(Application::isPaused());
}

TEST_F(SdkMobileAdsTest, RequestConfigurationIsKeptButDeviceIdsStayOutOfTheRecords) {
    ma.setRequestConfiguration({true, {"DEVICE-ID-42"}});
    ma.setIosAppPauseOnBackground(true);
    EXPECT_EQ(ma.requestConfiguration()->testDeviceIds, std::vector<std::string>{"DEVICE-ID-42"});
    EXPECT_EQ(ma.iosAppPauseOnBackground(), true);
    // The configuration itself must keep the id, so the check covers each recorded call text. A
    // failure prints the text that leaked it.
    for (auto& t : ma.callLog().texts()) EXPECT_EQ(t.find("DEVICE-ID-42"), std::string::npos) << t;
}
