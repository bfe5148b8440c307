/*
 * Checks the queue that carries work from other threads to the main thread: Enqueue stores actions
 * or routines, and the dispatcher runs them during a frame. The dispatcher is made on demand from
 * a registered template, but only on the main thread, so tests with workers call IsExist before
 * starting them. Frames(n) steps the engine, which makes it visible in which frame something ran.
 * The last two tests cover the coroutine helpers and use a dispatcher merely as a component to
 * start routines on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <thread>

#include "engine/storage/Resources.h"
#include "framework/CoroutineUtils.h"
#include "framework/MainThreadDispatcher.h"
#include "tests/support/EngineTest.h"

namespace {
class DispatcherTest : public EngineTest {
protected:
    // Called by the tests that need it and not from a SetUp, because one test checks what happens
    // without a template.
    void RegisterTemplate() {
        Resources::RegisterTemplate(MainThreadDispatcher::kTemplatePath,
                                    [](GameObject& g) { g.AddComponent<MainThreadDispatcher>(); });
    }
};
}  // namespace

TEST_F(DispatcherTest, IsExistMakesTheDispatcherFromItsTemplateKeptAcrossLoads) {
    RegisterTemplate();
    // instance() only looks and may return null; IsExist() is the call that creates. Its second
    // call below finds the first dispatcher, so the count stays at one.
    EXPECT_EQ(MainThreadDispatcher::instance(), nullptr);
    EXPECT_TRUE(MainThreadDispatcher::IsExist());
    MainThreadDispatcher* d = MainThreadDispatcher::instance();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->gameObject()->scene()->name(), "DontDestroyOnLoad");
    EXPECT_TRUE(MainThreadDispatcher::IsExist());
    EXPECT_EQ(Object::FindObjectsOfType<MainThreadDispatcher>().size(), 1u);
}

TEST_F(DispatcherTest, EnqueueWithoutDispatcherOrTemplateThrowsAndIsExistLogs) {
    // Without a template IsExist answers false and logs, while Enqueue throws: work that can't be
    // queued isn't dropped silently.
    EXPECT_FALSE(MainThreadDispatcher::IsExist());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[MainThreadDispatcher] IsExist"));
    try {
        MainThreadDispatcher::Enqueue([] {});
        // Reached only when nothing was thrown, since the catch block alone would let that case
        // pass.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), MainThreadDispatcher::kMissingMessage);
    }
}

TEST_F(DispatcherTest, ActionsFromAnotherThreadRunNextFrameInOrderAndAThrowingOneStopsNothing) {
    RegisterTemplate();
    // Has to happen here on the main thread, as the worker can't create the dispatcher.
    ASSERT_TRUE(MainThreadDispatcher::IsExist());
    std::vector<int> ran;
    std::thread worker([&] {
        MainThreadDispatcher::Enqueue([&] { ran.push_back(1); });
        MainThreadDispatcher::Enqueue([] { throw std::runtime_error("action failed"); });
        MainThreadDispatcher::Enqueue([&] { ran.push_back(3); });
    });
    // Joining first proves that the actions are queued and not run on the worker, and makes the
    // later reads of ran free of races.
    worker.join();
    EXPECT_TRUE(ran.empty());
    Frames(1);
    // The throwing action is logged and dropped, and the drain goes on to the third.
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "action failed"));
}

TEST_F(DispatcherTest, AnActionThatEnqueuesRunsTheNewOneInTheSameDrain) {
    RegisterTemplate();
    std::vector<std::string> ran;
    // No IsExist is needed here: on the main thread Enqueue makes the dispatcher itself.
    MainThreadDispatcher::Enqueue([&] {
        ran.push_back("outer");
        // Enqueues while the queue is being drained. A drain holding a non-recursive lock during
        // the action would deadlock here, and one working on a snapshot would leave inner for the
        // next frame.
        MainThreadDispatcher::Enqueue([&] { ran.push_back("inner"); });
    });
    Frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
    EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
}

TEST_F(DispatcherTest, QueuedRoutinesStartOnTheDispatcher) {
    RegisterTemplate();
    std::vector<int> steps;
    // The captures live in the lambda object, not in the coroutine's frame, so routine must stay
    // alive until its last step has run.
    auto routine = [&]() -> Routine {
        steps.push_back(1);
        co_await WaitForNextFrame{};
        steps.push_back(2);
    };
    MainThreadDispatcher::Enqueue(routine());
    // The first frame starts the routine and runs it up to its wait; the second resumes it.
    Frames(1);
    EXPECT_EQ(steps, std::vector<int>{1});
    Frames(1);
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
}

TEST_F(DispatcherTest, OtherThreadsNeverCreateTheDispatcher) {
    RegisterTemplate();
    bool threw = false;
    std::thread worker([&] {
        // The catch must be inside the thread function, because an exception leaving it would end
        // the whole process. The plain bool is enough, as it is read only after the join.
        try {
            MainThreadDispatcher::Enqueue([] {});
        } catch (const std::runtime_error&) {
            threw = true;
        }
    });
    worker.join();
    EXPECT_TRUE(threw);
    EXPECT_TRUE(Object::FindObjectsOfType<MainThreadDispatcher>().empty());
}

TEST_F(DispatcherTest, ASecondDispatcherStaysAndItsDestructionKeepsTheFirst) {
    RegisterTemplate();
    ASSERT_TRUE(MainThreadDispatcher::IsExist());
    MainThreadDispatcher* first = MainThreadDispatcher::instance();
    auto* second = GameObject::Create("Second")->AddComponent<MainThreadDispatcher>();
    EXPECT_EQ(MainThreadDispatcher::instance(), first);
    // The second dispatcher never became the instance, so its destruction must not clear the
    // pointer to the first. Only destroying the first does that.
    Object::DestroyImmediate(second->gameObject());
    EXPECT_EQ(MainThreadDispatcher::instance(), first);
    Object::DestroyImmediate(first->gameObject());
    EXPECT_EQ(MainThreadDispatcher::instance(), nullptr);
}

TEST_F(DispatcherTest, EightThreadsUnderLoadRunEveryActionOnceInOrderPerThread) {
    RegisterTemplate();
    ASSERT_TRUE(MainThreadDispatcher::IsExist());
    constexpr int kThreads = 8;
    constexpr int kPerThread = 5000;
    std::vector<std::vector<int>> seen(kThreads);  // touched on the main thread only
    std::atomic<int> done{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            // t and i are copied because the action runs later, when both loop variables have
            // moved on. Only seen is taken by reference, and it outlives the queue's use of it.
            for (int i = 0; i < kPerThread; ++i) MainThreadDispatcher::Enqueue([&seen, t, i] { seen[t].push_back(i); });
            done.fetch_add(1);
        });
    }
    // Frames run while the workers enqueue.
    int frames = 0;
    // The cap keeps the loop from running forever if a worker never finishes.
    while (done.load() < kThreads && frames < 100000) {
        Frames(1);
        ++frames;
    }
    for (auto& w : workers) w.join();
    // A worker may have queued its last actions after the final drain of the loop, so one more
    // frame is needed once the workers have joined.
    Frames(1);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread)) << "thread " << t;
        // Value equal to index, together with the exact size, rules out loss, doubles and
        // reordering within a thread. Nothing is claimed about the order between threads.
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
    EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
}

TEST_F(DispatcherTest, TryEndsQuietlyAfterAFailedRoutine) {
    auto* host = GameObject::Create("Host")->AddComponent<MainThreadDispatcher>();
    bool after = false;
    bool done = false;
    auto failing = []() -> Routine {
        co_await WaitForNextFrame{};
        throw std::runtime_error("step failed");
    };
    auto wrapper = [&]() -> Routine {
        // Try logs the inner error and ends normally, so the wrapper goes on to its next line.
        co_await CoroutineUtils::Try(failing());
        after = true;
    };
    auto quiet = []() -> Routine { co_await WaitForNextFrame{}; };
    host->StartCoroutine(wrapper());
    // done becomes true only if the callback runs and is given no error.
    CoroutineUtils::StartThrowingCoroutine(host, quiet(), [&](std::exception_ptr e) { done = !e; });
    Frames(3);
    EXPECT_TRUE(after);
    EXPECT_TRUE(done);
    EXPECT_TRUE(log.Contains("step failed"));
}

// The throwing helper hands on the error that ended its routine, whether the first step or a later one
// threw; a routine that ends normally gives none.
TEST_F(DispatcherTest, ThrowingCoroutinePassesTheRoutinesErrorToItsCallback) {
    auto* host = GameObject::Create("Host")->AddComponent<MainThreadDispatcher>();
    auto failNow = []() -> Routine {
        throw std::runtime_error("first step failed");
        // Never reached, but it makes the lambda a coroutine. Without it the throw would happen at
        // the call failNow() itself, before the helper gets a routine.
        co_return;
    };
    auto failLater = []() -> Routine {
        co_await WaitForNextFrame{};
        throw std::runtime_error("second step failed");
    };
    auto quiet = []() -> Routine { co_await WaitForNextFrame{}; };
    std::map<std::string, std::string> got;
    auto into = [&got](std::string name) {
        return [&got, name](std::exception_ptr e) {
            std::string& what = got[name];
            // Set before the error is looked at, so a missing key in the final comparison means
            // that the callback never ran.
            what = "no error";
            if (!e) return;
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                what = x.what();
            }
        };
    };
    CoroutineUtils::StartThrowingCoroutine(host, failNow(), into("now"));
    CoroutineUtils::StartThrowingCoroutine(host, failLater(), into("later"));
    CoroutineUtils::StartThrowingCoroutine(host, quiet(), into("quiet"));
    Frames(3);
    EXPECT_EQ(got, (std::map<std::string, std::string>{
                       {"now", "first step failed"}, {"later", "second step failed"}, {"quiet", "no error"}}));
}
