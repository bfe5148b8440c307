/*
 * Drives the simulated analytics service through scripted outcomes and latencies, and checks in
 * which frame an answer lands and what state it leaves. A test fills sim.script or sim.server,
 * makes the call, steps the engine with Frames and then reads the sim back. Remote values pass
 * through stages: a fetch fills fetchedValues, activate moves them into use, and getValue falls
 * back from Remote to Default to Static. Two clocks matter: frames drive the latencies, while the
 * pinned date drives cache expiry and throttling and is moved with AdvanceClock.
 */
#include <filesystem>
#include <fstream>

#include "engine/storage/Files.h"
#include "tests/engine/SdkTest.h"
#include "tests/support/TempDir.h"

using ::testing::ElementsAre;
using ::testing::Pair;
using namespace sdk;

namespace {

// Pins the date for the length of a test. The base fixture is set up before the pin and torn down
// after it is lifted.
class SdkAnalyticsTest : public SdkTest {
protected:
    // A fixed noon lets tests compare times for equality, as with fetchTime and throttledEndTime,
    // where a running clock would drift between the call and the check.
    void SetUp() override {
        SdkTest::SetUp();
        DateTime::SetNowOverride(*DateTime::FromParts(2024, 5, 1, 12, 0, 0));
    }
    // The override is static state that outlives the fixture, so leaving it set would hand this
    // date to whatever test runs next in the process.
    void TearDown() override {
        DateTime::SetNowOverride(std::nullopt);
        SdkTest::TearDown();
    }
    // Steps from the current override, so calls add up: 11 hours and then 2 hours put the date 13
    // hours on. It runs no frames, so a pending answer still needs Frames to arrive.
    static void AdvanceClock(double seconds) { DateTime::SetNowOverride(DateTime::Now().AddSeconds(seconds)); }
    // A reference, so what a test writes to script or server reaches the service itself. Tests go
    // on using it after Engine::Reset().
    SimAnalyticsService& sim = AnalyticsSim();
};

// Notes what it saw of the services in its Update, to pin where in the frame answers land.
class FrameWatcher : public MonoBehaviour {
public:
    // May stay empty; Update tests it first because calling an empty std::function throws
    // std::bad_function_call.
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

}  // namespace

// ---------------------------------------------------------------- app

TEST_F(SdkAnalyticsTest, DependencyCheckAnswersOnTheWorkerAfterItsLatency) {
    // framesUntilAnswer is the frame in which the continuation must run, counted from the call.
    struct Case {
        DependencyStatus status;
        Timing timing;
        int framesUntilAnswer;
    };
    // At 1/60 s a frame, 0.5 s is 30 frames. Immediate still means frame 1, because an answer does
    // not arrive inside the call that asked for it.
    for (const Case& c : {Case{DependencyStatus::Available, Timing::Immediate(), 1},
                          Case{DependencyStatus::UnavailableOther, Timing::AfterFrames(3), 3},
                          Case{DependencyStatus::UnavailableUpdateRequired, Timing::AfterSeconds(0.5), 30}}) {
        SCOPED_TRACE(ToString(c.status));
        sim.script.dependency = {c.status, c.timing, false};
        auto task = sim.checkAndFixDependencies();
        int answers = 0;
        std::optional<DependencyStatus> got;
        task.continueWith([&](const Task<DependencyStatus>& t) {
            ++answers;
            got = t.result();
        });
        // Stops one frame short to prove the answer is not early; for Immediate this is Frames(0),
        // which checks the moment right after the call.
        Frames(c.framesUntilAnswer - 1);
        EXPECT_EQ(answers, 0);
        Frames(1);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(got, c.status);
        // Spare frames would expose an answer delivered twice.
        Frames(5);
        EXPECT_EQ(answers, 1);
    }
    // With noTask set the call hands back a Task without state, so a caller has to test valid()
    // before attaching a continuation.
    sim.script.dependency.noTask = true;
    EXPECT_FALSE(sim.checkAndFixDependencies().valid());
}

// ---------------------------------------------------------------- analytics

TEST_F(SdkAnalyticsTest, EventsKeepTheirParameterKindsOrderAndWhetherAListWasGiven) {
    sim.setAnalyticsCollectionEnabled(true);
    // The kind follows the C++ type of the value: the int 3 becomes Long, the literal text String
    // and 1.5 Double.
    sim.logEvent("level_start", {{"level", 3}, {"level_name", "Forest"}, {"ratio", 1.5}});
    sim.logEvent("no_list");
    // An explicit empty vector picks the overload with a list, so hadList tells it apart from the
    // call above although both events carry no parameters.
    sim.logEvent("empty_list", std::vector<Parameter>{});
    sim.setUserProperty("Type", "New");
    // Setting the same property again adds a second record instead of overwriting the first, so
    // the history of values can be checked in order.
    sim.setUserProperty("Type", "Update");

    auto events = sim.events();
    ASSERT_EQ(events.size(), 3u);
    auto& p = events[0].parameters;
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].name, "level");
    EXPECT_EQ(p[0].kind(), ParameterKind::Long);
    EXPECT_EQ(p[1].kind(), ParameterKind::String);
    EXPECT_EQ(p[2].kind(), ParameterKind::Double);
    EXPECT_EQ(p[2].text(), "1.5");
    EXPECT_FALSE(events[1].hadList);
    EXPECT_TRUE(events[2].hadList);
    EXPECT_TRUE(events[2].parameters.empty());
    EXPECT_THAT(sim.userProperties(), ElementsAre(UserProperty{"Type", "New"}, UserProperty{"Type", "Update"}));
    EXPECT_EQ(sim.collectionEnabled(), true);
    // Entry 0 is the setAnalyticsCollectionEnabled call, which puts the first logEvent at index 1.
    EXPECT_EQ(sim.callLog().texts()[1], "logEvent(level_start, level=3, level_name=Forest, ratio=1.5)");
}

// The throw has to come before the state changes: the collection flag stays unset, not false, and
// no event is recorded.
TEST_F(SdkAnalyticsTest, ScriptedThrowsComeOutOfTheCallsAndRecordNothing) {
    sim.script.collectionThrows = "collection refused";
    EXPECT_THROW(sim.setAnalyticsCollectionEnabled(true), std::runtime_error);
    EXPECT_FALSE(sim.collectionEnabled().has_value());
    // A Service error surfaces as ServiceException, while the plain text above surfaces as
    // std::runtime_error; callers may catch the two differently.
    sim.script.logEventThrows = TaskError::Service(7, "Busy", "cannot log now");
    EXPECT_THROW(sim.logEvent("x"), ServiceException);
    EXPECT_TRUE(sim.events().empty());
}

// ---------------------------------------------------------------- remote defaults

TEST_F(SdkAnalyticsTest, DefaultsAreStoredAsTheirTextAndReplaceTheWholeSet) {
    // The values probe the conversion to text. -5.0 loses its fraction, 0.1f must not show its
    // float rounding error, and 4294967311 is 2^32 + 15, which would read as 15 if it were cut to
    // 32 bits.
    auto t = sim.setDefaults({{"buildVersion", 15},
                              {"fps_timePlayToShowAd", 3.5},
                              {"fps_timePlayToShowAdReduce", -5.0},
                              {"flag", true},
                              {"ratio", 0.1f},
                              {"big", int64_t{4294967311}},
                              {"name", "menu"}});
    EXPECT_TRUE(sim.defaults().empty());  // stored when the task completes
    Frames(1);
    EXPECT_TRUE(t.isCompletedSuccessfully());
    // The entries come back sorted by name, not in the order they were given.
    EXPECT_THAT(sim.defaults(), ElementsAre(Pair("big", "4294967311"), Pair("buildVersion", "15"), Pair("flag", "true"),
                                            Pair("fps_timePlayToShowAd", "3.5"), Pair("fps_timePlayToShowAdReduce", "-5"),
                                            Pair("name", "menu"), Pair("ratio", "0.1")));
    EXPECT_EQ(sim.getValue("buildVersion").source(), ValueSource::Default);

    // The second set holds one other key, so buildVersion loses its default and reads as Static
    // again; a merge would have kept it as Default.
    sim.setDefaults({{"fps_timeToWaitOpenAd", 5}});
    Frames(1);
    EXPECT_THAT(sim.keys(), ElementsAre("fps_timeToWaitOpenAd"));
    EXPECT_EQ(sim.getValue("buildVersion").source(), ValueSource::Static);
}

// Runs the same call through four endings and records in one list both the continuation and each
// Update, so their order within a frame can be compared.
TEST_F(SdkAnalyticsTest, DefaultsTaskEndsAsScriptedAndItsMainThreadContinuationRunsBeforeUpdate) {
    struct Case {
        const char* name;
        TaskScript script;
        TaskStatus status;
    };
    auto boom = TaskError::Service(3, "Internal", "boom");
    for (const Case& c : {Case{"complete", {TaskOutcome::Complete(), Timing::Immediate()}, TaskStatus::Completed},
                          Case{"fault", {TaskOutcome::Fault(boom), Timing::AfterFrames(2)}, TaskStatus::Faulted},
                          Case{"cancel", {TaskOutcome::Cancel(), Timing::Immediate()}, TaskStatus::Canceled},
                          Case{"never", {TaskOutcome::Complete(), Timing::Never()}, TaskStatus::Pending}}) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left behind. The "complete" case stores a default that the
        // later checks for empty defaults would see, and the old watcher's lambda refers to a
        // vector that has gone out of scope.
        Engine::Reset();
        sim.script.setDefaults = c.script;
        auto* watcher = GameObject::Create("watcher")->AddComponent<FrameWatcher>();
        std::vector<std::string> order;
        watcher->onUpdate = [&] { order.push_back("Update"); };
        auto t = sim.setDefaults({{"k", 1}});
        t.continueWithOnMainThread([&](const Task<void>& done) { order.push_back(ToString(done.status())); });
        // Four frames give four "Update" entries; a task that ends adds one more, hence the size
        // of 5 below.
        Frames(4);
        EXPECT_EQ(t.status(), c.status);
        if (c.status == TaskStatus::Pending) {
            EXPECT_THAT(order, ElementsAre("Update", "Update", "Update", "Update"));
        } else {
            // The answer of frame n is heard before that frame's Update.
            int frame = c.script.timing.kind == Timing::Kind::Frames ? 2 : 1;
            // An ASSERT, because the next line indexes the vector.
            ASSERT_EQ(order.size(), 5u);
            // One Update precedes the answer for every full frame before it. For the fault the
            // list is Update, Faulted, Update, Update, Update, so the answer sits at index 2 - 1 =
            // 1.
            EXPECT_EQ(order[static_cast<size_t>(frame - 1)], ToString(c.status));
        }
        if (c.status == TaskStatus::Faulted) {
            EXPECT_THAT(t.errors(), ElementsAre(boom));
        }
        // Defaults are stored on success alone; a faulted, cancelled or pending task leaves the
        // set as it was.
        if (c.status != TaskStatus::Completed) {
            EXPECT_TRUE(sim.defaults().empty());
        }
    }
}

TEST_F(SdkAnalyticsTest, DefaultsRefusedWhenScriptedToThrowOrBeforeTheRemoteInstanceExists) {
    // Throw differs from Fault: the exception leaves the call itself and no task is returned, so a
    // caller needs a try around the call as well as a check of the task.
    sim.script.setDefaults.outcome = TaskOutcome::Throw(TaskError::Other("cannot start"));
    EXPECT_THROW(sim.setDefaults({{"k", 1}}), std::runtime_error);

    Engine::Reset();
    // The delay counts frames from the reset, so the instance is absent after two frames and
    // present after the third. Until then setDefaults throws instead of queueing the values.
    sim.script.remoteInstanceAfterFrames = 3;
    EXPECT_FALSE(sim.instanceAvailable());
    EXPECT_THROW(sim.setDefaults({{"k", 1}}), std::runtime_error);
    Frames(2);
    EXPECT_FALSE(sim.instanceAvailable());
    Frames(1);
    EXPECT_TRUE(sim.instanceAvailable());

    Engine::Reset();
    // A negative count means the instance does not appear at all; 100 frames stand in for a long
    // wait.
    sim.script.remoteInstanceAfterFrames = -1;
    Frames(100);
    EXPECT_FALSE(sim.instanceAvailable());
}

// ---------------------------------------------------------------- fetch and activate

TEST_F(SdkAnalyticsTest, FetchedValuesWaitForActivationThenBeatTheDefaults) {
    // One key overlaps the defaults and "extra" has none, so the test sees both a replaced value
    // and an added one.
    sim.server.values = {{"fps_timePlayToShowAd", "30"}, {"extra", "x"}};
    sim.setDefaults({{"fps_timePlayToShowAd", 15}, {"buildVersion", 0}});
    Frames(1);
    auto f = sim.fetch(TimeSpan::FromHours(12));
    Frames(11);  // 0.2 s is the 12th frame
    EXPECT_FALSE(f.isCompleted());
    Frames(1);
    EXPECT_TRUE(f.isCompletedSuccessfully());
    EXPECT_EQ(sim.info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(sim.info().fetchTime, DateTime::Now());
    EXPECT_EQ(sim.getValue("fps_timePlayToShowAd").stringValue(), "15");  // not active yet
    EXPECT_EQ(sim.fetchedValues().size(), 2u);

    // Activation is a task of its own: its result says whether the active values changed, and the
    // fetched values take effect when it completes, a frame later.
    auto a = sim.activate();
    bool changed = false;
    a.continueWithOnMainThread([&](const Task<bool>& t) { changed = t.result(); });
    Frames(1);
    EXPECT_TRUE(changed);
    EXPECT_EQ(sim.getValue("fps_timePlayToShowAd").stringValue(), "30");
    EXPECT_EQ(sim.getValue("fps_timePlayToShowAd").source(), ValueSource::Remote);
    EXPECT_EQ(sim.getValue("buildVersion").source(), ValueSource::Default);
    // The keys are the sorted union of defaults and active values; fps_timePlayToShowAd is in both
    // sets and is listed once.
    EXPECT_THAT(sim.keys(), ElementsAre("buildVersion", "extra", "fps_timePlayToShowAd"));
    auto again = sim.activate();
    Frames(1);
    EXPECT_FALSE(again.result());  // nothing new to activate
}

TEST_F(SdkAnalyticsTest, FetchWithinTheCacheExpiryMakesNoServerCall) {
    sim.fetch(TimeSpan::FromHours(12));
    Frames(12);
    EXPECT_EQ(sim.serverFetchCount(), 1);
    // 11 hours is inside the 12 the caller accepts, so the next fetch succeeds after one frame
    // instead of the usual 12 and the server count stays at 1.
    AdvanceClock(11 * 3600);
    auto cached = sim.fetch(TimeSpan::FromHours(12));
    Frames(1);
    EXPECT_TRUE(cached.isCompletedSuccessfully());
    EXPECT_EQ(sim.serverFetchCount(), 1);
    // The age is now 13 hours, counted from the server fetch. Had the cached answer renewed it,
    // the age would be 2 hours and no server call would follow.
    AdvanceClock(2 * 3600);
    sim.fetch(TimeSpan::FromHours(12));
    // The count rises as soon as fetch is called, so no frame is needed before the check.
    EXPECT_EQ(sim.serverFetchCount(), 2);
    sim.fetch(TimeSpan{});  // no cache accepted
    EXPECT_EQ(sim.serverFetchCount(), 3);
}

TEST_F(SdkAnalyticsTest, FetchOutcomesShowInTheInfo) {
    struct Case {
        const char* name;
        FetchOutcome outcome;
        LastFetchStatus status;
        bool faulted;
    };
    // Failures alone fault the task. Pending and Other complete it without a fault, so a caller
    // that looks just at the task would miss them and must read lastFetchStatus.
    for (const Case& c : {Case{"error", FetchOutcome::Failure(FetchFailureReason::Error), LastFetchStatus::Failure, true},
                          Case{"invalid", FetchOutcome::Failure(FetchFailureReason::Invalid), LastFetchStatus::Failure, true},
                          Case{"pending", FetchOutcome::Pending(), LastFetchStatus::Pending, false},
                          Case{"other", FetchOutcome::Other("NoChange"), LastFetchStatus::Other, false}}) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        // nextFetch is a queue of answers for coming fetches; with it empty, a fetch takes the
        // default course of 0.2 s.
        sim.server.nextFetch.push_back({c.outcome, Timing::Immediate()});
        auto t = sim.fetch(TimeSpan::FromHours(12));
        Frames(1);
        EXPECT_TRUE(t.isCompleted());
        EXPECT_EQ(t.isFaulted(), c.faulted);
        ConfigInfo info = sim.info();
        EXPECT_EQ(info.lastFetchStatus, c.status);
        if (c.status == LastFetchStatus::Failure) {
            EXPECT_EQ(info.failureReason, c.outcome.reason);
        }
        if (c.status == LastFetchStatus::Other) {
            EXPECT_EQ(info.otherStatusName, "NoChange");
        }
        EXPECT_TRUE(sim.fetchedValues().empty());
    }
}

TEST_F(SdkAnalyticsTest, ThrottledFetchRefusesFurtherFetchesUntilItsEndWithoutServerCalls) {
    // The answer lands at frame 30, and the 60 s of throttling count from that moment, not from
    // the call.
    sim.server.nextFetch.push_back({FetchOutcome::Throttled(60), Timing::AfterSeconds(0.5)});
    // A zero expiry rules out the cache, so the refusal further down can come from the throttle
    // alone.
    sim.fetch(TimeSpan{});
    Frames(30);
    ConfigInfo info = sim.info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(info.failureReason, FetchFailureReason::Throttled);
    EXPECT_EQ(info.throttledEndTime, DateTime::Now().AddSeconds(60));

    // Refused locally: the task faults within one frame and the server count stays at 1.
    auto refused = sim.fetch(TimeSpan{});
    Frames(1);
    EXPECT_TRUE(refused.isFaulted());
    EXPECT_EQ(sim.serverFetchCount(), 1);
    // One second past the end of the 60 s. The scripted answer is used up, so the fetch below
    // takes the default 12 frames and succeeds.
    AdvanceClock(61);
    auto later = sim.fetch(TimeSpan{});
    Frames(12);
    EXPECT_TRUE(later.isCompletedSuccessfully());
    EXPECT_EQ(sim.serverFetchCount(), 2);
}

TEST_F(SdkAnalyticsTest, OfflineFetchFailsAndInfoCanBeScriptedToThrow) {
    SetOnline(false);
    auto t = sim.fetch(TimeSpan{});
    Frames(12);
    EXPECT_TRUE(t.isFaulted());
    EXPECT_EQ(sim.info().failureReason, FetchFailureReason::Error);

    // info() itself can throw, apart from how a fetch ended, so reading it needs its own handling.
    sim.script.infoThrows = TaskError::Service(4, "Unavailable", "config service down");
    try {
        sim.info();
        // Reached if info() did not throw. FAIL records the failure and returns from the test; it
        // throws nothing the catch below could take.
        FAIL();
    } catch (const ServiceException& e) {
        EXPECT_EQ(e.codeName(), "Unavailable");
    }
    sim.script.infoThrows = TaskError::Other("x");
    EXPECT_THROW(sim.info(), std::runtime_error);
}

// A caller that stops waiting does not cancel the fetch: the answer still arrives later, reaches
// the continuation once and stores fetched values without making them active.
TEST_F(SdkAnalyticsTest, LateFetchAnswerAfterTheCallersTimeOutArrivesOnceAndActivatesNothing) {
    sim.server.values = {{"fps_timeToWaitOpenAd", "9"}};
    sim.server.nextFetch.push_back({FetchOutcome::Success(), Timing::AfterSeconds(4)});
    auto* host = GameObject::Create("host")->AddComponent<FrameWatcher>();
    bool timedOut = false;
    int answers = 0;
    auto task = sim.fetch(TimeSpan::FromHours(12));
    task.continueWithOnMainThread([&](const Task<void>&) { ++answers; });
    // The caller's own bounded wait, on real time: the ad layer holds the time scale at 0.
    host->StartCoroutine([](Task<void> t, bool* out) -> Routine {
        // The task and the out pointer are passed as parameters, which are copied into the
        // coroutine frame. Captures would live in the temporary lambda, which is gone by the time
        // the coroutine resumes.
        float waited = 0;
        while (!t.isCompleted() && waited < 2.5f) {
            co_await WaitForNextFrame();
            waited += Time::unscaledDeltaTime();
        }
        *out = !t.isCompleted();
    }(task, &timedOut));
    // With the scale at 0 a scaled delta would add nothing and the wait would not end. The fetch's
    // own latency must run on real time too.
    Time::setTimeScale(0);
    // 2.5 s is 150 frames; one more allows for rounding in the float sum. The answer is due at 4
    // s, frame 240, so it is still outstanding here.
    Frames(151);
    EXPECT_TRUE(timedOut);
    EXPECT_EQ(answers, 0);
    // Runs the remaining 89 frames, up to exactly the 240th.
    Frames(240 - 151);
    EXPECT_EQ(answers, 1);
    Frames(120);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(sim.fetchedValues().size(), 1u);
    EXPECT_TRUE(sim.activeValues().empty());
    // Static, since nothing was activated and no default was set for this key.
    EXPECT_EQ(sim.getValue("fps_timeToWaitOpenAd").source(), ValueSource::Static);
}

TEST_F(SdkAnalyticsTest, ServerValuesComeFromTheDataFolderFileOverTheScript) {
    TempDir folder("sdk-analytics");
    const std::filesystem::path dir = folder.path();
    // The data path is shared by the whole process, so it is kept here and put back at the end.
    // The checks between are EXPECTs, which do not return early and skip that step.
    std::string previous = Paths::PersistentDataPath();
    Paths::SetPersistentDataPath(dir.string());
    sim.server.valuesFile = "remote_config.json";
    sim.server.values = {{"a", "script"}, {"b", "script"}};
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // fetch reads it. "b" overrides the script, "a" survives from it, numbers and the bool become
    // text, and the list is left out with an error while its neighbours are kept.
    std::ofstream(dir / "remote_config.json") << R"({"b": "file", "n": 40.5, "w": 15, "on": true, "bad": [1]})";
    sim.fetch(TimeSpan{});
    Frames(12);
    EXPECT_THAT(sim.fetchedValues(),
                ElementsAre(Pair("a", "script"), Pair("b", "file"), Pair("n", "40.5"), Pair("on", "true"), Pair("w", "15")));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"bad\" is not a text, number or bool"));

    // A file that does not parse is ignored as a whole and the script's values stand alone. The
    // zero expiry makes this fetch ask again instead of answering from the cache.
    std::ofstream(dir / "remote_config.json") << "{ broken";
    sim.fetch(TimeSpan{});
    Frames(12);
    EXPECT_THAT(sim.fetchedValues(), ElementsAre(Pair("a", "script"), Pair("b", "script")));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "remote_config.json: not a JSON object"));
    Paths::SetPersistentDataPath(previous);
}

// ---------------------------------------------------------------- typed reads

TEST_F(SdkAnalyticsTest, TypedReadsFailOnTextOfAnotherType) {
    // An empty optional means the read must throw FormatError.
    struct Case {
        const char* text;
        std::optional<int64_t> asLong;
        std::optional<double> asDouble;
        std::optional<bool> asBool;
    };
    // The rows mark the borders between types: "1e3" is a double but not a long, a leading space
    // spoils every read, and 9223372036854775808 is 2^63, one past the largest int64_t. "1" and
    // "0" also read as bools while "15" does not, and the words ignore case.
    const Case cases[] = {
        {"15", 15, 15.0, std::nullopt},
        {"-5", -5, -5.0, std::nullopt},
        {"3.5", std::nullopt, 3.5, std::nullopt},
        {"1e3", std::nullopt, 1000.0, std::nullopt},
        {" 3", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"NaN", std::nullopt, std::nullopt, std::nullopt},
        {"9223372036854775808", std::nullopt, 9223372036854775808.0, std::nullopt},
        {"1", 1, 1.0, true},
        {"0", 0, 0.0, false},
        {"TRUE", std::nullopt, std::nullopt, true},
        {"Off", std::nullopt, std::nullopt, false},
        {"yes", std::nullopt, std::nullopt, true},
        {"maybe", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConfigValue v(c.text, ValueSource::Remote);
        if (c.asLong) {
            EXPECT_EQ(v.longValue(), *c.asLong);
        } else {
            EXPECT_THROW(v.longValue(), FormatError);
        }
        if (c.asDouble) {
            EXPECT_DOUBLE_EQ(v.doubleValue(), *c.asDouble);
        } else {
            EXPECT_THROW(v.doubleValue(), FormatError);
        }
        if (c.asBool) {
            EXPECT_EQ(v.booleanValue(), *c.asBool);
        } else {
            EXPECT_THROW(v.booleanValue(), FormatError);
        }
        EXPECT_EQ(v.bytes().size(), std::string(c.text).size());
    }
    // A key that is nowhere reads as 0 instead of throwing, unlike a Remote value whose text is
    // not a number. A caller must look at source() to tell a missing key from a real 0.
    ConfigValue unknown = sim.getValue("nothing");
    EXPECT_EQ(unknown.source(), ValueSource::Static);
    EXPECT_EQ(unknown.stringValue(), "");
    EXPECT_EQ(unknown.longValue(), 0);
}

// ---------------------------------------------------------------- messaging

TEST_F(SdkAnalyticsTest, EachTokenHandlerHearsTheTokenOnceAndMessagesReachEveryHandler) {
    sim.script.token = "tok-1";
    sim.script.tokenTiming = Timing::AfterFrames(2);
    std::vector<std::string> heard;
    // The sender arrives as an untyped pointer to the service.
    sim.addTokenReceivedHandler([&](const void* sender, const std::string& t) {
        EXPECT_EQ(sender, &sim);
        heard.push_back("a:" + t);
    });
    sim.addTokenReceivedHandler([&](const void*, const std::string& t) { heard.push_back("b:" + t); });
    std::vector<std::string> messages;
    // at("k") throws if the key is missing, so the message below has to carry it.
    sim.addMessageReceivedHandler([&](const void*, const Message& m) { messages.push_back(m.title + "/" + m.data.at("k")); });
    sim.addMessageReceivedHandler([&](const void*, const Message& m) { messages.push_back(m.body); });
    EXPECT_EQ(sim.tokenHandlerCount(), 2);
    EXPECT_EQ(sim.messageHandlerCount(), 2);
    Frames(1);
    EXPECT_TRUE(heard.empty());
    // Far more frames than the latency needs, so a token sent again because a second handler was
    // added would show up.
    Frames(5);
    EXPECT_THAT(heard, ElementsAre("a:tok-1", "b:tok-1"));

    Message m;
    m.title = "Hi";
    m.body = "there";
    m.data["k"] = "v";
    // Delivery by hand is synchronous: the handlers have run when the call returns, so no frame is
    // stepped before the check.
    sim.deliverMessage(m);
    EXPECT_THAT(messages, ElementsAre("Hi/v", "there"));
    sim.deliverToken("tok-2");
    EXPECT_THAT(heard, ElementsAre("a:tok-1", "b:tok-1", "a:tok-2", "b:tok-2"));

    // A registration that throws must not leave a half-added handler, so the count stays at 2.
    sim.script.handlerRegistrationThrows = "messaging off";
    EXPECT_THROW(sim.addTokenReceivedHandler([](const void*, const std::string&) {}), std::runtime_error);
    EXPECT_EQ(sim.tokenHandlerCount(), 2);
}

TEST_F(SdkAnalyticsTest, PermissionContinuationRunsOnTheWorkerDuringTheTick) {
    sim.script.permission = {TaskOutcome::Fault(TaskError::Other("denied")), Timing::AfterFrames(2)};
    auto t = sim.requestPermission();
    int runs = 0;
    // Attached with continueWith, not the main-thread variant, so it runs where the task ends.
    // That is why inFrame() must already be true here.
    t.continueWith([&](const Task<void>& done) {
        ++runs;
        EXPECT_TRUE(done.isFaulted());
        EXPECT_TRUE(Engine::inFrame());  // inline worker: inside the pump
    });
    Frames(1);
    EXPECT_EQ(runs, 0);
    Frames(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(sim.permissionRequests(), 1);
}
