/*
 * Pins the building blocks under the simulated services: the event queue with its latencies, tasks
 * and their continuations, signals, and the bounded records. Most tests work on objects of their
 * own, so what they see comes from the calls they make; the last one also writes to the shared
 * analytics and attribution services. Frames moves the engine's clock, and a queue made in a test
 * must then be pumped by hand.
 */
#include "tests/engine/SdkTest.h"

using ::testing::ElementsAre;
using sdk::EventQueue;
using sdk::Task;
using sdk::TaskError;
using sdk::Timing;

namespace {
class SdkCoreTest : public SdkTest {};
}  // namespace

TEST_F(SdkCoreTest, EventsWaitTheirLatencyAndNeverRunInsideTheCall) {
    EventQueue q;
    std::vector<std::string> got;
    q.push(Timing::AfterSeconds(0.1), [&] { got.push_back("0.1s"); });
    q.push(Timing::AfterFrames(3), [&] { got.push_back("3f"); });
    q.push(Timing::Immediate(), [&] { got.push_back("now"); });
    // Never is not queued at all: push returns 0 in place of an id, and pending() can reach 0
    // below.
    EXPECT_EQ(q.push(Timing::Never(), [&] { got.push_back("never"); }), 0u);
    EXPECT_TRUE(got.empty());
    for (int frame = 1; frame <= 10; ++frame) {
        Frames(1);  // the clock moves; this queue is pumped by hand
        q.pump();
        // Marks the end of a frame, so an entry left of "|n" ran in the pump of frame n.
        got.push_back("|" + std::to_string(frame));
    }
    // 0.1 s is due at the 6th frame of 1/60 s.
    EXPECT_THAT(got, ElementsAre("now", "|1", "|2", "3f", "|3", "|4", "|5", "0.1s", "|6", "|7", "|8", "|9", "|10"));
    EXPECT_EQ(q.pending(), 0);
}

TEST_F(SdkCoreTest, DeliverNextIgnoresLatencyAndCancelledOwnersStaySilent) {
    EventQueue q;
    std::vector<int> got;
    // The last argument is the owner, by which cancelOwner drops events.
    q.push(Timing::AfterSeconds(60), [&] { got.push_back(1); }, 7);
    q.push(Timing::AfterSeconds(60), [&] { got.push_back(2); }, 8);
    q.push(Timing::AfterFrames(1), [&] {
        got.push_back(3);
        q.cancelOwner(8);  // an event that drops another one queued for the same pump
    });
    // Takes events in the order they were pushed, not by due time: event 3 is due much sooner, yet
    // event 1 comes first.
    EXPECT_TRUE(q.deliverNext());
    EXPECT_THAT(got, ElementsAre(1));
    // This first pump satisfies AfterFrames(1) although no frame was stepped. Event 3 runs and
    // removes event 2, which leaves the queue empty for the two checks below.
    q.pump();
    EXPECT_THAT(got, ElementsAre(1, 3));
    EXPECT_FALSE(q.deliverNext());
    EXPECT_EQ(q.deliverAll(), 0);
}

TEST_F(SdkCoreTest, TaskEndsOnceAndEachContinuationRunsOnce) {
    auto t = Task<int>::Make();
    int inlineRuns = 0, mainRuns = 0, late = 0;
    t.continueWith([&](const Task<int>& done) {
        ++inlineRuns;
        EXPECT_EQ(done.result(), 4);
    });
    t.continueWithOnMainThread([&](const Task<int>&) { ++mainRuns; });
    // The first ending wins. It runs the inline continuation before returning true; the later
    // complete and fault return false and leave the result at 4.
    EXPECT_TRUE(t.complete(4));
    EXPECT_FALSE(t.complete(5));
    EXPECT_FALSE(t.fault({TaskError::Other("late")}));
    EXPECT_EQ(inlineRuns, 1);
    EXPECT_EQ(mainRuns, 0);  // waits for the pump
    t.continueWith([&](const Task<int>&) { ++late; });  // attached after the end: runs at once
    EXPECT_EQ(late, 1);
    Frames(1);
    EXPECT_EQ(mainRuns, 1);
    EXPECT_EQ(t.result(), 4);
    EXPECT_TRUE(t.isCompleted() && t.isCompletedSuccessfully() && !t.isFaulted());
}

TEST_F(SdkCoreTest, FaultedTaskKeepsItsErrorsAndThrowsTheServiceError) {
    auto t = Task<void>::Make();
    // With several errors, result() throws the first, while errors() keeps both.
    t.fault({TaskError::Service(3, "Internal", "boom"), TaskError::Other("x")});
    EXPECT_TRUE(t.isCompleted());
    EXPECT_TRUE(t.isFaulted());
    EXPECT_EQ(t.errors().size(), 2u);
    try {
        t.result();
        FAIL() << "a faulted task has no result";
    } catch (const sdk::ServiceException& e) {
        EXPECT_EQ(e.codeName(), "Internal");
        EXPECT_STREQ(e.what(), "boom");
    }
    // A default-built Task has no state behind it, unlike one from Make(), which is valid and
    // pending.
    EXPECT_FALSE(Task<void>().valid());
}

TEST_F(SdkCoreTest, DisconnectedHandlerIsNeverCalledAndAThrowingOneDoesNotStopTheRest) {
    sdk::Signal<int> s;
    std::vector<int> got;
    // Of the three connections this one alone is kept, for disconnect(). The others are dropped at
    // once and their handlers stay connected, so letting go of the returned handle does not
    // disconnect.
    auto a = s.connect([&](int v) { got.push_back(v); });
    s.connect([](int) { throw std::runtime_error("handler broke"); });
    s.connect([&](int v) { got.push_back(v * 10); });
    s.emit("test", 1);
    a.disconnect();
    s.emit("test", 2);
    // The first emit gives 1, the throw, then 10; the second gives the throw and 20. The throwing
    // handler stays connected and is part of the count of 2.
    EXPECT_THAT(got, ElementsAre(1, 10, 20));
    EXPECT_EQ(s.count(), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "handler broke"));
}

// Hours of play must not grow the services' records: each keeps the newest within the window, which a
// test may widen, and a reset narrows again.
TEST_F(SdkCoreTest, RecordsKeepOnlyTheNewestWindowAndAResetRestoresTheDefault) {
    auto& analytics = sdk::SimAnalyticsService::Instance();
    auto& attribution = sdk::SimAttributionSdk::Instance();
    // Hides the fixture's log inside this test: here log is the call log under test.
    sdk::CallLog log;
    // The window is one shared setting, which bounds the local log and both services alike.
    sdk::SetRecordWindow(3);
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        log.add("call", {n});
        analytics.logEvent("e" + n);
        analytics.setUserProperty("p", n);
        attribution.sendEvent("a" + n, {});
        attribution.updateServerUninstallToken("t" + n);
    }
    EXPECT_THAT(log.texts(), ElementsAre("call(7)", "call(8)", "call(9)"));
    EXPECT_THAT(analytics.eventNames(), ElementsAre("e7", "e8", "e9"));
    EXPECT_EQ(analytics.userProperties().size(), 3u);
    EXPECT_EQ(analytics.userProperties().back().value, "9");
    EXPECT_THAT(attribution.eventNames(), ElementsAre("a7", "a8", "a9"));
    EXPECT_THAT(attribution.uninstallTokens(), ElementsAre("t7", "t8", "t9"));
    // Each pass makes two calls on the service, so its last three are the token of pass 8 and the
    // event and token of pass 9, with one sendEvent among them.
    EXPECT_EQ(attribution.callLog().count("sendEvent"), 1) << "the service's own call log is bounded too";

    // The 3 old entries and 50 new ones stay under 100, so nothing is dropped.
    sdk::SetRecordWindow(100);
    for (int i = 0; i < 50; ++i) log.add("more");
    EXPECT_EQ(log.count("more"), 50);
    Engine::Reset();
    EXPECT_EQ(sdk::RecordWindow(), sdk::kDefaultRecordWindow);
}
