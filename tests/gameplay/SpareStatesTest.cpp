// The states no fighter builds yet: melee strike, turn, flight, tweened move, single and super attacks,
// defeat and reload.
#include <gmock/gmock.h>

#include <cmath>
#include <set>

#include "engine/tween/Tweens.h"
#include "gameplay/fsm/AttackSingleFiniteState.h"
#include "gameplay/fsm/DefeatFiniteState.h"
#include "gameplay/fsm/FleeFiniteState.h"
#include "gameplay/fsm/LookAtFiniteState.h"
#include "gameplay/fsm/MeleeAttackFiniteState.h"
#include "gameplay/fsm/MoveFiniteState.h"
#include "gameplay/fsm/ReloadMagazineState.h"
#include "gameplay/fsm/WaitingFiniteState.h"
#include "tests/gameplay/StatesFixture.h"

using ::testing::Contains;
using ::testing::Not;

namespace {

// One frame at 60 a second; timing checks allow two of them, since events can only fall on frame
// boundaries.
constexpr float kFrame = 1.0f / 60.0f;

// Unsigned, from 0 to 180 degrees, so it does not tell left from right.
float AngleTo(Transform* tf, Vector3 dir) { return Vector3::Angle(tf->forward(), dir); }

// The timing is a share of the state's length and not seconds: 0.25 of 0.75 s puts the strike at
// about 0.19 s.
TEST_F(StatesTest, MeleeStrikeTurnsToItsTargetAndStrikesOnceAtItsProgressMark) {
    Dummy* d = Spawn<Dummy>("Fighter");
    Dummy* foe = Spawn<Dummy>("Foe", {-3, 0, 0});
    AttackData ad;
    ad.attackTiming = 0.25f;
    auto melee = std::make_shared<MeleeAttackFiniteState>(d, foe, Fsm(d), ad);
    EXPECT_EQ(melee->totalTime(), 0.75f);
    std::vector<float> strikes;
    int done = 0;
    melee->OnAttack = [&] { strikes.push_back(Time::time()); };
    melee->OnDone = [&] { ++done; };
    Fsm(d)->ChangeState(melee);
    EXPECT_LT(AngleTo(d->transform(), {-1, 0, 0}), 0.01f);
    // Runs past the 0.75 s of the state, so a second strike or a second end would be counted.
    Engine::StepSeconds(1.0f);
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_NEAR(strikes[0], 0.25f * 0.75f, 2 * kFrame) << "a quarter of the way through";
    EXPECT_EQ(done, 1);
}

TEST_F(StatesTest, LookAtTurnsStepByStepAndFacesThePointAtTheEnd) {
    Dummy* d = Spawn<Dummy>("Fighter");
    auto look = std::make_shared<LookAtFiniteState>(d, Fsm(d), 0.5f);
    int done = 0;
    look->OnDone = [&] { ++done; };
    // The point lies 5 units up, but height must not tilt the fighter: only the quarter turn
    // towards +x counts.
    Fsm(d)->ChangeState(look, Vector3(10, 5, 0));
    const Vector3 right(1, 0, 0);
    float last = AngleTo(d->transform(), right);
    EXPECT_NEAR(last, 90.0f, 0.01f);
    while (done == 0) {
        Frames(1);
        float now = AngleTo(d->transform(), right);
        // The angle may only shrink; the small allowance covers rounding.
        ASSERT_LE(now, last + 1e-3f);
        last = now;
        // Stops the loop if OnDone never comes; the turn itself should take 0.5 s.
        ASSERT_LT(Time::time(), 1.0f);
    }
    EXPECT_LT(last, 0.05f);
    EXPECT_NEAR(d->transform()->forward().y, 0, 1e-5f) << "flat";
}

TEST_F(StatesTest, FleeRunsAwayOverTheMeshAndStopsWhenThereIsNowhereToGo) {
    Floor();
    Dummy* d = Spawn<Dummy>("Fighter", {0, 0, 0});
    GameObject* threat = GameObject::Create("Threat");
    // Four units behind the fighter, so straight away from it is +z and the goal should lie about
    // 4 units off.
    threat->transform()->SetPosition({0, 0, -4});
    auto flee = std::make_shared<FleeFiniteState>(d, Fsm(d), 5.0f);
    Fsm(d)->ChangeState(flee, threat);
    Frames(1);
    ASSERT_EQ(d->goals.size(), 1u);
    Vector3 goal = d->goals[0];
    EXPECT_NEAR(goal.magnitude(), 4.0f, 0.3f) << "as far again as the threat";
    // The lower bound is 4 * cos(30.5°) - 0.3, about 3.15; the slack allows for the point being
    // fitted to the mesh.
    EXPECT_GT(goal.z, 4.0f * std::cos(30.5f * Mathf::Deg2Rad) - 0.3f) << "away, within 30 degrees";
    // The angle comes in steps of 5 degrees. Adding 60 keeps the value positive, as fmod takes the
    // sign of its first argument: -25 becomes 35, remainder 0.
    EXPECT_NEAR(std::fmod(flee->angle + 60.0f, 5.0f), 0, 1e-4f);
    EXPECT_NEAR(goal.y, 0, 0.01f) << "on the floor";
    Engine::StepSeconds(0.4f);
    EXPECT_EQ(d->goals.size(), 1u) << "the next choice waits 0.5 s";
    Engine::StepSeconds(0.2f);
    EXPECT_EQ(d->goals.size(), 2u);

    // A threat where the fighter stands gives a point where it stands: safe, the flight ends.
    threat->transform()->SetPosition(d->transform()->position());
    // Only the difference counts, so stops made earlier in the flight do not matter.
    int stops = d->stops;
    Engine::StepSeconds(0.6f);
    // The state forgets its threat, which is why no further goal appears in the second that
    // follows.
    EXPECT_EQ(flee->target(), nullptr);
    EXPECT_EQ(d->stops, stops + 1);
    size_t goals = d->goals.size();
    Engine::StepSeconds(1.0f);
    EXPECT_EQ(d->goals.size(), goals);
}

TEST_F(StatesTest, FleeWithNothingToFleeFromOnlyRunsItsTimer) {
    // No data, a null object and data of the wrong type must all end the same way: no goal, no
    // stop, and one OnDone when the time is up.
    for (std::any data : {std::any{}, std::any{static_cast<GameObject*>(nullptr)}, std::any{42}}) {
        Dummy* d = Spawn<Dummy>("Fighter");
        auto flee = std::make_shared<FleeFiniteState>(d, Fsm(d), 0.5f);
        int done = 0;
        flee->OnDone = [&] { ++done; };
        Fsm(d)->ChangeState(flee, data);
        Engine::StepSeconds(0.6f);
        EXPECT_TRUE(d->goals.empty());
        EXPECT_EQ(d->stops, 0);
        EXPECT_EQ(done, 1);
    }
    // Looked for once after the loop, so it is enough that one of the three inputs caused it.
    EXPECT_TRUE(log.Contains("not a scene object"));
}

TEST_F(StatesTest, MoveSlidesLinearlyToThePointAndItsTweensEndWithTheState) {
    Dummy* d = Spawn<Dummy>("Fighter");
    // If it survived, this move would drag the fighter along -z; the check that z stays 0 at half
    // time would catch it.
    Tweens::DOMove(d->transform(), {0, 0, -50}, 10.0f);  // an older move, replaced on entry
    // The 99 s given here yields to the 1 s in the entry data.
    auto move = std::make_shared<MoveFiniteState>(d, Fsm(d), 99.0f);
    int done = 0;
    move->OnDone = [&] { ++done; };
    Fsm(d)->ChangeState(move, MoveFiniteState::EntryData{{4, 0, 0}, 1.0f});
    EXPECT_EQ(move->totalTime(), 1.0f);
    EXPECT_EQ(d->anim->GetFloat(AnimationConstant::speedParam), 1.0f);
    EXPECT_LT(AngleTo(d->transform(), {1, 0, 0}), 0.01f);
    Engine::StepSeconds(0.5f);
    EXPECT_NEAR(d->transform()->position().x, 2.0f, 0.1f) << "linear: halfway at half time";
    EXPECT_NEAR(d->transform()->position().z, 0.0f, 1e-4f);
    Engine::StepSeconds(0.6f);
    EXPECT_NEAR(d->transform()->position().x, 4.0f, 1e-3f);
    EXPECT_EQ(done, 1);

    // The same state object is entered again with a new point and left halfway, at about z = 5.
    Fsm(d)->ChangeState(move, MoveFiniteState::EntryData{{4, 0, 10}, 1.0f});
    Engine::StepSeconds(0.5f);
    Fsm(d)->ChangeState(std::make_shared<WaitingFiniteState>(d, Fsm(d), 9.0f));
    Vector3 left = d->transform()->position();
    Engine::StepSeconds(1.0f);
    EXPECT_EQ(d->transform()->position(), left) << "leaving the state stops the move";
    EXPECT_EQ(d->anim->GetFloat(AnimationConstant::speedParam), 0.0f);
}

TEST_F(StatesTest, SingleAttacksCycleThroughSixVariantsAndTriggerOncePerEntry) {
    // The counter is static and shared by every instance, so it is reset to make the first variant
    // 0.
    AttackSingleFiniteState::attackCount = 0;
    Dummy* d = Spawn<Dummy>("Fighter");
    // The trigger is due at half of 0.4 s, which is 0.2 s after entry.
    auto attack = std::make_shared<AttackSingleFiniteState>(d, Fsm(d), 0.4f, 0.5f);
    std::vector<float> variants, triggers;
    float enteredAt = 0;
    attack->OnAttackTrigger = [&] { triggers.push_back(Time::time() - enteredAt); };
    // One entry more than there are variants, to see the seventh wrap round to 0. One state object
    // serves them all, so its trigger has to be armed afresh each time.
    for (int i = 0; i < 7; ++i) {
        d->anim->ClearCalls();
        enteredAt = Time::time();
        Fsm(d)->ChangeState(attack);
        variants.push_back(d->anim->GetFloat(AnimationConstant::randomAttackParam));
        EXPECT_THAT(AnimCalls(d), Contains("SetTrigger Attack"));
        // Longer than the 0.4 s attack, so each entry runs to its end before the next.
        Engine::StepSeconds(0.5f);
    }
    EXPECT_EQ(variants, (std::vector<float>{0, 1, 2, 3, 4, 5, 0}));
    ASSERT_EQ(triggers.size(), 7u);
    for (float t : triggers) EXPECT_NEAR(t, 0.2f, 2 * kFrame);
    d->anim->ClearCalls();
    // Leaving clears the trigger, so that a leftover one cannot start an attack animation later.
    Fsm(d)->ChangeState(std::make_shared<WaitingFiniteState>(d, Fsm(d), 9.0f));
    EXPECT_THAT(AnimCalls(d), Contains("ResetTrigger Attack"));
}

TEST_F(StatesTest, SuperAttacksAreKicksOrPunchesNeverThePlainAttack) {
    Dummy* d = Spawn<Dummy>("Fighter");
    std::set<std::string> played;
    // The choice is random; forty entries make it very unlikely that one of the two goes unseen.
    for (int i = 0; i < 40; ++i) {
        d->anim->ClearCalls();
        Fsm(d)->ChangeState(std::make_shared<SuperAttackFiniteState>(d, Fsm(d), 0.4f, 0.5f));
        // Keeps only calls that begin with SetTrigger, since leaving the state before may add
        // ResetTrigger calls to the same list.
        for (const std::string& call : AnimCalls(d))
            if (call.rfind("SetTrigger", 0) == 0) played.insert(call);
    }
    EXPECT_EQ(played, (std::set<std::string>{"SetTrigger SuperKick", "SetTrigger SuperPunch"}));
}

TEST_F(StatesTest, DefeatAndReloadPlayTheirAnimations) {
    Dummy* d = Spawn<Dummy>("Fighter");
    d->anim->ClearCalls();
    Fsm(d)->ChangeState(std::make_shared<DefeatFiniteState>(d, Fsm(d), 1.0f));
    // The order is checked too: the trigger is cleared before it is set.
    EXPECT_THAT(AnimCalls(d), ::testing::ElementsAre("ResetTrigger Defeat", "SetTrigger Defeat"));

    // The fighter is shared by both passes, so its recorded moves are cleared at the start of
    // each.
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        d->moves.clear();
        d->moveWhileAttacking = allowed;
        auto reload = std::make_shared<ReloadMagazineState>(d, Fsm(d), 1.0f);
        Fsm(d)->ChangeState(reload);
        EXPECT_TRUE(d->anim->GetBool(AnimationConstant::reloadingParam));
        Push({0, 1});
        Frames(10);
        // The stick is pushed in both passes, so an empty list means that the state itself held
        // the movement back.
        EXPECT_EQ(d->moves.empty(), !allowed);
        if (allowed) {
            // Stick up (0, 1) becomes +z in the world, at speed 1.
            EXPECT_EQ(d->moves.back(), std::make_pair(Vector3(0, 0, 1), 1.0f));
        }
        // The stick keeps its input until told otherwise, so it is centred before the state
        // changes.
        Push({0, 0});
        Fsm(d)->ChangeState(std::make_shared<WaitingFiniteState>(d, Fsm(d), 9.0f));
        EXPECT_FALSE(d->anim->GetBool(AnimationConstant::reloadingParam));
    }
}

}  // namespace
