// Trigger and collision messages: when pairs begin and end, who hears them, and callbacks that change the scene.
#include <gmock/gmock.h>

#include "tests/engine/PhysicsFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Builds small scenes, advances them in fixed physics steps and compares the ordered list of
// messages with the expected one. Listener components append to one static list, which heard
// refers to, and their callbacks let a test change the scene while a message is being delivered.
// The list keeps growing, so tests clear it between phases, and the table-driven ones also call
// Engine::Reset() before building a case. ElementsAre compares order as well as content, so the
// order of delivery is part of what is checked.
class PhysicsEventTest : public PhysicsTest {
public:
    std::vector<std::string>& heard = Listener::Heard();

    // A player body standing still and a monster's sight sphere around it.
    GameObject* player = nullptr;
    GameObject* sight = nullptr;
    // The sphere's centre is 1 from the capsule's axis and the radii add up to 3.5, so the two
    // overlap deeply. Gravity is off so that the player stays there over many steps. Only the
    // player has a body.
    void PlayerInSight() {
        player = Fighter("player", {0, 0, 0});
        Body(player, false, false);
        player->AddComponent<Listener>();
        sight = Ball("sight", {1, 1, 0}, 3, true);
        sight->AddComponent<Listener>();
    }
};

}  // namespace

TEST_F(PhysicsEventTest, EnterWhenActivatedOrEnabledInsideAndNoExitWhenSwitchedOff) {
    PlayerInSight();
    sight->SetActive(false);
    Steps(2);
    EXPECT_THAT(heard, IsEmpty());

    sight->SetActive(true);  // shown while the player stands in it
    Steps(1);
    EXPECT_THAT(heard, ElementsAre("player:TriggerEnter:sight", "sight:TriggerEnter:player"));
    heard.clear();
    Steps(3);
    EXPECT_THAT(heard, IsEmpty());  // once per overlap

    sight->SetActive(false);
    Steps(2);
    EXPECT_THAT(heard, IsEmpty());  // forgotten, no exit
    sight->SetActive(true);
    Steps(1);
    EXPECT_THAT(heard, ElementsAre("player:TriggerEnter:sight", "sight:TriggerEnter:player"));
    heard.clear();

    auto* shape = sight->GetComponent<SphereCollider>();
    shape->SetEnabled(false);
    Steps(1);
    EXPECT_THAT(heard, IsEmpty());
    shape->SetEnabled(true);
    Steps(1);
    EXPECT_THAT(heard, ElementsAre("player:TriggerEnter:sight", "sight:TriggerEnter:player"));
    heard.clear();

    // Stays only when asked for, every step while the overlap lasts.
    Physics::sendTriggerStay = true;
    Steps(2);
    EXPECT_THAT(heard, ElementsAre("player:TriggerStay:sight", "sight:TriggerStay:player", "player:TriggerStay:sight",
                                   "sight:TriggerStay:player"));
    heard.clear();

    // Moving away while both stay active is what does send Exit: the gap is now 9 - 3 - 0.5 = 5.5.
    // No Stay comes in the step that finds the overlap ended.
    player->transform()->SetPosition({10, 0, 0});
    Steps(1);
    EXPECT_THAT(heard, ElementsAre("player:TriggerExit:sight", "sight:TriggerExit:player"));
}

// Runs one script over several ways of switching off: overlap, off, silence, on, Enter. The
// functions take the fixture as a parameter because PlayerInSight() replaces player and sight for
// each case.
TEST_F(PhysicsEventTest, EveryWayOfSwitchingOffForgetsThePairWithoutExit) {
    struct Case {
        const char* name;
        std::function<void(PhysicsEventTest&)> off;
        std::function<void(PhysicsEventTest&)> on;  // null: gone for good
    };
    const Case cases[] = {
        {"collider disabled", [](auto& t) { t.sight->template GetComponent<Collider>()->SetEnabled(false); },
         [](auto& t) { t.sight->template GetComponent<Collider>()->SetEnabled(true); }},
        {"own object deactivated", [](auto& t) { t.player->SetActive(false); },
         [](auto& t) { t.player->SetActive(true); }},
        {"parent deactivated",
         [](auto& t) {
             // The second round runs this again: the sight moves from the first parent to a new
             // one, and switching on wakes whichever parent it has then.
             auto* parent = GameObject::Create("parent");
             t.sight->transform()->SetParent(parent->transform());
             parent->SetActive(false);
         },
         [](auto& t) { t.sight->transform()->parent()->gameObject()->SetActive(true); }},
        {"destroyed now", [](auto& t) { Object::DestroyImmediate(t.sight); }, nullptr},
        {"destroyed at the end of the frame", [](auto& t) {
             Object::Destroy(t.player);
             Engine::Step();
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        heard.clear();
        PlayerInSight();
        Steps(1);
        // The pair must have begun, or the silence checked below would prove nothing.
        ASSERT_EQ(heard.size(), 2u);
        heard.clear();
        c.off(*this);
        Steps(2);
        EXPECT_THAT(heard, IsEmpty());
        if (!c.on) continue;
        c.on(*this);
        Steps(1);
        EXPECT_THAT(heard, ElementsAre("player:TriggerEnter:sight", "sight:TriggerEnter:player"));
        // Off and on again between two steps, as a pool recycles and respawns: a new overlap.
        heard.clear();
        c.off(*this);
        c.on(*this);
        Steps(1);
        EXPECT_THAT(heard, ElementsAre("player:TriggerEnter:sight", "sight:TriggerEnter:player"));
    }
}

// Both balls carry one Listener, so a pair shows up as exactly two messages, Trigger or Collision
// alike, and no pair as none. Only the count is compared.
TEST_F(PhysicsEventTest, PairRules) {
    struct Case {
        const char* name;
        std::function<void()> build;  // makes "a" and "b" overlapping
        bool pairs;
    };
    // The centres are 0.5 apart with radii of 1, an overlap of 1.5, so distance is no reason for a
    // missing message. The pair returned lets a case choose which ball gets the body.
    auto twoBalls = [](bool aTrigger, bool bTrigger) {
        auto* a = Ball("a", {0, 0, 0}, 1, aTrigger);
        auto* b = Ball("b", {0.5f, 0, 0}, 1, bTrigger);
        a->AddComponent<Listener>();
        b->AddComponent<Listener>();
        return std::pair{a, b};
    };
    const Case cases[] = {
        {"static trigger and static solid", [&] { twoBalls(true, false); }, false},
        {"static trigger and kinematic body",
         [&] { Body(twoBalls(true, false).second, true); }, true},
        {"dynamic body and static trigger", [&] { Body(twoBalls(true, false).second, false, false); }, true},
        {"two triggers with a body", [&] { Body(twoBalls(true, true).first, true); }, true},
        {"two triggers when trigger pairs are off",
         [&] {
             Physics::triggersPairWithTriggers = false;
             Body(twoBalls(true, true).first, true);
         },
         false},
        {"layers the matrix ignores",
         [&] {
             auto [a, b] = twoBalls(true, false);
             Body(b, true);
             a->layer = 9;
             b->layer = 10;
             // a is on 9 and b on 10, so the swapped arguments also show that their order does not
             // matter.
             Physics::IgnoreLayerCollision(10, 9);
         },
         false},
        {"both on Ignore Raycast",
         [&] {
             auto [a, b] = twoBalls(true, false);
             Body(b, true);
             a->layer = b->layer = 2;
         },
         false},
        {"Ignore Raycast with Default",
         [&] {
             auto [a, b] = twoBalls(true, false);
             Body(b, true);
             a->layer = 2;
         },
         true},
        {"colliders ignoring each other",
         [&] {
             auto [a, b] = twoBalls(true, false);
             Body(b, true);
             Physics::IgnoreCollision(a->GetComponent<Collider>(), b->GetComponent<Collider>());
         },
         false},
        {"two colliders of one body",
         [&] {
             auto [a, b] = twoBalls(true, false);
             Body(a, true);
             // b now finds a's body above it, so both colliders belong to one body. a sits
             // unturned at the origin, so the overlap is not disturbed.
             b->transform()->SetParent(a->transform());
         },
         false},
        {"solids without a dynamic body",
         [&] {
             // Solids need a dynamic body on one side; the kinematic one that was enough for a
             // trigger is not enough here.
             auto [a, b] = twoBalls(false, false);
             Body(a, true);
         },
         false},
        {"solid and dynamic body", [&] { Body(twoBalls(false, false).first, false, false); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        heard.clear();
        c.build();
        Steps(1);
        EXPECT_EQ(heard.size(), c.pairs ? 2u : 0u);
    }
}

// A message goes to the Listeners on the collider's own object first and then to those on the
// object holding its body.
TEST_F(PhysicsEventTest, MessagesReachBothObjectsAndTheBodyAboveAChildCollider) {
    auto* root = Fighter("player", {0, 0, 0});
    Body(root, false, false);
    root->AddComponent<Listener>();
    auto* attack = Ball("attack", {0, 1, 3}, 2.5f, true, root->transform());
    attack->AddComponent<Listener>();
    attack->AddComponent<Listener>()->SetEnabled(false);  // messages also reach switched-off behaviours
    auto* monster = Fighter("monster", {0, 0, 4});
    monster->AddComponent<Listener>();
    Steps(1);
    // attack appears twice for its two Listeners, and player once because it holds the body. The
    // monster is told about attack, the collider it met, not about the player.
    EXPECT_THAT(heard, ElementsAre("attack:TriggerEnter:monster", "attack:TriggerEnter:monster",
                                   "player:TriggerEnter:monster", "monster:TriggerEnter:attack"));
    // The monster's capsule and the player's own capsule do not touch: one pair only.
}

// At 0.02 s a step, a speed of 50 covers 1 unit, while the targets are 0.1 to 0.3 thick, so a
// check at the end positions alone would miss them.
TEST_F(PhysicsEventTest, BulletsAtFiftyUnitsASecondDoNotPassThroughThinThings) {
    struct Case {
        const char* name;
        std::function<GameObject*()> target;
        float touchZ;  // the bullet's centre when it first touches
    };
    // touchZ is the near face less the bullet's radius: 4.5 - 0.05 - 0.1 = 4.35 for the wall, 2.5
    // - 0.15 - 0.1 = 2.25 for the monster. The last box is 4 deep in z until its yaw of 90 swings
    // the 0.1 side into the path.
    const Case cases[] = {
        {"thin wall", [] { return Box("wall", {0, 1, 4.5f}, {4, 4, 0.1f}); }, 4.35f},
        {"narrow monster", [] { return Fighter("monster", {0, 0, 2.5f}, 0.15f); }, 2.25f},
        {"turned thin box", [] { return Box("wall", {0, 1, 3.5f}, {0.1f, 4, 4}, 90); }, 3.35f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        heard.clear();
        GameObject* target = c.target();
        // A trigger bullet recycles itself on its first contact.
        auto* bullet = Ball("bullet", {0, 1, 0}, 0.1f, true);
        bullet->layer = 2;
        Body(bullet, false, false)->SetVelocity({0, 0, 50});
        auto* l = bullet->AddComponent<Listener>();
        float seenZ = -1;
        l->onTriggerEnter = [&](Collider* other) {
            EXPECT_EQ(other->gameObject(), target);
            seenZ = bullet->transform()->position().z;
            bullet->SetActive(false);
        };
        // Ten steps would carry it 10 units, past every target, so a single message shows that it
        // stopped taking part.
        Steps(10);
        EXPECT_THAT(heard, ElementsAre("bullet:TriggerEnter:" + target->name));
        EXPECT_NEAR(seenZ, c.touchZ, 1e-3f);
        EXPECT_FALSE(bullet->activeSelf());

        // A solid bullet stops there and reports the collision.
        heard.clear();
        auto* slug = Ball("slug", {0, 1, 0}, 0.1f);
        auto* rb = Body(slug, false, false);
        rb->SetVelocity({0, 0, 50});
        auto* sl = slug->AddComponent<Listener>();
        Steps(10);
        // An ASSERT, because collisions.at(0) below throws when nothing was recorded.
        ASSERT_THAT(heard, ElementsAre("slug:CollisionEnter:" + target->name));
        EXPECT_NEAR(slug->transform()->position().z, c.touchZ, 1e-3f);
        EXPECT_NEAR(rb->velocity().z, 0, 1e-4f);
        const Collision& hit = sl->collisions.at(0);
        EXPECT_EQ(hit.collider, target->GetComponent<Collider>());
        EXPECT_NEAR(hit.relativeVelocity.z, 50, 1e-3f);
        ASSERT_EQ(hit.contactCount(), 1);
        // The normal points from the target towards the receiver, against the motion.
        EXPECT_NEAR(hit.GetContact(0).normal.z, -1, 1e-3f);
        EXPECT_NEAR(hit.impulse.z, -50, 1e-2f);  // mass 1, from 50 to 0
    }
}

// A speed of 100 covers 2 units a step, from 0.5 to 2.5, so one step crosses both boxes. Enters
// have to be ordered by where along the path the touch happened.
TEST_F(PhysicsEventTest, SweptEntersComeInPathOrder) {
    // Created far first, so creation order alone would put it first.
    auto* far = Box("far", {0, 1, 1.8f}, {2, 2, 0.1f}, 0, true);
    auto* near = Box("near", {0, 1, 1.2f}, {2, 2, 0.1f}, 0, true);
    auto* bullet = Ball("bullet", {0, 1, 0.5f}, 0.05f, true);
    Body(bullet, false, false)->SetVelocity({0, 0, 100});
    // While each message runs the bullet reads as being where it touched; then it goes on to the end.
    std::vector<float> seen;
    bullet->AddComponent<Listener>()->onTriggerEnter = [&](Collider*) {
        seen.push_back(bullet->transform()->position().z);
    };
    (void)far;
    (void)near;
    Steps(1);
    EXPECT_THAT(heard, ElementsAre("bullet:TriggerEnter:near", "bullet:TriggerEnter:far"));
    ASSERT_EQ(seen.size(), 2u);
    // Near face less radius: 1.2 - 0.05 - 0.05 = 1.1, and 1.8 - 0.05 - 0.05 = 1.7 for the far one.
    EXPECT_NEAR(seen[0], 1.1f, 1e-3f);
    EXPECT_NEAR(seen[1], 1.7f, 1e-3f);
    EXPECT_NEAR(bullet->transform()->position().z, 2.5f, 1e-5f);
    heard.clear();
    Steps(1);
    EXPECT_THAT(heard, ElementsAre("bullet:TriggerExit:near", "bullet:TriggerExit:far"));
}

// The body is kinematic and is given no velocity; its motion is the change of its transform
// between two steps. Each move covers 1 unit and ends clear of the wall, so the Enter at 2.5 -
// 0.05 - 0.1 = 2.35 has to come from a sweep.
TEST_F(PhysicsEventTest, AContinuousBodyMovedByItsTransformReportsTriggersItCrossed) {
    Box("wall", {0, 1, 2.5f}, {4, 4, 0.1f});
    auto* bullet = Ball("bullet", {0, 1, 0}, 0.1f, true);
    auto* rb = Body(bullet, true);
    rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    float seenZ = -1;
    bullet->AddComponent<Listener>()->onTriggerEnter = [&](Collider*) { seenZ = bullet->transform()->position().z; };
    Steps(1);
    for (int i = 0; i < 4; ++i) {
        bullet->transform()->Translate({0, 0, 1});
        Steps(1);
    }
    EXPECT_THAT(heard, ElementsAre("bullet:TriggerEnter:wall", "bullet:TriggerExit:wall"));
    EXPECT_NEAR(seenZ, 2.35f, 1e-3f);
    EXPECT_NEAR(bullet->transform()->position().z, 4, 1e-5f);

    // Respawned elsewhere from a pool: the jump from where it was is no motion to sweep.
    heard.clear();
    bullet->SetActive(false);
    bullet->transform()->SetPosition({0, 1, 10});
    // Activated at 10 and moved to -5 before a step runs: a sweep between the two would cross the
    // wall at 2.5 and be heard.
    bullet->SetActive(true);
    bullet->transform()->SetPosition({0, 1, -5});
    Steps(2);
    EXPECT_THAT(heard, IsEmpty());
}

// One step goes from 1.5 to 2.5 and crosses both boxes, touching m1 at 2 - 0.1 - 0.1 = 1.8 and m2
// at 2.05. The callback on the first contact switches the bullet off, so m2 must hear nothing.
TEST_F(PhysicsEventTest, ARecycledBulletHitsOnceThoughItCrossedTwoMonsters) {
    auto* pool = GameObject::Create("pool");
    auto* m1 = Box("m1", {0, 1, 2.0f}, {1, 2, 0.2f});
    auto* m2 = Box("m2", {0, 1, 2.25f}, {1, 2, 0.2f});
    m1->AddComponent<Listener>();
    m2->AddComponent<Listener>();
    auto* bullet = Ball("bullet", {0, 1, 1.5f}, 0.1f, true);
    bullet->layer = 2;
    auto* rb = Body(bullet, false, false);
    rb->SetVelocity({0, 0, 50});
    int hits = 0;
    float hitZ = 0;
    bullet->AddComponent<Listener>()->onTriggerEnter = [&](Collider*) {
        ++hits;
        hitZ = bullet->transform()->position().z;
        bullet->SetActive(false);
        bullet->transform()->SetParent(pool->transform());
    };
    Steps(1);
    EXPECT_EQ(hits, 1);
    EXPECT_NEAR(hitZ, 1.8f, 1e-3f);
    EXPECT_THAT(heard, ElementsAre("m1:TriggerEnter:bullet", "bullet:TriggerEnter:m1"));
    Steps(2);
    EXPECT_EQ(hits, 1);

    // Spawned again from the pool: it hits again.
    heard.clear();
    bullet->transform()->SetParent(nullptr);
    // Here it is still 0.3 short of m1 and no velocity is set again, so the new hit depends on the
    // old speed lasting through the switch-off.
    bullet->transform()->SetPosition({0, 1, 1.5f});
    bullet->SetActive(true);
    Steps(1);
    EXPECT_EQ(hits, 2);
    EXPECT_THAT(heard, ElementsAre("m1:TriggerEnter:bullet", "bullet:TriggerEnter:m1"));
}

// The act runs inside the first of four deliveries, as a and b have two Listeners each. Destroying
// or disabling a side cancels the remaining three messages, even the one for a's second Listener,
// while a throw or an added component leaves them standing. A Listener added during delivery does
// not hear the current message.
TEST_F(PhysicsEventTest, CallbacksMayThrowDestroyOrSwitchThingsOff) {
    struct Case {
        const char* name;
        std::function<void(GameObject* self, Collider* other)> act;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"throws",
         [](GameObject*, Collider*) { throw std::runtime_error("boom"); },
         {"a:TriggerEnter:b", "a:TriggerEnter:b", "b:TriggerEnter:a", "b:TriggerEnter:a"}},
        {"destroys the other now", [](GameObject*, Collider* other) { Object::DestroyImmediate(other->gameObject()); },
         {"a:TriggerEnter:b"}},
        {"destroys itself now", [](GameObject* self, Collider*) { Object::DestroyImmediate(self); },
         {"a:TriggerEnter:b"}},
        {"asks for its own destruction", [](GameObject* self, Collider*) { Object::Destroy(self); },
         {"a:TriggerEnter:b"}},
        {"disables the other collider", [](GameObject*, Collider* other) { other->SetEnabled(false); },
         {"a:TriggerEnter:b"}},
        {"adds a listener to itself",
         [](GameObject* self, Collider*) { self->AddComponent<Listener>(); },
         {"a:TriggerEnter:b", "a:TriggerEnter:b", "b:TriggerEnter:a", "b:TriggerEnter:a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        heard.clear();
        LogCapture capture;
        auto* a = Ball("a", {0, 0, 0}, 1, true);
        auto* b = Ball("b", {0.5f, 0, 0}, 1);
        Body(b, true);
        auto* first = a->AddComponent<Listener>();
        a->AddComponent<Listener>();
        b->AddComponent<Listener>();
        b->AddComponent<Listener>();
        bool once = false;
        first->onTriggerEnter = [&](Collider* other) {
            if (once) return;
            // Set before the act, because the throwing case does not return from it.
            once = true;
            c.act(a, other);
        };
        Steps(1);
        EXPECT_EQ(heard, c.expected);
        EXPECT_EQ(capture.Contains(LogLevel::Exception, "boom"), std::string(c.name) == "throws");
        Steps(1);  // nothing left dangling
    }
}

// The floor's top is at y = 0 and the feet start at 1, so the fall takes about 0.45 s of the 1 s
// simulated. After that the player stands there, and lasting contact must not send another Enter.
TEST_F(PhysicsEventTest, LandingCollisionCarriesTheFloorAndVelocities) {
    auto* floor = Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    floor->tag = "Ground";
    auto* player = Fighter("player", {0, 1, 0});
    auto* rb = Body(player, false, true, 0.25f);
    auto* l = player->AddComponent<Listener>();
    // Starts positive so that the check below fails if the callback did not run.
    float vyAtLanding = 1;
    l->onCollisionEnter = [&](const Collision& c) {
        EXPECT_TRUE(c.gameObject->CompareTag("Ground"));
        vyAtLanding = rb->velocity().y;
    };
    Steps(50);
    ASSERT_THAT(heard, ElementsAre("player:CollisionEnter:floor"));
    EXPECT_LE(vyAtLanding, 0);  // the landing test
    const Collision& c = l->collisions.at(0);
    EXPECT_EQ(c.collider, floor->GetComponent<Collider>());
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_LT(c.relativeVelocity.y, -4);  // fell about 1.1 units
    EXPECT_NEAR(c.GetContact(0).normal.y, 1, 1e-3f);
    EXPECT_NEAR(c.GetContact(0).point.y, 0, 0.02f);
    EXPECT_GE(c.impulse.y, 0);  // zero when the contact began just short of touching

    heard.clear();
    rb->SetVelocity({0, 5, 0});
    Steps(2);
    EXPECT_THAT(heard, ElementsAre("player:CollisionExit:floor"));
}

// Uses Frames() rather than Steps(), so the engine's own loop decides how many fixed steps a frame
// gets.
TEST_F(PhysicsEventTest, TheEngineLoopStepsAfterFixedUpdateAndNotWhilePaused) {
    struct Pusher : MonoBehaviour {
        Rigidbody* rb = nullptr;
        std::vector<float> seen;
        // Notes the velocity before the step that follows, so the second entry shows the effect of
        // the first step only.
        void FixedUpdate() override { seen.push_back(rb->velocity().y); }
    };
    auto* ball = Ball("ball", {0, 10, 0}, 0.5f);
    auto* rb = Body(ball);
    auto* p = ball->AddComponent<Pusher>();
    p->rb = rb;
    auto* sight = Ball("sight", {0, 10, 0}, 2, true);
    sight->AddComponent<Listener>();
    Frames(1);  // Start only: 1/60 s is short of one fixed step
    Frames(2);  // 0.05 s: two steps of 0.02
    ASSERT_EQ(p->seen.size(), 2u);
    EXPECT_FLOAT_EQ(p->seen[0], 0);  // FixedUpdate runs before the step
    EXPECT_NEAR(p->seen[1], -9.81f * 0.02f, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.04f, 1e-5f);
    EXPECT_THAT(heard, ElementsAre("sight:TriggerEnter:ball"));

    Time::setTimeScale(0);
    Vector3 before = ball->transform()->position();
    // At normal speed these frames would hold 8 fixed steps, so an unchanged position shows that
    // none moved the ball.
    Frames(10);
    EXPECT_EQ(ball->transform()->position(), before);
}
