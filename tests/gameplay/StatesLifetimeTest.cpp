// Every fighter state against time standing still and against its fighter dying or being destroyed
// mid-state.
#include <gmock/gmock.h>

#include <functional>

#include "gameplay/fsm/AttackLoopFiniteState.h"
#include "gameplay/fsm/AttackSingleFiniteState.h"
#include "gameplay/fsm/BotGunFiniteState.h"
#include "gameplay/fsm/CharacterStandingFiniteState.h"
#include "gameplay/fsm/ChaseFiniteState.h"
#include "gameplay/fsm/DefaultFiniteState.h"
#include "gameplay/fsm/DefeatFiniteState.h"
#include "gameplay/fsm/FleeFiniteState.h"
#include "gameplay/fsm/IdleFiniteState.h"
#include "gameplay/fsm/LookAtFiniteState.h"
#include "gameplay/fsm/MeleeAttackFiniteState.h"
#include "gameplay/fsm/MotionFiniteState.h"
#include "gameplay/fsm/MoveFiniteState.h"
#include "gameplay/fsm/ReloadMagazineState.h"
#include "gameplay/fsm/VictoryFiniteState.h"
#include "gameplay/fsm/WaitingFiniteState.h"
#include "tests/gameplay/StatesFixture.h"

namespace {

// A state of the fighter, facing `other` where it needs a target, and its entry data.
struct Made {
    std::shared_ptr<FiniteState> state;
    // Holds whatever type that state is entered with: a MessageAttack, a position, a GameObject
    // pointer or MoveFiniteState::EntryData, and nothing for the rest. It is kept after the first
    // entry because the destroy test enters the state again with it.
    std::any data;
};
struct StateCase {
    const char* name;
    bool timed;  // finishes after 0.5 s
    // A factory rather than a ready state: the table is built before any fixture has spawned a
    // fighter, and the states need live pointers, so SetUp calls this once both fighters exist.
    std::function<Made(Brute* self, Dummy* other)> make;
};

// Gives BotGun and Melee the same 0.5 s finish as the other timed cases. They add 0.5 s to the
// attack timing, so the timing itself has to be zero.
AttackData HalfSecond() {
    AttackData ad;
    ad.attackTiming = 0.0f;  // + 0.5 s
    return ad;
}

// The table is a function-local static, so it is built on first use and the returned reference
// stays valid for both suites and for TimedCases.
const std::vector<StateCase>& Cases() {
    static const std::vector<StateCase> cases = {
        {"Idle", false, [](Brute* s, Dummy*) { return Made{std::make_shared<IdleFiniteState>(s, s->machine()), {}}; }},
        {"Motion", false,
         [](Brute* s, Dummy*) { return Made{std::make_shared<MotionFiniteState>(s, s->machine()), {}}; }},
        {"AttackLoop", false,
         [](Brute* s, Dummy*) {
             return Made{std::make_shared<AttackLoopFiniteState>(s, s->machine()), MessageAttack{0.2f, 0.5f, 1, 1}};
         }},
        {"Walk", false,
         [](Brute* s, Dummy* o) {
             return Made{std::make_shared<CharacterStandingFiniteState>(s, s->machine(), o->transform()->position(),
                                                                        0.5f),
                         {}};
         }},
        {"Victory", true,
         [](Brute* s, Dummy*) { return Made{std::make_shared<VictoryFiniteState>(s, s->machine(), 0.5f), {}}; }},
        {"Power", true,
         [](Brute* s, Dummy*) {
             return Made{std::make_shared<DefaultFiniteState>(s, s->machine(), 0.5f, AnimationConstant::powerParam, true),
                         {}};
         }},
        {"Waiting", true,
         [](Brute* s, Dummy*) { return Made{std::make_shared<WaitingFiniteState>(s, s->machine(), 0.5f), {}}; }},
        {"BotGun", true,
         [](Brute* s, Dummy* o) {
             return Made{std::make_shared<BotGunFiniteState>(s, o, s->machine(), HalfSecond()),
                         MessageAttack{0.2f, 0.5f, 1, 1}};
         }},
        {"Chase", true,
         [](Brute* s, Dummy* o) {
             return Made{std::make_shared<ChaseFiniteState>(s, s->machine(), 0.5f, o, 0.5f), {}};
         }},
        {"Melee", true,
         [](Brute* s, Dummy* o) {
             return Made{std::make_shared<MeleeAttackFiniteState>(s, o, s->machine(), HalfSecond()), {}};
         }},
        {"LookAt", true,
         [](Brute* s, Dummy* o) {
             return Made{std::make_shared<LookAtFiniteState>(s, s->machine(), 0.5f), o->transform()->position()};
         }},
        {"Flee", true,
         [](Brute* s, Dummy* o) { return Made{std::make_shared<FleeFiniteState>(s, s->machine(), 0.5f), o->gameObject()}; }},
        {"Move", true,
         [](Brute* s, Dummy* o) {
             // The 0.5 in the entry data is what matches the timed cases' 0.5 s. The constructor's
             // 9.0f cannot be the finish time here, as the timed test expects the state to be done
             // after 0.6 s.
             return Made{std::make_shared<MoveFiniteState>(s, s->machine(), 9.0f),
                         MoveFiniteState::EntryData{o->transform()->position(), 0.5f}};
         }},
        {"AttackSingle", true,
         [](Brute* s, Dummy*) {
             return Made{std::make_shared<AttackSingleFiniteState>(s, s->machine(), 0.5f, 0.5f), {}};
         }},
        {"Defeat", true,
         [](Brute* s, Dummy*) { return Made{std::make_shared<DefeatFiniteState>(s, s->machine(), 0.5f), {}}; }},
        {"Reload", true,
         [](Brute* s, Dummy*) { return Made{std::make_shared<ReloadMagazineState>(s, s->machine(), 0.5f), {}}; }},
    };
    return cases;
}

// Puts a live fighter into the state under test before each body runs, so the tests start
// mid-state. The fixture keeps its own reference to the state and can examine it after the machine
// has dropped it.
class LifetimeTest : public StatesTest, public ::testing::WithParamInterface<StateCase> {
protected:
    void SetUp() override {
        StatesTest::SetUp();
        Floor();
        GameStateManager::Play();
        self = SpawnBrute({0, 0, 0});
        other = Spawn<Dummy>("Other", {0, 0, 20});  // out of every reach
        made = GetParam().make(self, other);
        // Hooked up before ChangeState, so a finish reported during entry would be counted too.
        made.state->OnDone = [this] { ++done; };
        // From here the state has two owners, the machine and `made`. The destroy test relies on
        // this when it expects the count to fall to 1.
        Fsm(self)->ChangeState(made.state, made.data);
    }
    Brute* self = nullptr;
    Dummy* other = nullptr;
    Made made;
    int done = 0;
};

std::vector<StateCase> TimedCases() {
    std::vector<StateCase> timed;
    for (const StateCase& c : Cases())
        if (c.timed) timed.push_back(c);
    return timed;
}

// Adds nothing but a suite name. Parameters are bound per suite, so this is what keeps the untimed
// states, which never report a finish on a timer, out of the test below.
class TimedLifetimeTest : public LifetimeTest {};

TEST_P(TimedLifetimeTest, StandsStillWhileTimeDoes) {
    Time::setTimeScale(0);
    // Ten times the states' duration, so a timer fed by unscaled time would have run out long
    // before the check.
    Engine::StepSeconds(5.0f);
    EXPECT_EQ(done, 0);
    Time::setTimeScale(1);
    // The full 0.5 s still has to pass after the pause, and 0.6 s leaves a 0.1 s margin. Expecting
    // exactly 1 also catches a state that reports its finish again on later frames.
    Engine::StepSeconds(0.6f);
    EXPECT_EQ(done, 1);
}

TEST_P(LifetimeTest, ADestroyedFighterLeavesNoStateRunning) {
    Frames(3);
    // A snapshot instead of an assumed zero, so the test only demands that nothing more is
    // reported after the destruction.
    int before = done;
    Object::Destroy(self->gameObject());
    // The destruction is given one frame to go through before the reference count is read.
    Frames(1);
    EXPECT_EQ(made.state.use_count(), 1) << "the machine let go of its state";
    events.clear();
    // Whoever still holds the state may drive it: it does nothing at all.
    for (int i = 0; i < 60; ++i) {
        // Sixty rounds with a frame each come to about 1 s, twice the 0.5 s duration, so a timer
        // still running in the orphaned state would show up in `done`.
        made.state->HandleInput();
        made.state->DoUpdate();
        made.state->DoFixedUpdate();
        Frames(1);
    }
    // Leaving and entering again must be just as inert: Enter gets the original data, but the
    // fighter it would act on is gone.
    made.state->Exit();
    made.state->Enter(made.data);
    made.state->DoUpdate();
    EXPECT_EQ(done, before);
    EXPECT_TRUE(events.empty());
}

TEST_P(LifetimeTest, AFighterThatDiesMidStateEndsItsMachine) {
    Frames(3);
    // Dead empties the machine before it returns; the next check runs without a frame in between.
    self->Dead();
    EXPECT_EQ(self->CurrentState(), nullptr);
    int before = done;
    Engine::StepSeconds(1.0f);
    EXPECT_EQ(done, before) << "a cleared machine runs nothing";
    EXPECT_EQ(other->Health(), 100);
}

// The generator turns each case name into part of the test name, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(States, LifetimeTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(States, TimedLifetimeTest, ::testing::ValuesIn(TimedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatesTest, AFighterKilledFromInsideItsOwnStateStepRunsThatStepOutSafely) {
    Dummy* d = Spawn<Dummy>("Player");
    auto loop = std::make_shared<AttackLoopFiniteState>(d, Fsm(d));
    int triggers = 0, completes = 0;
    // The callback is stored in the state and called from its step. Dead clears the machine and so
    // drops the last owner while both are still running; the state has to outlive that step or the
    // running closure would be freed under itself.
    loop->OnAnimTrigger = [&] {
        ++triggers;
        d->Dead();
        Object::Destroy(d->gameObject());
    };
    loop->OnAnimComplete = [&] { ++completes; };
    Fsm(d)->ChangeState(loop, MessageAttack{0.1f, 0.5f, 1, 1});
    // The weak pointer sees whether the state is freed without keeping it alive, which a second
    // shared pointer would do.
    std::weak_ptr<AttackLoopFiniteState> watch = loop;
    loop.reset();  // the machine holds the only reference
    Engine::StepSeconds(1.0f);
    EXPECT_EQ(triggers, 1);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(watch.expired()) << "freed once its step was over";
}

TEST_F(StatesTest, AStrikeThatKillsTheTargetEndsTheChaseInTheNextUpdate) {
    Floor();
    GameStateManager::Play();
    Engine::StepSeconds(1.1f);
    Brute* monster = SpawnBrute({0, 0, 0});
    monster->damageAdd = 50;
    Dummy* victim = Spawn<Dummy>("Victim", {1, 0, 0});
    victim->SetHealth(50);
    // The 10 s limit is far beyond the two frames stepped below, so the chase can only end because
    // its target died.
    auto chase = std::make_shared<ChaseFiniteState>(monster, Fsm(monster), 10.0f, victim, 2.0f);
    int done = 0;
    // Clears the machine from inside the state's own finish callback, another case of the state
    // losing its owner mid-step.
    chase->OnDone = [&] {
        ++done;
        Fsm(monster)->Clear();
    };
    Fsm(monster)->ChangeState(chase);
    // The first frame lands the strike: damageAdd of 50 against 50 health kills at once. The chase
    // only notices the dead target in the second frame, so `done` goes from 0 to 1 there.
    Frames(1);
    EXPECT_TRUE(victim->isDead);
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(monster->CurrentState(), nullptr);
}

}  // namespace
