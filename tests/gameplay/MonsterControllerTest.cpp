// Monsters: rising, patrolling, seeing and chasing around walls, striking, reacting to hits, dying once,
// and leaving nothing behind when they are recycled or destroyed.
#include <gmock/gmock.h>

#include <cmath>

#include "engine/tween/Tweens.h"
#include "gameplay/fsm/ChaseFiniteState.h"
#include "tests/gameplay/MonsterFixture.h"

namespace {

class MonsterTest : public MonsterFixture {
protected:
    // The wall lies along the x axis through the origin and is 1 thick. The margin widens it on
    // all sides, so 0.3 forbids a centre closer than 0.8 to the middle line along its length.
    static bool InWall(const Vector3& p, float margin) {
        return std::fabs(p.x) < kWallHalfLength + margin && std::fabs(p.z) < 0.5f + margin;
    }
    // A monster without a state gives a null pointer, and the cast of null stays null, so it
    // counts as not chasing.
    static bool Chasing(MonsterController* m) {
        return dynamic_cast<ChaseFiniteState*>(m->CurrentState().get()) != nullptr;
    }
    static bool AnimBool(Character* c, int id) { return c->anim->GetBool(id); }
};

}  // namespace

TEST_F(MonsterTest, SeesATargetBeyondTheWallChasesItAroundAndStrikesOncePerSecond) {
    // Player and monster stand on opposite sides of the wall, both at x = 0, so the direct way is
    // blocked and the path must go round an end.
    TestFighter* player = Fighter("Player", {0, 0, 8});
    MonsterController* m = Monster({0, 0, -4}, {{-6, 0, -12}, {6, 0, -12}}, 0, eMonsterType::Runeclaw);
    Frames(3);
    ASSERT_TRUE(m->isActive);
    ASSERT_EQ(m->target.get(), player) << "the target is in sight through the wall";
    ASSERT_TRUE(Chasing(m));
    EXPECT_FLOAT_EQ(m->agent->speed, m->speedAtChasing);

    // The chase may last chaseInterval, so that is the time allowed to arrive. The condition also
    // checks the position each time it is asked, which catches a short cut through the wall on the
    // way and not only at the end.
    bool struck = Within(m->chaseInterval, [&] {
        EXPECT_FALSE(InWall(m->transform()->position(), 0.3f)) << "through the wall at " << m->transform()->position().ToString();
        return player->Health() < 1000;
    });
    ASSERT_TRUE(struck) << "never reached the target";
    EXPECT_GT(m->transform()->position().z, 0.5f) << "struck from the far side of the wall";
    EXPECT_LE(Apart(m, player), m->attackDistance + 0.01f);
    EXPECT_EQ(player->Health(), 1000 - 50) << "a strike deals the monster's damage";
    EXPECT_TRUE(AnimBool(m, AnimationConstant::attackParam));

    // Standing by the target: one strike a second at most.
    int healthAfterFirst = player->Health();
    Seconds(3.0f);
    // A strike takes 50, so the lost health divided by 50 is the number of strikes. Three seconds
    // can hold two or three, depending on where the window falls between them.
    int strikes = (healthAfterFirst - player->Health()) / 50;
    EXPECT_GE(strikes, 2);
    EXPECT_LE(strikes, 3);
}

TEST_F(MonsterTest, WalksItsTourInALoopAndChangesItsPace) {
    const Vector3 a{-8, 0, -12}, b{8, 0, -12};
    MonsterController* m = Monster({0, 0, -16}, {a, b});
    int visitsA = 0, visitsB = 0;
    bool nearA = false, nearB = false;
    std::vector<float> speeds;
    // Stops at two visits to each point or after 4200 frames, 70 seconds, so a monster that gets
    // stuck fails the checks below instead of hanging the test.
    for (int f = 0; f < 70 * 60 && (visitsA < 2 || visitsB < 2); ++f) {
        Frames(1);
        const Vector3 p = m->transform()->position();
        // Arrival is measured on the ground plane with 0.2 of slack beyond the monster's own
        // stopping distance.
        const bool inA = Flat(p, a) <= m->stopDistant + 0.2f, inB = Flat(p, b) <= m->stopDistant + 0.2f;
        // Adds one only on the frame of entering the circle. A monster waiting at the point for
        // many frames still counts as one visit.
        visitsA += inA && !nearA;
        visitsB += inB && !nearB;
        nearA = inA;
        nearB = inB;
        // Keeps a speed only when it differs from the last one, so the list's length tells how
        // often the pace changed.
        if (speeds.empty() || speeds.back() != m->agent->speed) speeds.push_back(m->agent->speed);
        ASSERT_EQ(m->target.get(), nullptr);
    }
    EXPECT_GE(visitsA, 2) << "the tour starts again after its last point";
    EXPECT_GE(visitsB, 2);
    ASSERT_GE(speeds.size(), 3u) << "a new pace after each step of the tour";
    for (float s : speeds) {
        // The chasing speed can be on the agent although no target was ever seen, so it is left
        // out of the patrol range check.
        if (s == m->speedAtChasing) continue;
        EXPECT_GE(s, m->speedAtPartrolling);
        EXPECT_LE(s, m->speedAtPartrolling + m->speedChangeMax);
    }
    EXPECT_GE(m->speedParamValue, 1.0f);
    EXPECT_LE(m->speedParamValue, 7.0f);

    m->speedAtPartrolling = 0;  // from broken data: no infinite walk animation
    m->agent->SetIsStopped(false);
    m->ChangeSpeed();
    EXPECT_TRUE(std::isfinite(m->speedParamValue));
}

TEST_F(MonsterTest, WhileRisingItIgnoresHitsAndSeesNothingThenWakesAndSees) {
    TestFighter* player = Fighter("Player", {2, 0, -10});
    // The last argument is the time of the rise, 1 second: the checks at 0.5 s fall inside it and
    // those at 1.1 s after it.
    MonsterController* m = Monster({0, 0, -10}, {}, 1.0f);
    Transform* model = m->ModelScale.get();
    // Only the model sinks below the ground; the monster itself already stands at its spawn
    // position.
    EXPECT_NEAR(model->localPosition().y, -MonsterController::kRiseDepth, 1e-4f);
    // The size is one of four, and the test cannot know which, so it accepts each of them.
    const float scale = model->localScale().x;
    EXPECT_TRUE(std::fabs(scale - 1.1f) < 1e-4f || std::fabs(scale - 1.0f) < 1e-4f ||
                std::fabs(scale - 0.9f) < 1e-4f || std::fabs(scale - 0.8f) < 1e-4f)
        << scale;

    Seconds(0.5f);
    m->OnHitHandle(Shot(player, m, 30));
    EXPECT_EQ(m->Health(), 100) << "inactive: the hit is ignored";
    EXPECT_FALSE(m->col->enabled());
    EXPECT_FALSE(m->colHitBox->enabled());
    EXPECT_FALSE(m->atkRangeGo->activeSelf());
    EXPECT_EQ(m->target.get(), nullptr) << "no sight while rising";

    Seconds(0.6f);
    EXPECT_TRUE(m->isActive);
    EXPECT_NEAR(model->localPosition().y, 0.0f, 1e-4f) << "risen to the ground";
    EXPECT_TRUE(m->col->enabled());
    // The sight was switched on a moment ago, and the physics needs a step to report a fighter
    // that was inside it from the start.
    Frames(2);
    EXPECT_EQ(m->target.get(), player) << "a fighter already inside the shown sight is seen";
}

TEST_F(MonsterTest, AHitTurnsItToTheShooterAndItKeepsTheNearerOfTwoFighters) {
    // Out of sight of each other: chases start from hits only.
    TestFighter* player = Fighter("Player", {5, 0, -15});  // 20 away
    TestFighter* nearBot = Fighter("NearBot", {-15, 0, 0});  // 15 away
    TestFighter* farBot = Fighter("FarBot", {15, 0, 5});     // 36 away
    MonsterController* m = Monster({-15, 0, -15});
    Frames(2);
    // Shortened before the first hit, so that the bot's chase runs out within the 2.5 s waited for
    // below.
    m->chaseInterval = 2.0f;

    m->OnHitHandle(Shot(player, m, 10));
    EXPECT_EQ(m->Health(), 90);
    ASSERT_EQ(m->target.get(), player);
    // The shooter stands at the same z and 20 further along x, so facing it means facing right.
    EXPECT_GT(Vector3::Dot(m->transform()->forward(), Vector3::right()), 0.99f) << "turned to the shooter";
    // Holding the state keeps the object alive, so a later match proves it is the same chase and
    // not a new one at a reused address.
    std::shared_ptr<FiniteState> playerChase = m->CurrentState();

    struct Case {
        TestFighter* shooter;
        Character* expected;
    };
    // No frame passes between the hits, so the distances hold: the far bot at 36 does not replace
    // the player at 20, the near bot at 15 does.
    for (const Case& c : {Case{farBot, player}, Case{nearBot, nearBot}}) {
        SCOPED_TRACE(c.shooter->GetName());
        m->OnHitHandle(Shot(c.shooter, m, 10));
        EXPECT_EQ(m->target.get(), c.expected);
    }
    ASSERT_NE(m->CurrentState(), playerChase);

    // The bot's chase ends: back to the player's chase, which ran on; the monster now at patrol pace.
    ASSERT_TRUE(Within(2.5f, [&] { return m->CurrentState() == playerChase; }));
    // Going back to the earlier chase restores the state only. The target stays empty and the pace
    // is that of a patrol, so a chase state does not imply a target.
    EXPECT_EQ(m->target.get(), nullptr);
    EXPECT_FLOAT_EQ(m->agent->speed, m->speedAtPartrolling);
    EXPECT_FLOAT_EQ(m->speedParamValue, 1.0f);
}

TEST_F(MonsterTest, AHiddenTargetIsGivenUpInTheNextFrame) {
    TestFighter* player = Fighter("Player", {0, 0, -8});
    MonsterController* m = Monster({0, 0, -14}, {{-6, 0, -16}});
    Frames(3);
    ASSERT_TRUE(Chasing(m));
    // Hiding changes nothing but this flag; the player stays where it was, in plain sight, so only
    // the flag can end the chase.
    player->isHide = true;
    Frames(1);
    EXPECT_FALSE(Chasing(m));
    EXPECT_EQ(m->target.get(), nullptr);
    EXPECT_FLOAT_EQ(m->agent->speed, m->speedAtPartrolling);
    // Hidden, the player walks through the sight unseen.
    Teleport(m, {0, 0, -18});
    Frames(2);
    EXPECT_EQ(m->target.get(), nullptr);
}

TEST_F(MonsterTest, DiesOnceFromAHitAnnouncingItsKillerAndLiesStillUntilRecycled) {
    // With a pool for the template, the dead monster goes back to it after the delay; without one
    // it would be destroyed, as the last test of the file shows.
    ObjectPool::CreatePool(Template(eMonsterType::Blue), 1);
    TestFighter* player = Fighter("Player", {10, 0, -15});
    MonsterController* m = Monster({-10, 0, -15}, {{-12, 0, -12}});
    Frames(2);

    TestFighter* bot = Fighter("Bot", {-16, 0, 5});
    // 99 of 100 leaves the monster alive with 1 and chasing the player, so the killing hit comes
    // from someone else and the killer in the message cannot be mistaken for the current target.
    m->OnHitHandle(Shot(player, m, 99));
    ASSERT_EQ(m->Health(), 1);
    ASSERT_TRUE(Chasing(m));
    // Taken after the first hit has turned the monster to the player, and no frame follows, so any
    // later turn could come only from the bot's shot.
    const Vector3 facing = m->transform()->forward();
    m->OnHitHandle(Shot(bot, m, 5));
    ASSERT_TRUE(m->isDead);
    ASSERT_EQ(Deaths(), 1);
    auto died = std::any_cast<CharacterDiedMsg>(PostsOf(EventID::OnCharacterDied)[0].payload);
    EXPECT_EQ(died.victim.get(), m->gameObject());
    EXPECT_EQ(died.team, eTeam::Team2);
    EXPECT_EQ(died.killer.get(), bot->gameObject());
    EXPECT_GT(Vector3::Dot(m->transform()->forward(), facing), 0.999f) << "a corpse does not turn to its killer";

    // A corpse: no chase, no target, no collider, no pace; the "Defeat" pose.
    EXPECT_EQ(m->CurrentState(), nullptr) << "the lethal hit starts no chase";
    EXPECT_EQ(m->target.get(), nullptr);
    EXPECT_FALSE(m->col->enabled());
    EXPECT_FALSE(m->colHitBox->enabled());
    EXPECT_FLOAT_EQ(m->agent->speed, 0.0f);
    EXPECT_TRUE(AnimBool(m, AnimationConstant::defeatParam));
    EXPECT_FLOAT_EQ(m->anim->GetFloat(AnimationConstant::speedAnim), 2.0f);

    // Tries both ways to die a second time, another hit and a direct call; the death count must
    // stay at 1.
    m->OnHitHandle(Shot(player, m, 50));
    m->Dead();
    player->transform()->SetPosition(m->transform()->position() + Vector3(3, 0, 0));
    Frames(2);
    EXPECT_EQ(Deaths(), 1) << "dead once, announced once";
    EXPECT_EQ(m->CurrentState(), nullptr) << "its sight still sees the player, yet it gives no chase";
    EXPECT_EQ(m->target.get(), nullptr);

    // With the two frames above, this ends about 0.17 s before the return is due, and the next
    // wait passes it by about 0.13 s.
    Seconds(m->delayDeadRecycle - 0.2f);
    EXPECT_TRUE(m->gameObject()->activeSelf());
    Seconds(0.3f);
    EXPECT_FALSE(m->gameObject()->activeSelf());
    EXPECT_EQ(ObjectPool::CountPooled(Template(eMonsterType::Blue)), 1) << "back in the pool, not destroyed";
}

// The animation speed, the "Defeat" pose and the tipping over depend on the kind; NextBoss alone
// tips its model over instead of playing the pose.
TEST_F(MonsterTest, EachKindDiesInItsOwnWay) {
    struct Case {
        eMonsterType type;
        float speedAnim;
        bool defeat;
        bool tipsOver;
    };
    const Case cases[] = {
        {eMonsterType::Runeclaw, 1, true, false},   {eMonsterType::NextBoss, 1, false, true},
        {eMonsterType::Blue, 2, true, false},       {eMonsterType::Vesk, 2, true, false},
        {eMonsterType::Green, 2, true, false},      {eMonsterType::Orange, 2, true, false},
        {eMonsterType::GobGobTusk, 2, true, false}, {eMonsterType::GobGobRig, 2, true, false},
    };
    TestFighter* player = Fighter("Player", {15, 0, 15});
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumToString(c.type));
        MonsterController* m = Monster({-10, 0, -12}, {{10, 0, -12}}, 0, c.type);
        Seconds(4.5f);  // past the first wait: walking
        ASSERT_TRUE(m->agent->hasPath());
        // Forgets the calls of the spawn and the first wait, so the five frames below are judged
        // on walking alone.
        m->anim->ClearCalls();
        Frames(5);
        bool drivesSpeed = false;
        for (const AnimatorCall& call : m->anim->calls())
            drivesSpeed |= call.id == AnimationConstant::speedParam && call.value > 0;
        EXPECT_EQ(drivesSpeed, c.type != eMonsterType::NextBoss) << "the walk animation";

        m->OnHitHandle(Shot(player, m, 1000));
        ASSERT_TRUE(m->isDead);
        EXPECT_FLOAT_EQ(m->anim->GetFloat(AnimationConstant::speedAnim), c.speedAnim);
        EXPECT_EQ(AnimBool(m, AnimationConstant::defeatParam), c.defeat);
        // Checked right after the hit, before time passes, because the tween is finished once the
        // 0.6 s below are over.
        EXPECT_EQ(Tweens::IsTweening(m->BossDieRotateId()), c.tipsOver);
        Seconds(0.6f);
        // Angles are read back between 0 and 360, so a model tipped by -90 degrees shows as 270.
        const Vector3 euler = m->ModelScale->localEulerAngles();
        if (c.tipsOver)
            EXPECT_NEAR(euler.x, 270.0f, 0.5f) << euler.ToString();
        else
            EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
        // Each kind starts from the same place, so the corpse goes at once and does not stay in
        // the next one's way.
        Object::DestroyImmediate(m->gameObject());
    }
}

TEST_F(MonsterTest, AWonLevelKillsEveryMonsterSilentlyAndTheRisingOnesStayDead) {
    TestFighter* player = Fighter("Player", {0, 0, -8});
    // One monster for each stage a won level can meet: chasing, patrolling and still rising.
    MonsterController* chasing = Monster({0, 0, -14});
    MonsterController* patrolling = Monster({-14, 0, 14}, {{14, 0, 14}});
    MonsterController* rising = Monster({14, 0, 10}, {}, 2.0f);
    Frames(3);
    ASSERT_EQ(chasing->target.get(), player);

    GameStateManager::WaitComplete();
    // No frame runs after the state change, so the deaths must happen within the call itself.
    for (MonsterController* m : {chasing, patrolling, rising}) EXPECT_TRUE(m->isDead);
    EXPECT_EQ(Deaths(), 0) << "deaths of a won level are not announced";

    // Outlasts the 2 second rise of the third monster, the moment at which it would have become
    // active had it not died.
    Seconds(2.5f);
    EXPECT_FALSE(rising->isActive) << "a dead monster is never activated";
    EXPECT_FALSE(rising->col->enabled());
    EXPECT_FALSE(rising->atkRangeGo->activeSelf());
    EXPECT_EQ(rising->CurrentState(), nullptr);
    EXPECT_EQ(player->Health(), 1000);
}

TEST_F(MonsterTest, NothingOfAFormerLifeRunsOnARecycledMonster) {
    GameObject* prefab = Template(eMonsterType::Blue);
    // A pool with a single copy makes the reuse certain: the next spawn must return the same
    // object, which the pointer comparisons below rely on.
    ObjectPool::CreatePool(prefab, 1);
    TestFighter* player = Fighter("Player", {0, 0, -8});

    // Recycled alive in the middle of a chase: a level won meanwhile does not reach it in the pool.
    MonsterController* m = Monster({0, 0, -14});
    Frames(3);
    ASSERT_EQ(m->target.get(), player);
    ObjectPool::Recycle(m->gameObject());
    GameStateManager::WaitComplete();
    // Returns to play for the lives that follow, since the won state was needed only to see
    // whether it reaches the pooled monster.
    GameStateManager::Play();
    EXPECT_FALSE(m->isDead);

    // Reused beside the player: no chase left over, no strike while it rises.
    ASSERT_EQ(Monster({0, 0, -9}, {}, 1.0f), m) << "the pooled copy is reused";
    EXPECT_EQ(m->CurrentState(), nullptr);
    EXPECT_EQ(m->target.get(), nullptr);
    // Stays just inside the 1 second rise, with the player only 1 away, so a strike left over from
    // the former life would have landed.
    Seconds(0.9f);
    EXPECT_EQ(player->Health(), 1000) << "no strike while rising, though the player is in reach";

    // Killed, recycled before its own return to the pool, reused: that return no longer happens, and the
    // death pose is gone.
    Seconds(0.5f);
    ASSERT_TRUE(m->isActive);
    m->OnHitHandle(Shot(player, m, 1000));
    ASSERT_TRUE(m->isDead);
    // Shorter than the delay before a corpse returns to the pool, so that return is still pending
    // when the test recycles the monster itself.
    Seconds(1.0f);
    ObjectPool::Recycle(m->gameObject());
    ASSERT_EQ(Monster({10, 0, -14}), m);
    EXPECT_FALSE(m->isDead);
    EXPECT_FALSE(AnimBool(m, AnimationConstant::defeatParam));
    // Counted from the reuse, this wait goes past the moment the former death would have sent the
    // monster back to the pool.
    Seconds(m->delayDeadRecycle);
    EXPECT_TRUE(m->gameObject()->activeSelf()) << "the former death's return to the pool was cancelled";
    EXPECT_TRUE(m->isActive);

    // Recycled while rising: the rise no longer moves its model.
    MonsterController* riser = Monster({10, 0, 14}, {}, 5.0f);
    Transform* model = riser->ModelScale.get();
    Seconds(0.3f);
    // Makes sure the rise is really running; otherwise the check after the recycling would pass
    // without proving anything.
    ASSERT_TRUE(Tweens::IsTweening(model));
    ObjectPool::Recycle(riser->gameObject());
    EXPECT_FALSE(Tweens::IsTweening(model));
}

TEST_F(MonsterTest, ADestroyedTargetOrMonsterLeavesNothingDangling) {
    TestFighter* player = Fighter("Player", {0, 0, -8});
    MonsterController* m = Monster({0, 0, -14}, {{-6, 0, -16}});
    MonsterController* other = Monster({6, 0, -14});
    Frames(3);
    ASSERT_EQ(m->target.get(), player);
    ASSERT_EQ(other->target.get(), player);
    // Both monsters hold this player as their target, so its destruction touches two running
    // chases.
    Object::Destroy(player->gameObject());
    Frames(2);
    EXPECT_FALSE(Chasing(m)) << "a chase of a destroyed target ends";
    EXPECT_EQ(m->target.get(), nullptr);

    // Destroyed while the level still runs, so a handler it left registered would be called by the
    // state change that follows.
    Object::Destroy(other->gameObject());
    Frames(1);
    GameStateManager::WaitComplete();  // no call reaches the destroyed monster
    EXPECT_TRUE(m->isDead);
    // The raw pointer cannot be tested once its object is gone, while the handle turns empty on
    // destruction.
    Handle<MonsterController> kept(m);
    Seconds(m->delayDeadRecycle + 0.1f);  // not pooled: destroyed on its return
    EXPECT_FALSE(kept);
}
