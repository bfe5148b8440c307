/*
 * Checks the rules a fighter keeps about hits, death, regeneration, schedules and animation. A hit
 * enters through OnHitHandle, passes the flags and the armour, and if it takes the last point
 * leads to one death, which ends the state and the regeneration and is announced to listeners and
 * to the other enabled fighters. MakeFighter sets up the fighters, Hear and PostsOf record the
 * announcements, and stepping the engine drives whatever runs over time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "tests/gameplay/FighterFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(FighterTest, HitRuleThroughArmourAndFlags) {
    // health2 and last2 are the values expected after the hit. lastHealth takes the health from
    // before a hit that is handled, even one that does no damage.
    struct Case {
        const char* name;
        int health, armor, damage;
        bool isProtected, isHide, isDead;
        int health2, last2;
        bool dies;
    };
    // The loss is damage minus armour, not below 0, and health stops at 0: 20 - (10 - 3) = 13.
    // INT_MAX with armour -3 goes past the range of int, and a wrapped, negative result would look
    // like no damage at all.
    const Case cases[] = {
        {"armour 3 takes 7 of 10", 20, 3, 10, false, false, false, 13, 20, false},
        {"armour 3 takes nothing of 2", 20, 3, 2, false, false, false, 20, 20, false},
        {"a negative damage heals nobody", 20, 0, -5, false, false, false, 20, 20, false},
        {"left with 1 lives", 8, 0, 7, false, false, false, 1, 8, false},
        {"exactly lethal dies", 7, 0, 7, false, false, false, 0, 7, true},
        {"overkill stops at 0", 5, 0, 20, false, false, false, 0, 5, true},
        {"huge damage through armour", 5, -3, INT_MAX, false, false, false, 0, 5, true},
        {"protected ignores", 5, 0, 20, true, false, false, 5, -1, false},
        {"hidden ignores", 5, 0, 20, false, true, false, 5, -1, false},
        {"dead ignores", 5, 0, 20, false, false, true, 5, -1, false},
    };
    Hear(EventID::OnCharacterDied);
    auto* shooter = GameObject::Create("shooter");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        posts.clear();
        TestFighter* f = MakeFighter("victim", c.health, 100, c.armor, eTeam::Team2);
        // A value no handled hit writes, so finding -1 afterwards proves the hit was ignored
        // before it touched anything.
        f->lastHealth = -1;
        f->isProtected = c.isProtected;
        f->isHide = c.isHide;
        f->isDead = c.isDead;
        f->OnHitHandle(Hit(shooter, f, c.damage));
        EXPECT_EQ(f->Health(), c.health2);
        EXPECT_EQ(f->lastHealth, c.last2);
        EXPECT_EQ(f->deadCalls, c.dies ? 1 : 0);
        auto died = PostsOf(EventID::OnCharacterDied);
        ASSERT_EQ(died.size(), c.dies ? 1u : 0u);
        if (c.dies) {
            const auto& msg = std::any_cast<const CharacterDiedMsg&>(died[0].payload);
            EXPECT_EQ(msg.victim.get(), f->gameObject());
            EXPECT_EQ(msg.team, eTeam::Team2);
            EXPECT_EQ(msg.killer.get(), shooter);
            EXPECT_TRUE(f->isDead);
        }
        // Removed at once, so no earlier victim is still listening when the next one dies.
        Object::DestroyImmediate(f->gameObject());
    }
}

TEST_F(FighterTest, ALethalHitKillsOnceAndIsAnnouncedOnceWithTheKiller) {
    TestFighter* victim = MakeFighter("victim", 5);
    auto* killer = GameObject::Create("killer");
    auto* late = GameObject::Create("late");
    auto state = std::make_shared<ProbeState>(victim, &victim->Machine(), "S", &steps);
    // Gives the machine a current state, so the null state checked after the death shows that the
    // death cleared it.
    victim->Machine().Initialize(state);
    victim->ReGenHp(nullptr);  // rate 0: nothing runs
    victim->regenHPperSecond = 5;
    // Health 5 of 10 leaves room to rise, so the routine is still running when the lethal hit
    // arrives.
    victim->maxHealth = 10;
    victim->ReGenHp(nullptr);
    ASSERT_TRUE(victim->IsRegenerating());

    // Both the fighter's own death and a listener of the announcement hit it again.
    victim->onDead = [&] { victim->OnHitHandle(Hit(late, victim, 50)); };
    std::vector<std::string> seen;
    EventDispatcher::Instance()->RegisterListener(
        static_cast<int>(EventID::OnCharacterDied), EventDispatcher::Callback([&](const std::any& p) {
            const auto& msg = std::any_cast<const CharacterDiedMsg&>(p);
            seen.push_back(msg.killer->name + (victim->isDead ? " after death" : " before death"));
            victim->OnHitHandle(Hit(late, victim, 50));
        }));
    victim->OnHitHandle(Hit(killer, victim, 20));
    EXPECT_THAT(seen, ElementsAre("killer after death"));
    EXPECT_EQ(victim->deadCalls, 1);
    EXPECT_EQ(victim->Health(), 0);
    EXPECT_EQ(victim->CurrentState(), nullptr);
    EXPECT_FALSE(victim->IsRegenerating());
    // Later hits and a second death request change nothing.
    victim->OnHitHandle(Hit(late, victim, 50));
    victim->Dead();
    EXPECT_EQ(victim->deadCalls, 2);  // the override ran, the base did nothing more
    EXPECT_EQ(seen.size(), 1u);

    // A malformed hit is logged and ignored.
    TestFighter* other = MakeFighter("other", 10);
    // The handler takes a std::any, so a payload of the wrong type can only be noticed at run
    // time.
    other->OnHitHandle(std::string("not a hit"));
    EXPECT_EQ(other->Health(), 10);
    EXPECT_TRUE(log.Contains("expects a HitMessage"));
}

TEST_F(FighterTest, ADeathReachesEveryEnabledFighterOnce) {
    TestFighter* a = MakeFighter("a");
    TestFighter* b = MakeFighter("b");
    TestFighter* victim = MakeFighter("victim", 1);
    // Switched off and on twice: still one listener.
    b->SetEnabled(false);
    b->SetEnabled(true);
    b->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    TestFighter* off = MakeFighter("off");
    off->gameObject()->SetActive(false);
    victim->OnHitHandle(Hit(a->gameObject(), victim, 1));
    EXPECT_EQ(a->diedHeard, 1);
    EXPECT_EQ(b->diedHeard, 1);
    // The victim hears its own death too.
    EXPECT_EQ(victim->diedHeard, 1);
    EXPECT_EQ(off->diedHeard, 0);
}

TEST_F(FighterTest, RegenerationRisesByWholePointsToTheMaximumThenEnds) {
    constexpr float kDt = 0.02f;  // 50 frames a second
    TestFighter* f = MakeFighter("f", 50, 100);
    // 10 points a second at 0.02 s a frame are 0.2 points a frame. The fraction has to be carried
    // over, with a whole point about every fifth frame; cutting it off each frame would leave
    // health at 50.
    f->regenHPperSecond = 10;
    int changes = 0;
    f->ReGenHp([&] { ++changes; });
    std::vector<int> health;
    // 300 frames are 6 s, one more than the 5 s needed for the missing 50 points, so the end of
    // the routine is covered.
    for (int i = 0; i < 300; ++i) {
        Engine::Step(kDt);
        health.push_back(f->Health());
    }
    for (size_t i = 1; i < health.size(); ++i) {
        EXPECT_GE(health[i], health[i - 1]);
        EXPECT_LE(health[i] - health[i - 1], 1);
    }
    EXPECT_NEAR(health[9], 52, 1);   // 0.2 s
    EXPECT_NEAR(health[49], 60, 1);  // 1 s
    auto full = std::find(health.begin(), health.end(), 100) - health.begin();
    // 50 points at 0.2 a frame take 250 frames, and index 249 holds the value after the 250th.
    EXPECT_NEAR(static_cast<double>(full), 249, 2) << "full after about 5 s";
    EXPECT_EQ(health.back(), 100);
    EXPECT_FALSE(f->IsRegenerating());
    // The callback runs on each frame that writes health, changed or not: about 250 calls for 50
    // points gained.
    EXPECT_NEAR(changes, full + 1, 1) << "one call per write";

    // Death stops it; a fighter at full health starts one that ends at once; rate 0 starts none.
    TestFighter* g = MakeFighter("g", 10, 100);
    g->regenHPperSecond = 10;
    g->ReGenHp(nullptr);
    Engine::StepFrames(20, kDt);
    int atDeath = g->Health();
    // A hit without a shooter is valid and kills like any other.
    g->OnHitHandle(Hit(nullptr, g, 1000));
    Engine::StepFrames(50, kDt);
    EXPECT_GT(atDeath, 10);
    EXPECT_EQ(g->Health(), 0);
    EXPECT_FALSE(g->IsRegenerating());
    TestFighter* none = MakeFighter("none", 10, 100);
    none->ReGenHp([&] { ADD_FAILURE() << "no regeneration at rate 0"; });
    EXPECT_FALSE(none->IsRegenerating());

    // A restart keeps a single routine: the rate is not doubled.
    TestFighter* h = MakeFighter("h", 50, 100);
    h->regenHPperSecond = 10;
    h->ReGenHp(nullptr);
    Engine::StepFrames(10, kDt);
    h->ReGenHp(nullptr);
    h->ReGenHp(nullptr);
    Engine::StepFrames(50, kDt);
    // 60 frames in all give 12 points, so 62. If the three routines ran side by side, the last 50
    // frames would bring 30 points and health would end near 82. The tolerance covers a fraction
    // lost at a restart.
    EXPECT_NEAR(h->Health(), 62, 1);
}

TEST_F(FighterTest, InitScheduleTurnsAndAnimationHelpers) {
    // Init announces the fighter and clears its flags.
    Hear(EventID::OnInit);
    TestFighter* f = MakeFighter("f");
    f->isDead = f->isProtected = f->isHide = true;
    f->killer = GameObject::Create("k");
    f->Init({});
    EXPECT_FALSE(f->isDead || f->isProtected || f->isHide);
    EXPECT_FALSE(f->killer);
    auto inits = PostsOf(EventID::OnInit);
    ASSERT_EQ(inits.size(), 1u);
    // any_cast needs the exact type stored, so the payload must be posted as Character* and not as
    // a pointer to a derived class.
    EXPECT_EQ(std::any_cast<Character*>(inits[0].payload), f);

    // Two shuffles of the same points: both the same set, in independent orders.
    std::vector<Transform*> points;
    for (int i = 0; i < 6; ++i) points.push_back(GameObject::Create("p" + std::to_string(i))->transform());
    std::set<std::vector<Transform*>> orders;
    for (int round = 0; round < 4; ++round) {
        // A state left over from before, to show that InitSchedule empties allStates.
        f->allStates.push_back(std::make_shared<ProbeState>(f, &f->Machine(), "x", &steps));
        f->InitSchedule(points, false);
        EXPECT_THAT(f->allStates, IsEmpty());
        std::vector<Transform*> order;
        for (auto& h : f->schedules) order.push_back(h.get());
        EXPECT_EQ(std::set<Transform*>(order.begin(), order.end()), std::set<Transform*>(points.begin(), points.end()));
        orders.insert(order);
    }
    // Six points have 720 orders, so four fair shuffles all agree about once in 373 million runs.
    EXPECT_GT(orders.size(), 1u);

    // Turning keeps to the horizontal plane; a point straight above turns nothing.
    f->GoToPoint({3, 5, 3});
    // The direction (3, 0, 3) gives 3 / sqrt(18) = 0.7071. If the height of 5 counted, x would be
    // about 0.457.
    EXPECT_NEAR(f->transform()->forward().x, 0.7071f, 1e-4f);
    EXPECT_NEAR(f->transform()->forward().y, 0, 1e-5f);
    Quaternion before = f->transform()->rotation();
    // With the height removed the direction has no length and gives no heading, so the rotation
    // must stay exactly as it was.
    f->GoToPoint(f->transform()->position() + Vector3(0, 4, 0));
    EXPECT_EQ(f->transform()->rotation(), before);

    // No controller: the helpers do nothing. A disabled one is left alone; an enabled one damps or jumps.
    f->SetAnimationFloat(AnimationConstant::speedParam, 3.0f, true);
    f->TriggerAnimation(AnimationConstant::fireParam);
    auto* animator = GameObject::Create("model", f->transform())->AddComponent<Animator>();
    // Finds the animator on the child object; until this call anim is unset, which is the case
    // tried just above.
    f->EditorConfig();
    ASSERT_EQ(f->anim.get(), animator);
    animator->SetEnabled(false);
    f->SetAnimationFloat(AnimationConstant::speedParam, 3.0f, false);
    f->SetAnimationFloat(AnimationConstant::speedParam, 3.0f, true);
    EXPECT_EQ(animator->GetFloat(AnimationConstant::speedParam), 0.0f);
    animator->SetEnabled(true);
    Frames(1);
    // The last argument chooses the way: false moves part of the way towards 3, true sets it at
    // once.
    f->SetAnimationFloat(AnimationConstant::speedParam, 3.0f, false);
    float damped = animator->GetFloat(AnimationConstant::speedParam);
    EXPECT_GT(damped, 0.0f);
    EXPECT_LT(damped, 3.0f);
    f->SetAnimationFloat(AnimationConstant::speedParam, 3.0f, true);
    EXPECT_EQ(animator->GetFloat(AnimationConstant::speedParam), 3.0f);
    // An int argument picks the integer parameter instead of the float one.
    f->SetAnimationFloat(AnimationConstant::randomAttackParam, 4);
    EXPECT_EQ(animator->GetInteger(AnimationConstant::randomAttackParam), 4);
    f->TriggerAnimation(AnimationConstant::fireParam);
    f->SetAnimationBool(AnimationConstant::aimingParam, true);
    EXPECT_TRUE(animator->GetBool(AnimationConstant::fireParam));
    EXPECT_TRUE(animator->GetBool(AnimationConstant::aimingParam));
    // Takes a list, and a trigger that was not set, such as attackParam here, may be in it.
    f->ResetTriggerAnimation({AnimationConstant::fireParam, AnimationConstant::attackParam});
    EXPECT_FALSE(animator->GetBool(AnimationConstant::fireParam));
}
