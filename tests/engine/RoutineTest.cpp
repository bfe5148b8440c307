/*
 * Runs coroutines on a component and checks when each kind of wait resumes, how routines nest and
 * stop, and where their errors go. StartCoroutine runs a routine up to its first wait; after that
 * it moves on only as Frames steps the engine, at 60 frames a second. Routines report through
 * strings or through counters and flags passed by pointer. The routine lambdas capture nothing and
 * take all they need as parameters, because a temporary lambda is gone by the time its routine
 * resumes.
 */
#include <gmock/gmock.h>

#include "tests/support/EngineTest.h"

using ::testing::ElementsAre;

namespace {
class Runner : public MonoBehaviour {
public:
    std::vector<std::string> steps;
};

class RoutineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = GameObject::Create("runner");
        runner = go->AddComponent<Runner>();
    }
    // Raw pointers that hold only while the object lives; the last test destroys it and must not
    // use them afterwards.
    GameObject* go = nullptr;
    Runner* runner = nullptr;
};

Routine Steps(Runner* r) {
    r->steps.push_back("first");
    co_await WaitForNextFrame();
    r->steps.push_back("frame");
    co_await WaitForSeconds(0.5f);
    r->steps.push_back("seconds");
    co_await WaitForEndOfFrame();
    r->steps.push_back("eof");
}
}  // namespace

TEST_F(RoutineTest, FirstStepRunsInsideStartAndWaitsResumeInOrder) {
    runner->StartCoroutine(Steps(runner));
    EXPECT_THAT(runner->steps, ElementsAre("first"));
    Frames(1);
    EXPECT_THAT(runner->steps, ElementsAre("first", "frame"));
    // The half second is counted from the frame that resumed the routine, so frame 29 is still
    // short of it.
    Frames(29);  // 0.483 s
    EXPECT_EQ(runner->steps.size(), 2u);
    Frames(1);
    // Frame 30 completes the 0.5 s. The end-of-frame wait that follows finishes within that same
    // frame, so two steps appear at once.
    EXPECT_THAT(runner->steps, ElementsAre("first", "frame", "seconds", "eof"));
}

TEST_F(RoutineTest, GameTimeWaitStandsStillAtTimeScaleZeroRealtimeWaitDoesNot) {
    bool game = false, real = false;
    runner->StartCoroutine([](bool* flag) -> Routine {
        co_await WaitForSeconds(0.1f);
        *flag = true;
    }(&game));
    runner->StartCoroutine([](bool* flag) -> Routine {
        co_await WaitForSecondsRealtime(0.1f);
        *flag = true;
    }(&real));
    Time::setTimeScale(0);
    // Twelve frames are 0.2 s, twice the wait, so the game-time routine is held back by the time
    // scale and not by too few frames.
    Frames(12);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    Time::setTimeScale(1);
    // No game time has passed yet, so the whole 0.1 s remains: six frames, with one to spare.
    Frames(7);
    EXPECT_TRUE(game);
}

TEST_F(RoutineTest, ConditionsNestedRoutinesAndAsyncOperations) {
    // The gate opens the waits in turn: 0 holds WaitUntil, 1 passes it but holds WaitWhile, and 2
    // passes both.
    int gate = 0;
    std::vector<std::string>& s = runner->steps;
    auto inner = [](Runner* r) -> Routine {
        r->steps.push_back("inner-start");
        co_await WaitForNextFrame();
        co_await WaitForNextFrame();
        r->steps.push_back("inner-end");
    };
    runner->StartCoroutine([](Runner* r, int* g, decltype(inner) in) -> Routine {
        co_await WaitUntil([g] { return *g == 1; });
        r->steps.push_back("until");
        co_await WaitWhile([g] { return *g == 1; });
        r->steps.push_back("while");
        co_await in(r);
        r->steps.push_back("after-inner");
    }(runner, &gate, inner));
    Frames(3);
    EXPECT_TRUE(s.empty());
    gate = 1;
    Frames(1);
    EXPECT_THAT(s, ElementsAre("until"));
    gate = 2;
    Frames(1);
    // The nested routine runs its first step in the same frame in which it is awaited.
    EXPECT_THAT(s, ElementsAre("until", "while", "inner-start"));
    // Two frames cover the inner waits; the third leaves room for the outer routine to resume.
    Frames(3);
    EXPECT_THAT(s, ElementsAre("until", "while", "inner-start", "inner-end", "after-inner"));
}

TEST_F(RoutineTest, RoutinesDieWithDeactivationAndStop) {
    int ticks = 0;
    auto loop = [](int* t) -> Routine {
        while (true) {
            ++*t;
            co_await WaitForNextFrame();
        }
    };
    runner->StartCoroutine(loop(&ticks));
    Coroutine second = runner->StartCoroutine(loop(&ticks));
    Frames(1);
    // Each of the two routines ticks once on starting and once in the frame: 2 + 2 = 4. With the
    // second stopped, the next frame adds only 1.
    EXPECT_EQ(ticks, 4);
    runner->StopCoroutine(second);
    Frames(1);
    EXPECT_EQ(ticks, 5);
    // Deactivating ends the routine for good; activating again does not bring it back, so the
    // count stays at 5.
    go->SetActive(false);
    go->SetActive(true);
    Frames(3);
    EXPECT_EQ(ticks, 5);
    // Starting on an inactive object is refused with a warning.
    go->SetActive(false);
    EXPECT_FALSE(runner->StartCoroutine(loop(&ticks)).running());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));
}

TEST_F(RoutineTest, ExceptionEndsOnlyItsRoutine) {
    int other = 0;
    runner->StartCoroutine([]() -> Routine {
        co_await WaitForNextFrame();
        throw std::runtime_error("step failed");
    }());
    // Started after the failing routine, this one must still get its turn in the frame where the
    // other throws, and in those after it.
    runner->StartCoroutine([](int* o) -> Routine {
        for (int i = 0; i < 3; ++i) {
            co_await WaitForNextFrame();
            ++*o;
        }
    }(&other));
    Frames(4);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "step failed"));
    EXPECT_EQ(other, 3);
}

// A waiter gets the error that ended the routine it waited on: thrown in the first step (over at once),
// after a wait, or not at all; a stopped routine ends with none.
TEST_F(RoutineTest, AWaiterReceivesTheErrorOfTheRoutineItWaitedOn) {
    auto failNow = []() -> Routine {
        throw std::runtime_error("at once");
        // Never reached, but it makes the lambda a coroutine. Without it the call itself would
        // throw, before there was a routine to wait on.
        co_return;
    };
    auto failLater = []() -> Routine {
        co_await WaitForNextFrame();
        throw std::runtime_error("later");
    };
    auto fine = []() -> Routine { co_await WaitForNextFrame(); };
    auto forever = []() -> Routine {
        while (true) co_await WaitForNextFrame();
    };
    std::vector<std::string> seen;
    auto record = [&seen](std::exception_ptr e) {
        // A null pointer means the routine ended without an error. It must be checked first, since
        // rethrowing null is not allowed.
        if (!e) return seen.push_back("none");
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            seen.push_back(x.what());
        }
    };
    Coroutine endless = runner->StartCoroutine(forever());
    // The first three are started by the waiter itself; the last is a handle to a routine that is
    // already running.
    runner->StartCoroutine([](auto a, auto b, auto c, Coroutine d, auto rec) -> Routine {
        rec(co_await a());
        rec(co_await b());
        rec(co_await c());
        rec(co_await d);
    }(failNow, failLater, fine, endless, record));
    Frames(3);
    // The endless routine never finishes by itself, so stopping it is what releases the waiter,
    // with no error.
    runner->StopCoroutine(endless);
    Frames(2);
    EXPECT_THAT(seen, ElementsAre("at once", "later", "none", "none"));
    // Each error is still logged where it happened.
    EXPECT_TRUE(log.Contains("at once"));
    EXPECT_TRUE(log.Contains("later"));
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnerIsSafe) {
    runner->StartCoroutine([](GameObject* g) -> Routine {
        co_await WaitForNextFrame();
        // The owner goes while its routine is still in the middle of a step, and the routine then
        // reaches one more wait.
        Object::DestroyImmediate(g);
        co_await WaitForNextFrame();
    }(go));
    // The handle is made while the object is alive and turns false once it is destroyed, which the
    // raw pointer could not show.
    Handle<GameObject> h(go);
    Frames(3);
    EXPECT_FALSE(h);
}
