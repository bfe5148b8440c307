/*
 * Checks the state machine a fighter owns through two kinds of evidence: the enter and exit posts
 * on the event bus, and the step log that probe states write into one shared vector. The fixture
 * makes a fighter with two probes, A and B, bound to its machine and listens for both posts. Tests
 * then either call the machine directly or step the engine, so that the fighter drives whichever
 * state is current. The later tests use a timer state instead and read its progress from the
 * payloads of its update posts, which they have to listen for before stepping.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gameplay/fsm/MessageFSMUpdate.h"
#include "gameplay/fsm/TimerFiniteState.h"
#include "gameplay/fsm/UnitFinitState.h"
#include "tests/gameplay/FighterFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
class MachineTest : public FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        fighter = MakeFighter("hero");
        // Both probes append to the same vector, so the log also shows the order of calls between
        // A and B.
        a = std::make_shared<ProbeState>(fighter, &fighter->Machine(), "A", &steps);
        b = std::make_shared<ProbeState>(fighter, &fighter->Machine(), "B", &steps);
        Hear(EventID::OnFSMStateEnter);
        Hear(EventID::OnFSMStateExit);
    }
    // The bus's view: "+A" for an entry post, "-A" for an exit post.
    std::vector<std::string> BusLog() const {
        std::vector<std::string> out;
        for (const auto& p : posts) {
            // The payload must hold exactly a FiniteState*, since any_cast throws on another type.
            // A test that also records update posts therefore cannot use this log: their payload
            // is a MessageFSMUpdate. States that are not probes come out as "?".
            auto* s = dynamic_cast<ProbeState*>(std::any_cast<FiniteState*>(p.payload));
            out.push_back((p.id == EventID::OnFSMStateEnter ? "+" : "-") + (s ? s->label : "?"));
        }
        return out;
    }
    TestFighter* fighter = nullptr;
    std::shared_ptr<ProbeState> a, b;
};

// Gives the tests public readers for the timer's progress and its time-out flag, and inherits the
// constructors unchanged.
class TimedState : public TimerFiniteState {
public:
    using TimerFiniteState::TimerFiniteState;
    float Process() const { return process(); }
    bool TimedOut() const { return isTimeOut; }
};
}  // namespace

TEST_F(MachineTest, InitializeChangeAndClearAnnounceExactlyTheirEntriesAndExits) {
    struct Case {
        const char* name;
        std::function<void(FiniteStateMachine&)> run;
        std::vector<std::string> bus;
        const char* current;  // label of the current state, or nullptr
        std::string stateName;
    };
    const Case cases[] = {
        {"initialize enters without data", [&](auto& m) { m.Initialize(a); }, {"+A"}, "A", "ProbeState"},
        {"initialize over a state does not exit it",
         [&](auto& m) {
             m.Initialize(a);
             m.Initialize(b);
         },
         {"+A", "+B"}, "B", "ProbeState"},
        {"initialize with none changes nothing",
         [&](auto& m) {
             m.Initialize(a);
             m.Initialize(nullptr);
         },
         {"+A"}, "A", "ProbeState"},
        {"change exits then enters with the data",
         [&](auto& m) {
             m.Initialize(a);
             m.ChangeState(b, std::string("go"));
         },
         {"+A", "-A", "+B"}, "B", "ProbeState"},
        {"change to the current state exits and re-enters it",
         [&](auto& m) {
             m.Initialize(a);
             m.ChangeState(a);
         },
         {"+A", "-A", "+A"}, "A", "ProbeState"},
        {"change on an empty machine only enters", [&](auto& m) { m.ChangeState(b); }, {"+B"}, "B", "ProbeState"},
        {"clear exits nothing and keeps the name",
         [&](auto& m) {
             m.Initialize(a);
             m.Clear();
         },
         {"+A"}, nullptr, "ProbeState"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FiniteStateMachine& m = fighter->Machine();
        // Clear leaves currentStateName as it was, so the name is emptied by hand. Otherwise a
        // case could pass on the name left by the one before it.
        m.Clear();
        m.currentStateName.clear();
        posts.clear();
        steps.clear();
        c.run(m);
        EXPECT_EQ(BusLog(), c.bus);
        // After Clear the pointer is null and the cast simply yields null, so one line serves both
        // branches below.
        auto* cur = dynamic_cast<ProbeState*>(m.CurrentState().get());
        if (c.current) {
            ASSERT_NE(cur, nullptr);
            EXPECT_EQ(cur->label, c.current);
        } else {
            EXPECT_EQ(m.CurrentState(), nullptr);
        }
        EXPECT_EQ(m.currentStateName, c.stateName);
    }
    // The data reaches the entered state.
    steps.clear();
    // The last case left the machine empty, so no exit step comes before B's entry in the log.
    fighter->Machine().ChangeState(b, std::string("x"));
    EXPECT_THAT(steps, ElementsAre("B:Enter(x)"));
}

TEST_F(MachineTest, TheFighterDrivesTheStateCurrentAfterInputAndHandOverIsSafe) {
    FiniteStateMachine& m = fighter->Machine();
    // A hands over to B from its input step and keeps using itself afterwards; nothing else holds A.
    auto* aRaw = a.get();
    // The callbacks capture a raw pointer or the fixture, not A's shared pointer. A copy stored
    // inside A would keep A alive and hide the lifetime problem this test is after.
    a->OnDone = [&m, this] { m.ChangeState(b); };
    a->onInput = [aRaw] {
        aRaw->Done();
        aRaw->log->push_back(aRaw->label + ":after done");
    };
    m.Initialize(a);
    // Must follow Initialize: from here the machine holds the last lasting reference, so
    // ChangeState(b) gives A up while A's own input step is still running.
    a.reset();
    steps.clear();
    Frames(1);
    // The input step calls Done, which changes the state: A exits and B enters before control
    // returns to A for its last line. The update of the same frame then goes to B, not to A.
    EXPECT_THAT(steps, ElementsAre("A:Input", "A:Exit", "B:Enter", "A:after done", "B:Update"));
    // Every physics step reaches the current state; an empty machine does nothing.
    steps.clear();
    Engine::Step(0.05f);
    // Counting just the physics entries ignores the other steps B logs during this long frame.
    EXPECT_GE(std::count(steps.begin(), steps.end(), "B:Fixed"), 2);
    m.Clear();
    steps.clear();
    Frames(3);
    EXPECT_THAT(steps, IsEmpty());
}

TEST_F(MachineTest, DoneIsSafeToCallInEveryForm) {
    // Built without a callback: the shared no-op. Emptied by its owner: skipped.
    ProbeState s(fighter, &fighter->Machine(), "S", &steps);
    ASSERT_TRUE(static_cast<bool>(s.OnDone));
    s.Done();
    s.OnDone = nullptr;
    s.Done();
    int calls = 0;
    CharacterFinitState withDone(fighter, &fighter->Machine(), [&] { ++calls; });
    EXPECT_EQ(withDone.character(), fighter);
    EXPECT_EQ(withDone.source(), fighter->gameObject());
    EXPECT_EQ(withDone.finiteStateMachine, &fighter->Machine());
    UnitFinitState unitState(fighter, &fighter->Machine());
    // Called on the state directly, without the machine ever holding it: the posts come from the
    // state's own Enter and Exit.
    unitState.Enter({});
    unitState.Exit();
    EXPECT_THAT(BusLog(), ElementsAre("+?", "-?"));
}

TEST_F(MachineTest, ATimedStateReportsItsProgressAndFinishesOnceInTheFrameAfterItsTime) {
    constexpr float kDt = 0.25f;  // exact in binary, so the frame count is exact
    Hear(EventID::OnFSMStateUpdate);
    int done = 0;
    auto timed = std::make_shared<TimedState>(fighter, &fighter->Machine(), 2.0f);
    timed->OnDone = [&] { ++done; };
    fighter->Machine().Initialize(timed);
    // Eight frames of 0.25 s add up to exactly 2 s, the full duration.
    for (int i = 0; i < 8; ++i) Engine::Step(kDt);
    auto updates = PostsOf(EventID::OnFSMStateUpdate);
    ASSERT_EQ(updates.size(), 8u);
    for (size_t i = 0; i < updates.size(); ++i) {
        const auto& msg = std::any_cast<const MessageFSMUpdate&>(updates[i].payload);
        EXPECT_EQ(msg.state, timed.get());
        // The post goes out before the frame's time is added: the first one reports 0 and the
        // eighth 1.75, which gives a process of 0.875.
        EXPECT_FLOAT_EQ(msg.elapsed, kDt * static_cast<float>(i));
        EXPECT_FLOAT_EQ(msg.process, msg.elapsed / 2.0f);
        EXPECT_FLOAT_EQ(msg.total, 2.0f);
    }
    EXPECT_EQ(done, 0) << "the time crossed 2 s in the eighth frame, seen in the ninth";
    // The ninth update finds 2 s elapsed, so it calls OnDone and posts no further update; the
    // count below stays at 8.
    Engine::Step(kDt);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(timed->TimedOut());
    EXPECT_FLOAT_EQ(timed->Process(), 1.0f);
    // Inert afterwards, still current.
    Engine::StepFrames(5, kDt);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(PostsOf(EventID::OnFSMStateUpdate).size(), 8u);
    EXPECT_EQ(fighter->CurrentState(), timed);

    // Re-entered through the machine: from 0 again.
    posts.clear();
    // Entering must reset both the elapsed time and the time-out flag, or the state would stay
    // inert on its second run.
    fighter->Machine().ChangeState(timed);
    Engine::Step(kDt);
    updates = PostsOf(EventID::OnFSMStateUpdate);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_FLOAT_EQ(std::any_cast<const MessageFSMUpdate&>(updates[0].payload).elapsed, 0.0f);
    EXPECT_FALSE(timed->TimedOut());
}

TEST_F(MachineTest, TimedStateEdgeDurationsPauseAndMissingCallback) {
    Hear(EventID::OnFSMStateUpdate);
    struct Case {
        const char* name;
        float duration;
        float timeScale;
        bool withDone;
        int frames;
        int expectDone;
        // The time is checked before the post, so a duration of 0 or less gives no update at all,
        // while the paused case posts once in each of its 30 frames.
        int expectUpdates;
    };
    const Case cases[] = {
        {"duration 0 finishes in its first update", 0.0f, 1, true, 3, 1, 0},
        {"negative duration too", -1.0f, 1, true, 3, 1, 0},
        {"time scale 0 never advances", 2.0f, 0, true, 30, 0, 30},
        {"no callback times out silently", 0.0f, 1, false, 3, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        posts.clear();
        int done = 0;
        auto timed = std::make_shared<TimedState>(fighter, &fighter->Machine(), c.duration);
        if (c.withDone)
            timed->OnDone = [&] { ++done; };
        else
            timed->OnDone = nullptr;
        fighter->Machine().ChangeState(timed);
        Time::setTimeScale(c.timeScale);
        Frames(c.frames);
        // Restored before the checks, so that a scale of 0 does not carry over into the next case.
        Time::setTimeScale(1);
        EXPECT_EQ(done, c.expectDone);
        auto updates = PostsOf(EventID::OnFSMStateUpdate);
        EXPECT_EQ(static_cast<int>(updates.size()), c.expectUpdates);
        for (const auto& u : updates) {
            const auto& msg = std::any_cast<const MessageFSMUpdate&>(u.payload);
            EXPECT_EQ(msg.elapsed, 0.0f);
            EXPECT_EQ(msg.process, 0.0f);
        }
        EXPECT_EQ(fighter->CurrentState(), timed) << "a finished timed state stays current";
        EXPECT_EQ(timed->TimedOut(), c.duration <= 0);
    }
}

TEST_F(MachineTest, ADestroyedFighterLeavesNoStateRunning) {
    Hear(EventID::OnFSMStateUpdate);
    int done = 0;
    auto timed = std::make_shared<TimedState>(fighter, &fighter->Machine(), 0.5f);
    timed->OnDone = [&] { ++done; };
    fighter->Machine().Initialize(timed);
    Frames(3);
    size_t before = PostsOf(EventID::OnFSMStateUpdate).size();
    EXPECT_EQ(before, 3u);

    // Destroyed mid-state, while another holder still keeps the state.
    Object::Destroy(fighter->gameObject());
    // Sixty frames are about one second, well past the 0.5 s duration, so a timer still running
    // would have finished by now.
    Frames(60);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(PostsOf(EventID::OnFSMStateUpdate).size(), before);
    // The state outlives its fighter here, so its accessors have to notice the destruction and
    // give null.
    EXPECT_EQ(timed->character(), nullptr);
    EXPECT_EQ(timed->source(), nullptr);
    // Driven by hand after its fighter is gone, it does nothing and posts nothing.
    posts.clear();
    timed->Enter({});
    // Forty updates of 1/60 s would add up to about 0.67 s, enough to complete the 0.5 s if the
    // state still counted.
    for (int i = 0; i < 40; ++i) timed->DoUpdate();
    timed->Exit();
    EXPECT_EQ(done, 0);
    EXPECT_THAT(posts, IsEmpty());
    EXPECT_EQ(timed.use_count(), 1) << "the destroyed fighter's machine let go of its state";

    // A state whose completion destroys its own fighter ends there too.
    auto* other = MakeFighter("other");
    auto again = std::make_shared<TimedState>(other, &other->Machine(), 0.0f);
    int calls = 0;
    // With duration 0 this runs in the first update, so the fighter is destroyed from within a
    // step of its own state. The pointer is captured by value.
    again->OnDone = [&, other] {
        ++calls;
        Object::Destroy(other->gameObject());
    };
    other->Machine().Initialize(again);
    Frames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(again.use_count(), 1);
}
