// The patrol states of monsters and bots (wait, walk to a point) and the bots' burst at a target.
#include <gmock/gmock.h>

#include "engine/physics/Collider.h"
#include "engine/storage/Resources.h"
#include "framework/ObjectPool.h"
#include "gameplay/fighters/BulletSimulation.h"
#include "gameplay/fighters/WeaponController.h"
#include "gameplay/fsm/BotGunFiniteState.h"
#include "gameplay/fsm/CharacterStandingFiniteState.h"
#include "gameplay/fsm/WaitingFiniteState.h"
#include "tests/gameplay/StatesFixture.h"

namespace {

// Puts waiting, walking and burst states into a fighter's state machine and steps the engine to
// see when each one reports back. Each test builds a state, hooks OnDone or OnAnimTrigger to a
// counter, enters the state with ChangeState and then reads the counter. The callbacks are
// attached before entry, so a call made on entry is counted too. kFrame is one step at 60 frames a
// second and serves as the margin around timed events.
constexpr float kFrame = 1.0f / 60.0f;

TEST_F(StatesTest, WaitingStopsTheFighterAndHandsOverOnceItsTimeIsUp) {
    Dummy* d = Spawn<Dummy>("Bot");
    auto wait = std::make_shared<WaitingFiniteState>(d, Fsm(d), 3.0f);
    int done = 0;
    wait->OnDone = [&] { ++done; };
    Fsm(d)->ChangeState(wait);
    EXPECT_EQ(d->stops, 1);
    // The 3 s wait is bracketed: nothing may have fired at about 2.97 s, and the call has to come
    // within the next four frames, by about 3.03 s. The margin absorbs rounding in the summed
    // frame times.
    Engine::StepSeconds(3.0f - 2 * kFrame);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(Within(4 * kFrame, [&] { return done == 1; }));
    Frames(60);
    EXPECT_EQ(done, 1) << "timed out, it stays current and quiet";
    EXPECT_TRUE(IsCurrent(d, wait));
}

// stopDis is the distance asked for and stoppingDistance the one the state really uses: 0.2 is
// raised to 0.5, while 1.5 and 3.1 stay as they are.
struct WalkCase {
    const char* name;
    float stopDis;
    float stoppingDistance;
};

class WalkTest : public StatesTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkTest, FinishesOnceWithinTheFlatStopDistanceAndKeepsSteering) {
    const WalkCase& c = GetParam();
    Dummy* d = Spawn<Dummy>("Bot");
    const Vector3 goal(10, 0, 0);
    auto walk = std::make_shared<CharacterStandingFiniteState>(d, Fsm(d), goal, c.stopDis);
    EXPECT_EQ(walk->stoppingDistance, c.stoppingDistance);
    int done = 0;
    walk->OnDone = [&] { ++done; };
    Fsm(d)->ChangeState(walk);
    ASSERT_EQ(d->goals.size(), 1u);
    EXPECT_EQ(d->goals[0], goal);

    // Far above the point but just outside the distance: not there, as height does not count either way.
    d->transform()->SetPosition(goal + Vector3(-(c.stoppingDistance + 0.05f), 20, 0));
    Frames(5);
    EXPECT_EQ(done, 0);
    // Now 0.05 inside the distance, still 20 up and on another axis. With a distance of 1.5 the
    // flat gap is 1.45 and the walk ends, though the full 3D gap is about 20.
    d->transform()->SetPosition(goal + Vector3(0, 20, c.stoppingDistance - 0.05f));
    Frames(1);
    EXPECT_EQ(done, 1);
    size_t goals = d->goals.size();
    Frames(10);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(d->goals.size(), goals + 10) << "still sent to the point every frame";

    // The same state object is entered again, so entry has to clear the finished mark of the last
    // walk. The fighter is still within the distance, hence one frame is enough for the second
    // arrival.
    Fsm(d)->ChangeState(walk);  // a fresh entry walks again
    Frames(1);
    EXPECT_EQ(done, 2);
}

INSTANTIATE_TEST_SUITE_P(Walks, WalkTest,
                         ::testing::Values(WalkCase{"ShortIsRaised", 0.2f, 0.5f}, WalkCase{"Bot", 1.5f, 1.5f},
                                           WalkCase{"Monster", 3.1f, 3.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatesTest, AWalkThatReentersItselfOnArrivalWalksAgain) {
    Dummy* d = Spawn<Dummy>("Bot");
    auto walk = std::make_shared<CharacterStandingFiniteState>(d, Fsm(d), Vector3(0, 0, 0), 1.0f);
    int done = 0;
    walk->OnDone = [&] {
        ++done;
        // This re-enters the state from inside its own arrival call. The reset made on entry has
        // to survive the return from the callback: were the walk marked finished only after the
        // call, the count would stay at 1 instead of reaching 3.
        Fsm(d)->ChangeState(walk);  // a tour of one point
    };
    Fsm(d)->ChangeState(walk);
    Frames(3);
    EXPECT_EQ(done, 3) << "each entry arrives once";
}

TEST_F(StatesTest, BotBurstFacesItsTargetForOneSecondAndFiresEachCycle) {
    Dummy* bot = Spawn<Dummy>("Bot");
    Brute* monster = Spawn<Brute>("Monster", {5, 0, 0});
    AttackData timing;
    timing.attackTiming = 0.5f;
    auto burst = std::make_shared<BotGunFiniteState>(bot, monster, Fsm(bot), timing);
    // Read before the state is entered, so the one second cannot come from the attack message
    // passed to ChangeState below.
    EXPECT_EQ(burst->totalTime(), 1.0f);
    int shots = 0, done = 0;
    float doneAt = -1;
    burst->OnAnimTrigger = [&] { ++shots; };
    burst->OnDone = [&] {
        ++done;
        doneAt = Time::time();
    };
    Fsm(bot)->ChangeState(burst, MessageAttack{0.25f, 0.2f, 1.0f, 7});
    EXPECT_NEAR((bot->transform()->forward() - Vector3(1, 0, 0)).magnitude(), 0, 1e-4f);
    // The height of 3 has to be dropped from the direction. Left in, the bot would face about (0,
    // 0.51, -0.86) and miss the expected (0, 0, -1).
    monster->transform()->SetPosition({0, 3, -5});  // the target moves: the bot keeps facing it, flat
    Engine::StepSeconds(1.2f);
    EXPECT_NEAR((bot->transform()->forward() - Vector3(0, 0, -1)).magnitude(), 0, 1e-4f);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(doneAt, 1.0f, 2 * kFrame);
    // One second holds four cycles of 0.25 s, and counting both ends gives five shots. The margin
    // accepts 4 to 6, as frame rounding can move a shot across an edge.
    EXPECT_NEAR(shots, 5, 1) << "one shot per 0.25 s cycle";
}

TEST_F(StatesTest, BotBurstShootsTheMonsterThroughItsGun) {
    GameObject* bulletTemplate = Resources::RegisterTemplate("Test/StateBullet", [](GameObject& root) {
        root.layer = 2;
        root.AddComponent<Rigidbody>()->SetUseGravity(false);
        root.AddComponent<SphereCollider>(0.05f)->SetIsTrigger(true);
        root.AddComponent<BulletSimulation>()->targetsTag = {"Monster"};
    });
    ObjectPool::CreatePool(bulletTemplate, 4);
    Dummy* bot = Spawn<Dummy>("Bot");
    GameObject* gun = GameObject::Create("Gun", bot->transform());
    gun->transform()->SetLocalPosition({0, 1, 0.5f});
    WeaponController* weapon = gun->AddComponent<WeaponController>();
    weapon->character = bot;
    weapon->bulletSimulateOb = bulletTemplate->GetComponent<BulletSimulation>();

    Brute* monster = Spawn<Brute>("Monster", {0, 0, 8});
    // Has to match the bullet's targetsTag above, or the bullets would not count this fighter as a
    // target.
    monster->gameObject()->tag = "Monster";
    monster->col = monster->gameObject()->AddComponent<BoxCollider>(Vector3(1, 2, 1), Vector3(0, 1, 0));
    monster->isActive = true;
    // Regeneration would add health between hits and break the exact sum at the end.
    monster->regenHPperSecond = 0;

    AttackData timing;
    timing.attackTiming = 0.5f;
    auto burst = std::make_shared<BotGunFiniteState>(bot, monster, Fsm(bot), timing);
    const MessageAttack rifle{0.25f, 0.2f, 1.0f, 7};
    int shots = 0;
    // Height 1 is both the gun's height on the bot and the centre of the monster's box, so the
    // shots fly level into its middle.
    const Vector3 aim = monster->transform()->position() + Vector3(0, 1, 0);
    burst->OnAnimTrigger = [&] {
        ++shots;
        weapon->Fire(WeaponType::Rifle, aim, rifle.damage, bot->gameObject(), false);
    };
    Fsm(bot)->ChangeState(burst, rifle);
    // Half a second more than the burst lasts, so that the last bullet can cross the roughly 7
    // units to the box and return to its pool.
    Engine::StepSeconds(1.5f);
    ASSERT_NEAR(shots, 5, 1);
    // The damage of 7 travels from the message through Fire to the bullet: five shots leave 100 -
    // 35 = 65.
    EXPECT_EQ(monster->Health(), 100 - 7 * shots) << "every bullet landed with the weapon's damage";
    EXPECT_TRUE(ObjectPool::GetSpawned(bulletTemplate).empty()) << "and went back to the pool";
}

TEST_F(StatesTest, BotBurstOutlivesItsTargetWithoutTurning) {
    Dummy* bot = Spawn<Dummy>("Bot");
    Brute* monster = Spawn<Brute>("Monster", {0, 0, 5});
    auto burst = std::make_shared<BotGunFiniteState>(bot, monster, Fsm(bot), AttackData{});
    int done = 0;
    burst->OnDone = [&] { ++done; };
    Fsm(bot)->ChangeState(burst, MessageAttack{0.25f, 0.2f, 1.0f, 7});
    Object::Destroy(monster->gameObject());
    Frames(1);
    EXPECT_EQ(burst->target(), nullptr);
    // Read only after the target is gone, then compared exactly, so even a tiny turn during the
    // remaining second fails the test.
    Vector3 facing = bot->transform()->forward();
    Engine::StepSeconds(1.0f);
    EXPECT_EQ(bot->transform()->forward(), facing);
    EXPECT_EQ(done, 1) << "the burst still runs its time";
}

}  // namespace
