/*
 * Drives FirebaseManager's coroutines against the simulated analytics service and checks the
 * statuses, log lines, events and typed values that come out. A test scripts the outcome and
 * timing of the service's answers first, then steps frames while the start-up run, and often a
 * fetch after it, works through them. Start-up registers default values; the fetch waits for that
 * registration, and its values replace the defaults once activated. Table tests rebuild the engine
 * for each row, because the statuses live in the manager and would carry over. Time is counted in
 * frames, sixty to the second, so a 2.5 s time-out is 150 frames.
 */
#include "game/data/DataManager.h"
#include "game/data/GameConfig.h"
#include "tests/services/FirebaseTest.h"

using ::testing::ElementsAre;
using ::testing::Pair;
using namespace sdk;
using S = FirebaseStatus;

namespace {
class FirebaseStartupTest : public FirebaseTest {};

// Builds full event names from their tails, so "checking" becomes "dofetchremotedata_checking";
// the order is kept, as the tests compare whole event sequences.
std::vector<std::string> Prefixed(std::initializer_list<const char*> tails) {
    std::vector<std::string> out;
    for (auto t : tails) out.push_back(std::string("dofetchremotedata_") + t);
    return out;
}
}  // namespace

// ---------------------------------------------------------------- start-up

TEST_F(FirebaseStartupTest, PhasesFollowTheDependencyCheckAndTheDefaults) {
    struct Case {
        const char* name;
        DependencyScript dependency;
        bool withDefaults;
        S status, analytic, remote, message;
        const char* logLine;  // one line the run must have written
        // Frames the run may take. A row that never sees the service available uses up the whole
        // time-out, 2.5 s * 60 = 150 frames give or take one; an immediate answer must end the run
        // within 10.
        int minFrames, maxFrames;
    };
    const Case cases[] = {
        {"available with defaults", {DependencyStatus::Available, Timing::Immediate(), false}, true, S::Available,
         S::Initialized, S::Completed, S::Completed, "[Firebase] RemoteConfig SetDefaultsAsync Completed", 1, 10},
        {"available without defaults", {DependencyStatus::Available, Timing::Immediate(), false}, false, S::Available,
         S::Initialized, S::Initialing, S::Completed, "[Firebase] Messaging RequestPermissionAsync Completed", 1, 10},
        {"unavailable", {DependencyStatus::UnavailableOther, Timing::Immediate(), false}, true, S::Checking,
         S::Initialing, S::Initialing, S::Initialing, "[Firebase] CheckDependencies: UnavailableOther", 149, 151},
        {"no task", {DependencyStatus::Available, Timing::Immediate(), true}, true, S::Checking, S::Initialing,
         S::Initialing, S::Initialing, "[Firebase] CheckDependencies: task NULL", 149, 151},
        {"available too late", {DependencyStatus::Available, Timing::AfterSeconds(3), false}, true, S::Checking,
         S::Initialing, S::Initialing, S::Initialing, "[Firebase] CheckDependencies: Checking", 149, 151},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        // gtest calls SetUp once per test, so each row calls it again by hand after the engine
        // reset. The reset removes the manager and the host, and the fixture's pointers to them
        // must be renewed before Run uses them.
        SetUp();
        log.Clear();
        sim.script.dependency = c.dependency;
        std::optional<RemoteDefaults> defaults;
        if (c.withDefaults) defaults = RemoteDefaults{{"buildVersion", RemoteDefault(7)}};
        int frames = FramesUntilDone(Run(FirebaseManager::DoCheckStatus(defaults, 2.5f)));
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
        EXPECT_EQ(FirebaseManager::Status(), c.status);
        EXPECT_EQ(FirebaseManager::AnalyticStatus(), c.analytic);
        EXPECT_EQ(FirebaseManager::RemoteStatus(), c.remote);
        EXPECT_EQ(FirebaseManager::MessageStatus(), c.message);
        EXPECT_TRUE(log.Contains(c.logLine));
        // Defaults are registered only when the row brings some and the dependency check passed.
        // Both the manager's copy and the service's must agree, one entry each or none.
        bool registered = c.withDefaults && c.status == S::Available;
        EXPECT_EQ(FirebaseManager::DefaultRemoteConfig().size(), registered ? 1u : 0u);
        EXPECT_EQ(sim.defaults().size(), registered ? 1u : 0u);
        // An unset optional means that collection was never switched either way, which differs
        // from its being switched off; a run that did not find the service available must not
        // touch it.
        EXPECT_EQ(sim.collectionEnabled(), c.status == S::Available ? std::optional<bool>(true) : std::nullopt);
    }
    // A late answer still marks the service available, but that run is over: analytics stays off.
    Frames(120);
    // The last row answers after 3 s, or 180 frames. Its run gave up at about 150, and the 120
    // frames above carry the clock to about 270, past the answer.
    EXPECT_EQ(FirebaseManager::Status(), S::Available);
    EXPECT_EQ(FirebaseManager::AnalyticStatus(), S::Initialing);
}

TEST_F(FirebaseStartupTest, DefaultsRegistrationOutcomes) {
    struct Case {
        const char* name;
        TaskScript script;
        // Frames until the remote configuration instance exists: 0 is at once, 20 makes the run
        // wait for it, and -1 means it never comes.
        int instanceAfter;
        S remote;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {"completes", {TaskOutcome::Complete(), Timing::AfterFrames(2)}, 0, S::Completed,
         {"[Firebase] RemoteConfig SetDefaultsAsync Completed"}},
        {"faults", {TaskOutcome::Fault(TaskError::Service(3, "Internal", "boom")), Timing::Immediate()}, 0, S::Faulted,
         {"[Firebase] RemoteConfig SetDefaultsAsync Encounted an error", "Error.Internal: boom"}},
        {"faults with another error", {TaskOutcome::Fault(TaskError::Other("disk")), Timing::Immediate()}, 0,
         S::Faulted, {"[Firebase] RemoteConfig SetDefaultsAsync Encounted an error"}},
        {"is cancelled", {TaskOutcome::Cancel(), Timing::Immediate()}, 0, S::Canceled,
         {"[Firebase] RemoteConfig SetDefaultsAsync Canceled"}},
        {"throws when started", {TaskOutcome::Throw(TaskError::Other("refused")), Timing::Immediate()}, 0, S::Faulted,
         {"[Firebase] RemoteConfig Initialized refused"}},
        {"never ends", {TaskOutcome::Complete(), Timing::Never()}, 0, S::Initialing, {}},
        {"instance arrives later", {TaskOutcome::Complete(), Timing::Immediate()}, 20, S::Completed,
         {"[Firebase] RemoteConfig DefaultInstance NULL", "[Firebase] RemoteConfig SetDefaultsAsync Completed"}},
        {"instance never arrives", {TaskOutcome::Complete(), Timing::Immediate()}, -1, S::Initialing,
         {"[Firebase] RemoteConfig DefaultInstance NULL: defaults not registered"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        SetUp();
        log.Clear();
        sim.script.setDefaults = c.script;
        sim.script.remoteInstanceAfterFrames = c.instanceAfter;
        StartUp();
        EXPECT_EQ(FirebaseManager::RemoteStatus(), c.remote);
        for (auto line : c.lines) EXPECT_TRUE(log.Contains(line)) << line;
        // Messaging is set up whatever became of the defaults.
        EXPECT_EQ(FirebaseManager::MessageStatus(), S::Completed);
        EXPECT_EQ(sim.tokenHandlerCount(), 1);
    }
    // Standing after the loop, this looks at the last row, where the instance never arrives. There
    // the defaults have nothing to be registered with, so the service must not have been asked.
    EXPECT_EQ(sim.callLog().count("setDefaults"), 0) << "no registration without a configuration";
}

// Each phase handles its own failure. The throw while enabling collection ends in an analytics
// error status, yet the defaults are still registered and the permission is still asked for, where
// the second scripted failure is met.
TEST_F(FirebaseStartupTest, FailingPhasesAreLoggedAndTheRunGoesOn) {
    sim.script.collectionThrows = "no collection";
    sim.script.permission = {TaskOutcome::Fault(TaskError::Service(5, "Denied", "user said no")), Timing::Immediate()};
    StartUp();
    EXPECT_EQ(FirebaseManager::AnalyticStatus(), S::UnkownError);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Firebase] Analytics Initialized no collection\n"));
    EXPECT_EQ(FirebaseManager::RemoteStatus(), S::Completed);
    EXPECT_EQ(FirebaseManager::MessageStatus(), S::Faulted);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Error.Denied: user said no"));

    Engine::Reset();
    SetUp();
    sim.script.handlerRegistrationThrows = "no messaging";
    StartUp();
    EXPECT_EQ(FirebaseManager::MessageStatus(), S::Faulted);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Firebase] Messaging Initialized no messaging\n"));
    // The newline matters: the failure line starts with the same words but goes on with "no
    // messaging", so only the plain success line would match here.
    EXPECT_FALSE(log.Contains("[Firebase] Messaging Initialized\n"));
}

TEST_F(FirebaseStartupTest, TimeOutsRunOnRealTimeWhileTheGameIsPaused) {
    // With the time scale at 0 a time-out counted in game time would never end, and
    // FramesUntilDone would return its limit of 600. In real time 1 s passes in 60 frames.
    Time::setTimeScale(0);
    sim.script.dependency = {DependencyStatus::Available, Timing::Never(), false};
    int frames = FramesUntilDone(Run(FirebaseManager::DoCheckStatus(std::nullopt, 1.0f)));
    EXPECT_NEAR(frames, 60, 1);
}

TEST_F(FirebaseStartupTest, TheManagerIsOneAndStartsItsOwnRun) {
    EXPECT_EQ(FirebaseManager::Status(), S::UnAvailable);
    // Held through a Handle, which turns false once its object is destroyed; a raw pointer could
    // not be tested after that. The frame below lets the second manager remove itself.
    Handle<FirebaseManager> second = GameObject::Create("Second")->AddComponent<FirebaseManager>();
    Frames(1);
    EXPECT_EQ(FirebaseManager::instance(), manager);
    EXPECT_FALSE(second) << "a later manager destroys its own object";

    // Without a manager there is nowhere to keep a status: reading gives Faulted, and setting one
    // has no effect.
    Engine::Reset();
    EXPECT_EQ(FirebaseManager::Status(), S::Faulted) << "no manager";
    FirebaseManager::SetStatus(S::Available);
    EXPECT_EQ(FirebaseManager::Status(), S::Faulted);
    sdk::SdkSettings::Reset();
    // initAtStart is left as it is this time, so the new manager begins its start-up run within
    // the ten frames below.
    GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
    Frames(10);
    EXPECT_EQ(FirebaseManager::Status(), S::Available);
    EXPECT_EQ(FirebaseManager::AnalyticStatus(), S::Initialized);
    EXPECT_EQ(FirebaseManager::MessageStatus(), S::Completed);
    EXPECT_EQ(FirebaseManager::RemoteStatus(), S::Initialing) << "its own run brings no defaults";
}

TEST_F(FirebaseStartupTest, ContinuationsOnARealWorkerThreadReachTheStatuses) {
    sim.setWorkerMode(WorkerMode::Thread);
    auto run = Run(FirebaseManager::DoCheckStatus(RemoteDefaults{{"k", RemoteDefault("v")}}, 2.5f));
    // Continuations now run on a real thread, so each frame is followed by a wait for the worker
    // instead of trusting a frame count. The bound of 600 turns a hang into a failure of the check
    // after the loop.
    for (int i = 0; i < 600 && run.running(); ++i) {
        Frames(1);
        sim.waitForWorker();
    }
    EXPECT_FALSE(run.running());
    EXPECT_EQ(FirebaseManager::Status(), S::Available);
    EXPECT_EQ(FirebaseManager::MessageStatus(), S::Completed);
    sim.deliverToken("tok-1");
    sim.waitForWorker();
    EXPECT_EQ(FirebaseManager::FirebaseToken(), "tok-1");
}

TEST_F(FirebaseStartupTest, RoutinesWithoutAManager) {
    // The routines run on the separate host object, so they can still be started once the manager
    // is gone. Start-up then logs an error before asking the service anything, while the fetch
    // still reports one status to its caller.
    Object::DestroyImmediate(manager->gameObject());
    FramesUntilDone(Run(FirebaseManager::DoCheckStatus(std::nullopt, 2.5f)));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Firebase] NULL"));
    EXPECT_EQ(sim.callLog().count("checkAndFixDependencies"), 0);
    FramesUntilDone(Fetch());
    EXPECT_THAT(reports, ElementsAre(S::Faulted));
}

// ---------------------------------------------------------------- the fetch

TEST_F(FirebaseStartupTest, FetchOutcomesReportOneStatusAndItsEvent) {
    struct Case {
        const char* name;
        FetchOutcome outcome;
        std::optional<TaskError> infoThrows;
        S reported;
        const char* eventTail;
        const char* logLine;
    };
    // Log texts contain times because the fixture fixes the clock at 12:00:00 on 1 May 2024. A
    // throttle of 60 seconds therefore reads "until 05/01/2024 12:01:00", and the last fetch time
    // is the fixed time itself.
    const Case cases[] = {
        {"success", FetchOutcome::Success(), {}, S::Success, "success",
         "[Firebase] DoFetchRemoteData Remote data loaded and ready (last fetch time 05/01/2024 12:00:00)."},
        {"throttled", FetchOutcome::Throttled(60), {}, S::TimeOut, "timeout",
         "[Firebase] DoFetchRemoteData LastFetchStatus.Failure: Throttled -> until 05/01/2024 12:01:00"},
        {"error", FetchOutcome::Failure(FetchFailureReason::Error), {}, S::UnkownError, "unkownerror",
         "[Firebase] DoFetchRemoteData LastFetchStatus.Failure:  Error -> Unknown reason"},
        {"invalid", FetchOutcome::Failure(FetchFailureReason::Invalid), {}, S::UnAvailable, "unavailable",
         "[Firebase] DoFetchRemoteData LastFetchStatus.Failure: Invalid"},
        {"pending", FetchOutcome::Pending(), {}, S::Pending, "pending",
         "[Firebase] DoFetchRemoteData Latest Fetch call still pending."},
        {"other", FetchOutcome::Other("Strange"), {}, S::UnAvailable, "unavailable",
         "[Firebase] DoFetchRemoteData Unkown Strange"},
        {"info throws the service's error", FetchOutcome::Success(), TaskError::Service(9, "Io", "read failed"),
         S::UnkownError, "unkownerror", "[Firebase] DoFetchRemoteData FirebaseException: read failed"},
        {"info throws another error", FetchOutcome::Success(), TaskError::Other("bad"), S::UnkownError, "unkownerror",
         "[Firebase] DoFetchRemoteData Exception: bad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        SetUp();
        log.Clear();
        reports.clear();
        sim.server.values = {{"fps_timePlayToShowAd", "30"}};
        // The answer takes 0.2 s, about 12 frames, well inside the fetch's own 2.5 s time-out, so
        // a TimeOut status in this table comes from the throttled outcome and not from waiting.
        sim.server.fetch = {c.outcome, Timing::AfterSeconds(0.2)};
        StartUp();
        // Scripted after start-up, so that only the fetch can meet the error. The fetch itself
        // succeeds in those rows; reading its result is what fails, and the values must then stay
        // unapplied.
        sim.script.infoThrows = c.infoThrows;
        FramesUntilDone(Fetch());
        EXPECT_THAT(reports, ElementsAre(c.reported));
        EXPECT_EQ(FirebaseManager::RemoteStatus(), c.reported);
        EXPECT_EQ(sim.eventNames(), Prefixed({"checking", "fetching", c.eventTail}));
        EXPECT_TRUE(log.Contains(c.logLine)) << c.logLine;
        bool applied = c.reported == S::Success;
        EXPECT_EQ(sim.activeValues().size(), applied ? 1u : 0u);
        // Three numbers tell the sources apart: 30 comes from the server, 15 is the default
        // StartUp registers, and -1 would mean that the key is not known at all.
        EXPECT_EQ(FirebaseManager::RemoteGetValueInt("fps_timePlayToShowAd", -1), applied ? 30 : 15);
        // The values line lists every key with its text.
        EXPECT_EQ(log.Contains("[Firebase] DoFetchRemoteData\nfps_timePlayToShowAd: 30"), applied);
    }
}

TEST_F(FirebaseStartupTest, OfflineFetchReportsNoInternetWithoutAServerCall) {
    StartUp();
    Network::SetReachability(NetworkReachability::NotReachable);
    FramesUntilDone(Fetch());
    EXPECT_THAT(reports, ElementsAre(S::NoInternet));
    // The network is checked between the "checking" and "fetching" events, so an offline fetch
    // leaves neither a server call nor a "fetching" event.
    EXPECT_EQ(sim.serverFetchCount(), 0);
    EXPECT_EQ(sim.eventNames(), Prefixed({"checking", "nointernet"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Firebase] DoFetchRemoteData NoInternet"));
}

TEST_F(FirebaseStartupTest, AFetchThatOutlivesItsTimeOutReportsTimeOutAndItsLateSuccessChangesNothing) {
    sim.server.values = {{"fps_timePlayToShowAd", "30"}};
    // The answer is due after 4 s, or 240 frames, while the fetch gives up after 150. The 120
    // frames stepped later take the clock to about 270, so the answer does arrive within the test.
    sim.server.nextFetch = {{FetchOutcome::Success(), Timing::AfterSeconds(4)}};
    StartUp();
    auto run = Fetch();
    int frames = FramesUntilDone(run);
    EXPECT_NEAR(frames, 150, 1);
    EXPECT_THAT(reports, ElementsAre(S::TimeOut));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Firebase] DoFetchRemoteData TimeOut 2.5"));
    EXPECT_EQ(sim.eventNames(), Prefixed({"checking", "fetching", "timeout"}));

    Frames(120);  // the answer arrives at 4 s
    EXPECT_THAT(reports, ElementsAre(S::TimeOut)) << "the caller has had its one status";
    EXPECT_EQ(FirebaseManager::RemoteStatus(), S::TimeOut);
    // The late answer sends the standing status as an event once more, which gives the second
    // "timeout". It neither calls the caller back nor activates the values, so the default of 15
    // is still read.
    EXPECT_EQ(sim.eventNames(), Prefixed({"checking", "fetching", "timeout", "timeout"}));
    EXPECT_EQ(sim.callLog().count("activate"), 0);
    EXPECT_EQ(FirebaseManager::RemoteGetValueInt("fps_timePlayToShowAd", -1), 15);
}

TEST_F(FirebaseStartupTest, FetchWaitsForRegisteredDefaultsAndUsesItsCache) {
    // Without a run that registered defaults, the fetch waits its whole time-out first.
    auto run = Fetch();
    // The wait for defaults lasts 2.5 s, 150 frames: none of the first 140 may bring a server
    // call, and by frame 160 the fetch has gone ahead without them.
    Frames(140);
    EXPECT_EQ(sim.serverFetchCount(), 0);
    Frames(20);
    EXPECT_EQ(sim.serverFetchCount(), 1);
    FramesUntilDone(run);
    EXPECT_THAT(reports, ElementsAre(S::Success));

    // A second fetch within the cache time makes no server call.
    reports.clear();
    FramesUntilDone(Fetch());
    EXPECT_THAT(reports, ElementsAre(S::Success));
    EXPECT_EQ(sim.serverFetchCount(), 1);
}

TEST_F(FirebaseStartupTest, ASecondStartUpDuringTheFetchEndsItWithoutAStatus) {
    StartUp();
    sim.server.fetch = {FetchOutcome::Success(), Timing::AfterSeconds(1)};
    auto fetch = Fetch();
    Frames(5);
    ASSERT_EQ(FirebaseManager::RemoteStatus(), S::Fetching);
    // The new run takes over the remote status while the fetch is waiting for its answer. The
    // fetch then ends without calling back, and its answer after 1 s must not overwrite the
    // Completed that the new registration sets.
    Run(FirebaseManager::DoCheckStatus(RemoteDefaults{{"x", RemoteDefault(1)}}, 2.5f));
    FramesUntilDone(fetch);
    Frames(120);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(FirebaseManager::RemoteStatus(), S::Completed);
}

// ---------------------------------------------------------------- typed reads

TEST_F(FirebaseStartupTest, TypedReadsGiveTheDefaultForUnknownKeysAndBadValues) {
    // The values probe the edges of parsing. Sixty nines exceed the range of a float, and
    // 4294967311 is 2^32 + 15, which would pass for 15 if it were cut to 32 bits.
    sim.server.values = {{"f_ok", "2.5"},     {"f_neg", "-1"},   {"f_exp", "1e3"},   {"f_blank", " 3"},
                         {"f_comma", "1,5"},  {"f_empty", ""},   {"f_nan", "NaN"},   {"f_two", "1.2.3"},
                         {"f_huge", std::string(60, '9')},       {"i_ok", "15"},     {"i_neg", "-15"},
                         {"i_real", "3.5"},   {"i_big", "4294967311"},               {"b_yes", "yes"},
                         {"b_bad", "maybe"},  {"s", "text"}};
    StartUp({{"registered", RemoteDefault(-5)}, {"f_ok", RemoteDefault(1.0f)}});
    EXPECT_EQ(FirebaseManager::RemoteGetValueInt("registered", 0), -5) << "a default reads before any fetch";
    // The same key is read again after the fetch: 1.0 is the registered default, 2.5 the server's
    // text, so the two reads show the change of source.
    EXPECT_FLOAT_EQ(FirebaseManager::RemoteGetValueFloat("f_ok", 9), 1.0f);
    FramesUntilDone(Fetch());
    ASSERT_THAT(reports, ElementsAre(S::Success));

    struct FloatCase {
        const char* key;
        float expected;
    };
    // The fallback 7 equals none of the listed numbers, so a 7 means the text was refused. The
    // float reader takes no sign, exponent, blank or comma, and even "-1" gives the fallback.
    for (auto c : {FloatCase{"f_ok", 2.5f}, FloatCase{"f_neg", 7}, FloatCase{"f_exp", 7}, FloatCase{"f_blank", 7},
                   FloatCase{"f_comma", 7}, FloatCase{"f_empty", 7}, FloatCase{"f_nan", 7}, FloatCase{"f_two", 7},
                   FloatCase{"f_huge", 7}, FloatCase{"unknown", 7}})
        EXPECT_FLOAT_EQ(FirebaseManager::RemoteGetValueFloat(c.key, 7), c.expected) << c.key;

    struct IntCase {
        const char* key;
        int expected;
    };
    // Unlike the float reader, this one accepts a minus sign. "registered" is not among the
    // server's values, so its default of -5 still counts after the fetch, ahead of the caller's 4.
    for (auto c : {IntCase{"i_ok", 15}, IntCase{"i_neg", -15}, IntCase{"i_real", 4}, IntCase{"i_big", 4},
                   IntCase{"unknown", 4}, IntCase{"registered", -5}})
        EXPECT_EQ(FirebaseManager::RemoteGetValueInt(c.key, 4), c.expected) << c.key;

    EXPECT_TRUE(FirebaseManager::RemoteGetValueBoolean("b_yes"));
    // No fallback can be passed for a boolean, so a text that is no truth value reads as false.
    EXPECT_FALSE(FirebaseManager::RemoteGetValueBoolean("b_bad"));
    EXPECT_EQ(FirebaseManager::RemoteGetValueString("s"), "text");
    EXPECT_EQ(FirebaseManager::RemoteGetValueString("unknown"), "");
    EXPECT_EQ(FirebaseManager::RemoteGetValueArray("s"), (std::vector<uint8_t>{'t', 'e', 'x', 't'}));
    EXPECT_EQ(FirebaseManager::RemoteGetValueArray("unknown"), std::nullopt);

    log.Clear();
    // Both reads give the caller's default, but only a value that is present and cannot be parsed
    // is worth a warning; an unknown key stays silent.
    FirebaseManager::RemoteGetValueInt("unknown", 1);
    EXPECT_TRUE(log.Entries().empty()) << "an unknown key is no fault";
    FirebaseManager::RemoteGetValueInt("i_real", 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Firebase] RemoteGetValueInt i_real"));
}

// ---------------------------------------------------------------- configuration and status line

TEST_F(FirebaseStartupTest, DefaultsComeFromTheConfiguration) {
    GameConfig config;
    auto splash = FirebaseManager::SplashRemoteDefaults(config);
    std::map<std::string, std::string> texts;
    // The defaults have different types, so they are compared by their text. The std::map also
    // sorts them by key, which ElementsAre relies on, as it checks the order.
    for (auto& [k, v] : splash) texts[k] = v.text();
    EXPECT_THAT(texts, ElementsAre(Pair("buildVersion", "999999999"), Pair("fps_timePlayToShowAd", "15"),
                                   Pair("fps_timePlayToShowAdReduce", "-5"), Pair("fps_timePlayToShowOpenAd", "5"),
                                   Pair("fps_timeToWaitOpenAd", "3.5"), Pair("fps_timeToWaitOpenInter", "4.5")));
    auto boot = FirebaseManager::BootRemoteDefaults(config);
    EXPECT_EQ(boot.size(), 2u);
    EXPECT_EQ(boot.at("fps_timeToWaitOpenAd").text(), "3.5");
}

TEST_F(FirebaseStartupTest, StatusLineNamesEveryStatusAndTheConfiguration) {
    StartUp();
    log.Clear();
    FirebaseManager::LogStatus();
    // The whole block is matched as one text, so the order of the four statuses counts, as does
    // the configuration's JSON directly after them.
    std::string expected = std::string("------------------\nFirebase Status: Available\nAnalytic Status: Initialized") +
                           "\nRemote Status: Completed\nMessage Status: Completed\n" +
                           ToJsonText(*DataManager::GameConfig());
    EXPECT_TRUE(log.Contains(LogLevel::Info, expected));
}
