// The player's states: idle, movement with the joystick, victory, the power-up and the attack loop.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "gameplay/fsm/AttackLoopFiniteState.h"
#include "gameplay/fsm/DefaultFiniteState.h"
#include "gameplay/fsm/IdleFiniteState.h"
#include "gameplay/fsm/MotionFiniteState.h"
#include "gameplay/fsm/VictoryFiniteState.h"
#include "gameplay/fsm/WaitingFiniteState.h"
#include "tests/gameplay/StatesFixture.h"

using ::testing::Contains;
using ::testing::Not;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST_F(StatesTest, IdleAnnouncesItsFighterAndOnlyAMonsterPlaysIdleAnimations) {
    Dummy* player = Spawn<Dummy>("Player");
    auto idle = std::make_shared<IdleFiniteState>(player, Fsm(player));
    EXPECT_FALSE(idle->isMonster);
    Fsm(player)->ChangeState(idle);
    ASSERT_EQ(Count(EventID::OnIdle), 1);
    const auto& posted = std::find_if(events.begin(), events.end(), [](auto& e) { return e.first == EventID::OnIdle; });
    // any_cast needs the exact stored type, so the payload has to be posted as a Character* and
    // not as a pointer to the derived class.
    EXPECT_EQ(std::any_cast<Character*>(posted->second), player);
    // 20 s is more than twice the longest wait of a monster, so a player that did play idle
    // animations would be caught.
    Frames(20 * 60);
    EXPECT_THAT(AnimCalls(player), Not(Contains("SetTrigger Fun")));
    // Changing state makes the idle state leave, and leaving resets the trigger even though this
    // fighter had not set it.
    Fsm(player)->ChangeState(std::make_shared<WaitingFiniteState>(player, Fsm(player), 1.0f));
    EXPECT_THAT(AnimCalls(player), Contains("ResetTrigger Fun"));

    // A monster: a random idle animation every 4 to 9 whole seconds, each with a variant 0 to 4.
    Brute* monster = Spawn<Brute>("Monster");
    auto monsterIdle = std::make_shared<IdleFiniteState>(monster, Fsm(monster));
    EXPECT_TRUE(monsterIdle->isMonster);
    std::vector<float> at;
    std::set<float> variants;
    monster->anim->ClearCalls();
    Fsm(monster)->ChangeState(monsterIdle);
    // Two minutes, one frame at a time, with the calls cleared after each frame, so that a trigger
    // is recorded with the time of its own frame.
    for (int f = 0; f < 120 * 60; ++f) {
        Frames(1);
        for (const AnimatorCall& c : monster->anim->calls()) {
            if (c.ToString() == "SetTrigger Fun") at.push_back(Time::time());
            if (c.name == "RandomVictory") variants.insert(c.value);
        }
        monster->anim->ClearCalls();
    }
    // With the longest gap of 9 s throughout, 120 / 9 gives 13 animations in whole numbers; with
    // the shortest of 4 s there would be about 30.
    ASSERT_GE(at.size(), 120u / 9u);
    for (size_t i = 1; i < at.size(); ++i) {
        float gap = at[i] - at[i - 1];
        EXPECT_NEAR(gap, std::round(gap), 2 * kFrame);
        EXPECT_GE(std::round(gap), 4.0f);
        EXPECT_LE(std::round(gap), 9.0f);
    }
    EXPECT_EQ(variants, (std::set<float>{0, 1, 2, 3, 4}));
}

struct PushCase {
    const char* name;
    Vector2 push;
    float speed;
    Vector3 direction;
};

class MotionPushTest : public StatesTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(MotionPushTest, MovesEveryPhysicsStepAlongTheNormalisedJoystickWithFootsteps) {
    const PushCase& c = GetParam();
    Sounds();
    Dummy* d = Spawn<Dummy>("Player");
    auto motion = std::make_shared<MotionFiniteState>(d, Fsm(d));
    Fsm(d)->ChangeState(motion);
    Push(c.push);
    Frames(1);
    d->moves.clear();
    AudioRecorder::Clear();
    Frames(120);  // 2 s: 100 physics steps
    ASSERT_NEAR(static_cast<int>(d->moves.size()), 100, 1);
    // The released joystick goes through this loop too: the state still moves the fighter at each
    // physics step, with a direction and a speed of 0.
    for (const auto& [dir, speed] : d->moves) {
        // The joystick's y becomes z, and the length is divided out: {0.3, 0.4} has length 0.5 and
        // gives {0.6, 0, 0.8}.
        EXPECT_NEAR((dir - c.direction).magnitude(), 0.0f, 1e-5f);
        EXPECT_EQ(speed, c.speed);
    }
    EXPECT_NEAR(d->anim->GetFloat(AnimationConstant::speedParam), c.speed, 0.01f) << "damped towards the speed";
    std::vector<float> steps;
    for (const AudioEvent& e : AudioRecorder::Events()) {
        if (e.kind != AudioEventKind::Play && e.kind != AudioEventKind::OneShot) continue;
        EXPECT_THAT(e.clip, ::testing::MatchesRegex("Sounds/Footstep0[1-4]"));
        steps.push_back(e.at);
    }
    if (c.speed == 0) {
        EXPECT_TRUE(steps.empty());
    } else {
        // 2 s / 0.4 s is 5; one fewer is allowed, because the recording starts at some point
        // between two footsteps.
        ASSERT_GE(steps.size(), 4u) << "a footstep every 0.4 s while moving";
        // Time moves on in whole frames, so a footstep comes 0.4 s after the last or up to one
        // frame later. The expected value is the middle of that range, give or take half a frame.
        for (size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i] - steps[i - 1], 0.4f + kFrame / 2, kFrame / 2 + 1e-4f);
    }

    d->anim->ClearCalls();
    int stops = d->stops;
    Fsm(d)->ChangeState(std::make_shared<WaitingFiniteState>(d, Fsm(d), 1.0f));
    EXPECT_GT(d->stops, stops);
    EXPECT_THAT(AnimCalls(d), Contains("SetFloat Speed 0"));
}

// A push of length 0.5 gives the same speed of 1 as a full one, while 0.08 counts as no push.
INSTANTIATE_TEST_SUITE_P(Pushes, MotionPushTest,
                         ::testing::Values(PushCase{"Released", {0, 0}, 0, {0, 0, 0}},
                                           PushCase{"InsideTheDeadZone", {0.08f, 0}, 0, {0, 0, 0}},
                                           PushCase{"ForwardRight", {0.3f, 0.4f}, 1, {0.6f, 0, 0.8f}},
                                           PushCase{"Back", {0, -1}, 1, {0, 0, -1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatesTest, VictoryPlaysOneOfFourCelebrationsForItsTime) {
    Dummy* d = Spawn<Dummy>("Player");
    auto victory = std::make_shared<VictoryFiniteState>(d, Fsm(d), 0.5f);
    int done = 0;
    victory->OnDone = [&] { ++done; };
    std::set<float> variants;
    // One state object is entered 40 times with no frame in between. If the four variants are
    // equally likely, one of them would be missed in about 4 of 100,000 runs.
    for (int entry = 0; entry < 40; ++entry) {
        d->anim->ClearCalls();
        Fsm(d)->ChangeState(victory);
        EXPECT_THAT(AnimCalls(d), Contains("SetTrigger Victory"));
        variants.insert(d->anim->GetFloat(AnimationConstant::randomVictoryParam));
    }
    EXPECT_EQ(variants, (std::set<float>{0, 1, 2, 3}));
    // Each entry starts the time afresh, so 40 entries complete just once, after the last.
    ASSERT_TRUE(Within(0.6f, [&] { return done == 1; }));
    EXPECT_GE(Time::time(), 0.5f);
    d->anim->ClearCalls();
    Fsm(d)->ChangeState(std::make_shared<WaitingFiniteState>(d, Fsm(d), 1.0f));
    EXPECT_THAT(AnimCalls(d), Contains("ResetTrigger Victory"));
}

struct PowerCase {
    const char* name;
    bool cancelByInput;
    float pushAt;  // seconds after entry; negative for never
    float doneAt;
};

class PowerTest : public StatesTest, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(PowerTest, EndsWhenItsTimeFromTheDataRunsOutOrOnTheFirstPush) {
    const PowerCase& c = GetParam();
    Dummy* d = Spawn<Dummy>("Player");
    // The 9999 s given here have to yield to the 1.6 s in the entry data, or nothing would finish
    // on time in the 4 s the test runs.
    auto power = std::make_shared<DefaultFiniteState>(d, Fsm(d), 9999.0f, 0, c.cancelByInput);
    int done = 0;
    float doneAt = -1;
    power->OnDone = [&] {
        ++done;
        doneAt = Time::time();
    };
    Fsm(d)->ChangeState(power, DefaultFiniteState::EntryData{1.6f, AnimationConstant::powerParam});
    EXPECT_THAT(AnimCalls(d), Contains("SetTrigger PowerUp"));
    float start = Time::time();
    for (int f = 0; f < 4 * 60; ++f) {
        // Being within half a frame of pushAt picks out a single frame. The push is not released
        // afterwards.
        if (c.pushAt >= 0 && std::fabs(Time::time() - start - c.pushAt) < kFrame / 2) Push({0, 1});
        Frames(1);
    }
    EXPECT_EQ(done, 1) << "once per entry, though the push is held";
    EXPECT_NEAR(doneAt - start, c.doneAt, 2.5f * kFrame);

    d->anim->ClearCalls();
    Fsm(d)->ChangeState(std::make_shared<WaitingFiniteState>(d, Fsm(d), 1.0f));
    EXPECT_THAT(AnimCalls(d), Contains("ResetTrigger PowerUp"));
    d->anim->ClearCalls();
    Fsm(d)->ChangeState(power);
    EXPECT_THAT(AnimCalls(d), Not(Contains("SetTrigger PowerUp"))) << "the trigger came with the last entry's data";
}

// The last two cases get the same push at 0.5 s; the flag alone decides whether the state ends
// there or at 1.6 s.
INSTANTIATE_TEST_SUITE_P(Power, PowerTest,
                         ::testing::Values(PowerCase{"RunsItsTime", true, -1, 1.6f},
                                           PowerCase{"CutShortByAPush", true, 0.5f, 0.5f},
                                           PowerCase{"DeafToInput", false, 0.5f, 1.6f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Times (from entry) of the attack loop's triggers and completions over some seconds.
struct Beats {
    std::vector<float> triggers, completes;
};

// Times count from this call, so they are times from entry only if the caller has just entered the
// state. The callbacks write to the local b and read the local start, so they are removed before
// returning; left in place, a later update would reach variables that no longer exist.
Beats RunLoop(AttackLoopFiniteState& loop, float seconds) {
    Beats b;
    float start = Time::time();
    loop.OnAnimTrigger = [&] { b.triggers.push_back(Time::time() - start); };
    loop.OnAnimComplete = [&] { b.completes.push_back(Time::time() - start); };
    Engine::StepSeconds(seconds);
    loop.OnAnimTrigger = nullptr;
    loop.OnAnimComplete = nullptr;
    return b;
}

struct CycleCase {
    const char* name;
    MessageAttack attack;
    float cycle;
    float triggerOffset;
    bool warns;
};

class AttackCycleTest : public StatesTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(AttackCycleTest, FiresOncePerCycleAtItsTriggerPoint) {
    const CycleCase& c = GetParam();
    Dummy* d = Spawn<Dummy>("Player");
    auto loop = std::make_shared<AttackLoopFiniteState>(d, Fsm(d));
    int done = 0;
    loop->OnDone = [&] { ++done; };
    Fsm(d)->ChangeState(loop, c.attack);
    EXPECT_NEAR(loop->totalAnimTime, c.cycle, 1e-6f);
    EXPECT_EQ(log.Contains("too short") || log.Contains("not positive"), c.warns);
    Beats b = RunLoop(*loop, 2.0f);
    int cycles = static_cast<int>(2.0f / c.cycle);
    ASSERT_NEAR(static_cast<int>(b.triggers.size()), cycles, 1);
    // Trigger i is measured from completion i - 1 and has to come before completion i, which ties
    // one trigger to each cycle. The last trigger may have no completion yet, as the run can end
    // in the middle of a cycle.
    for (size_t i = 0; i < b.triggers.size(); ++i) {
        // The first cycle starts with the first update, one frame after entry.
        float cycleStart = i == 0 ? kFrame : b.completes.at(i - 1);
        EXPECT_NEAR(b.triggers[i] - cycleStart, c.triggerOffset, 1.5f * kFrame) << "trigger " << i;
        if (i < b.completes.size()) {
            EXPECT_LT(b.triggers[i], b.completes[i]) << "one trigger per cycle";
        }
    }
    EXPECT_EQ(done, 0) << "the loop never finishes on its own";
}

// The cycle is the first number divided by the third, and the second is the share of it after
// which the loop fires: 0.5 / 2 = 0.25 s, firing at 0.25 * 0.4 = 0.1 s. A third number of 0 is
// taken as 1, giving 0.5 s and 0.2 s; a length of 0 is raised to kMinCycle.
INSTANTIATE_TEST_SUITE_P(
    Cycles, AttackCycleTest,
    ::testing::Values(CycleCase{"DoubleSpeed", {0.5f, 0.4f, 2.0f, 10}, 0.25f, 0.1f, false},
                      CycleCase{"PlainSpeed", {0.6f, 0.5f, 1.0f, 10}, 0.6f, 0.3f, false},
                      CycleCase{"NoFireSpeedCountsAsOne", {0.5f, 0.4f, 0.0f, 10}, 0.5f, 0.2f, true},
                      CycleCase{"NoCycleLengthGetsTheShortest", {0.0f, 0.5f, 1.0f, 10}, AttackCycle::kMinCycle,
                                AttackCycle::kMinCycle * 0.5f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatesTest, AttackLoopWithoutATriggerPointNeverFiresAndResumesWithoutData) {
    Dummy* d = Spawn<Dummy>("Player");
    auto loop = std::make_shared<AttackLoopFiniteState>(d, Fsm(d));
    // A trigger point of 0 switches firing off, but the cycles still complete: 2 s / 0.5 s = 4
    // times.
    Fsm(d)->ChangeState(loop, MessageAttack{0.5f, 0.0f, 1.0f, 10});
    Beats silent = RunLoop(*loop, 2.0f);
    EXPECT_TRUE(silent.triggers.empty());
    EXPECT_NEAR(static_cast<int>(silent.completes.size()), 4, 1);

    // 0.1 s into a 0.5 s cycle that fires at 0.25 s, the loop is left for a second.
    auto wait = std::make_shared<WaitingFiniteState>(d, Fsm(d), 9.0f);
    Fsm(d)->ChangeState(loop, MessageAttack{0.5f, 0.5f, 1.0f, 10});
    Engine::StepSeconds(0.1f);
    Fsm(d)->ChangeState(wait);
    Engine::StepSeconds(1.0f);
    // Entered without data, the loop keeps its record and its place, so 0.25 - 0.1 = 0.15 s
    // remain. A restart would fire at 0.25 s, four times the tolerance away.
    Fsm(d)->ChangeState(loop);
    Beats resumed = RunLoop(*loop, 0.5f);
    ASSERT_FALSE(resumed.triggers.empty());
    EXPECT_NEAR(resumed.triggers[0], 0.15f, 1.5f * kFrame) << "the cycle goes on where it was";

    // The loop is still the current state here, so entering it with a record also has to work over
    // a running cycle.
    Fsm(d)->ChangeState(loop, MessageAttack{0.5f, 0.5f, 1.0f, 10});
    Beats restarted = RunLoop(*loop, 0.5f);
    ASSERT_FALSE(restarted.triggers.empty());
    EXPECT_NEAR(restarted.triggers[0], 0.25f, 1.5f * kFrame) << "a record restarts it";

    // Data of another type is reported in the log and does not throw, which would fail the test.
    Fsm(d)->ChangeState(loop, std::string("not a record"));
    EXPECT_TRUE(log.Contains("not an attack record"));
}

TEST_F(StatesTest, AttackLoopMovesWithTheJoystickOnlyForAFighterAllowedTo) {
    // A new fighter in each round keeps the moves of one round out of the other's list.
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        Dummy* d = Spawn<Dummy>("Player");
        d->moveWhileAttacking = allowed;
        Fsm(d)->ChangeState(std::make_shared<AttackLoopFiniteState>(d, Fsm(d)), MessageAttack{0.5f, 0.4f, 1, 1});
        Push({1, 0});
        Frames(30);
        if (!allowed) {
            EXPECT_TRUE(d->moves.empty());
        } else {
            ASSERT_FALSE(d->moves.empty());
            EXPECT_EQ(d->moves.back().first, Vector3(1, 0, 0));
            EXPECT_EQ(d->moves.back().second, 1.0f);
        }
    }
}

}  // namespace
