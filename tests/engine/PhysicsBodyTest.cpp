// Bodies: gravity, forces, kinematic switching, constraints, and push-out against floors and walls.
#include <gmock/gmock.h>

#include "tests/engine/PhysicsFixture.h"

namespace {

class PhysicsBodyTest : public PhysicsTest {
protected:
    GameObject* floor = nullptr;
    void Floor() {
        floor = Box("floor", {0, -0.5f, 0}, {40, 1, 40});
        floor->tag = "Ground";
    }
    // The player as the game builds it: a capsule at its feet, mass 0.25, rotation frozen.
    Rigidbody* Player(const Vector3& feet, GameObject** out = nullptr) {
        auto* go = Fighter("player", feet);
        auto* rb = Body(go, false, true, 0.25f);
        rb->SetFreezeRotation(true);
        if (out) *out = go;
        return rb;
    }
};

}  // namespace

TEST_F(PhysicsBodyTest, ACapsuleStandsOnTheFloorUnderGravityAndTheExtraDownForce) {
    Floor();
    GameObject* go = nullptr;
    auto* rb = Player({0, 1, 0}, &go);
    for (int i = 0; i < 100; ++i) {
        rb->AddForce(Vector3::down() * 5);  // jumpForce × 0.05 every step
        Steps(1);
    }
    EXPECT_NEAR(go->transform()->position().y, 0, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-4f);
    EXPECT_EQ(go->transform()->rotation(), Quaternion::identity());

    // The jump ray: 0.2 down from the feet finds the floor, though it starts on the player's own capsule.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(go->transform()->position(), Vector3::down(), hit, 0.2f));
    EXPECT_EQ(hit.collider, floor->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 0, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(go->transform()->position() + Vector3::up() * 0.3f, Vector3::down(), 0.2f));

    // The jump: a Force of 100 on mass 0.25 is 8 units per second up in one step.
    rb->AddForce(Vector3::up() * 100);
    Steps(1);
    EXPECT_NEAR(rb->velocity().y, 8 - 9.81f * kStep, 1e-4f);
    EXPECT_GT(go->transform()->position().y, 0.1f);
}

TEST_F(PhysicsBodyTest, AFastFallingCapsuleLandsOnAThinFloor) {
    // Placed on a new map with the speed of a long fall: 60 units per second is 1.2 units a step.
    Box("floor", {0, -0.1f, 0}, {10, 0.2f, 10});
    GameObject* go = nullptr;
    auto* rb = Player({0, 3, 0}, &go);
    rb->SetVelocity({0, -60, 0});
    Steps(30);
    EXPECT_NEAR(go->transform()->position().y, 0, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-3f);
}

TEST_F(PhysicsBodyTest, TheJumpRayFindsAFloorWithinReachOnly) {
    const struct {
        float floorBelow;
        bool hit;
    } cases[] = {{0.1f, true}, {0.19f, true}, {0.3f, false}, {0.21f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.floorBelow);
        Engine::Reset();
        Box("floor", {0, -0.5f - c.floorBelow, 0}, {4, 1, 4});
        EXPECT_EQ(Physics::Raycast({0, 0, 0}, Vector3::down(), 0.2f), c.hit);
    }
}

TEST_F(PhysicsBodyTest, ACapsuleDrivenIntoAWallSlidesAlongItWithoutGoingIn) {
    Floor();
    struct Case {
        const char* name;
        float yaw;
    };
    for (const Case& c : {Case{"straight wall", 0}, Case{"wall turned 30 degrees", 30}}) {
        SCOPED_TRACE(c.name);
        GameObject* go = nullptr;
        auto* rb = Player({0, 0, 0}, &go);
        // The wall's near face passes 3 units ahead of the start, whatever its turn.
        Quaternion turn = Quaternion::Euler(0, c.yaw, 0);
        Vector3 normal = turn * Vector3::back();
        auto* wall = Box("wall", -normal * 3.5f + Vector3(0, 1.5f, 0), {30, 3, 1}, c.yaw);
        float closest = 10;
        for (int i = 0; i < 120; ++i) {
            Vector3 v = rb->velocity();
            rb->SetVelocity({3, v.y, 3});  // Move: set the horizontal velocity, keep the vertical one
            Steps(1);
            Vector3 p = go->transform()->position();
            closest = std::min(closest, Vector3::Dot(p - (-normal * 3.0f), normal));
        }
        EXPECT_GE(closest, 0.5f - 2e-3f);  // never closer than the radius
        Vector3 p = go->transform()->position();
        Vector3 along = turn * Vector3::right();
        EXPECT_GT(Vector3::Dot(p, along), 2.0f);  // kept moving along the face
        EXPECT_NEAR(p.y, 0, 1e-3f);
        Object::DestroyImmediate(go);
        Object::DestroyImmediate(wall);
    }
}

TEST_F(PhysicsBodyTest, ForceModesChangeVelocityAtTheNextStep) {
    const struct {
        ForceMode mode;
        Vector3 push;
        float dv;
    } cases[] = {
        {ForceMode::Force, {0, 100, 0}, 100 * kStep / 0.25f},
        {ForceMode::Acceleration, {0, 10, 0}, 10 * kStep},
        {ForceMode::Impulse, {0, 1, 0}, 1 / 0.25f},
        {ForceMode::VelocityChange, {0, 3, 0}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Engine::Reset();
        auto* rb = Body(Ball("ball", {0, 0, 0}, 0.5f), false, false, 0.25f);
        rb->AddForce(c.push, c.mode);
        EXPECT_EQ(rb->velocity(), Vector3::zero());
        Steps(1);
        EXPECT_NEAR(rb->velocity().y, c.dv, 1e-4f);
        Steps(1);
        EXPECT_NEAR(rb->velocity().y, c.dv, 1e-4f);  // used up
        EXPECT_NEAR(rb->transform()->position().y, 2 * c.dv * kStep, 1e-4f);
    }
}

TEST_F(PhysicsBodyTest, KinematicAndDrivenBodiesMoveOnlyByTheirTransform) {
    auto* ball = Ball("ball", {0, 5, 0}, 0.5f);
    auto* rb = Body(ball, true);
    rb->AddForce(Vector3::up() * 100, ForceMode::VelocityChange);
    Steps(10);
    EXPECT_EQ(ball->transform()->position(), Vector3(0, 5, 0));

    rb->SetIsKinematic(false);  // as at revive: falls from here
    Steps(1);
    EXPECT_NEAR(rb->velocity().y, -9.81f * kStep, 1e-5f);
    rb->SetDrivenByTransform(true);  // a navigation agent takes over
    Vector3 at = ball->transform()->position();
    Steps(5);
    EXPECT_EQ(ball->transform()->position(), at);

    // MovePosition takes effect at the step; a driven body still counts for triggers.
    auto* zone = Ball("zone", {4, 5, 0}, 1, true);
    zone->AddComponent<Listener>();
    rb->MovePosition({4, 5, 0});
    EXPECT_EQ(ball->transform()->position(), at);
    Steps(1);
    EXPECT_EQ(ball->transform()->position(), Vector3(4, 5, 0));
    EXPECT_THAT(Listener::Heard(), ::testing::ElementsAre("zone:TriggerEnter:ball"));
}

TEST_F(PhysicsBodyTest, ConstraintsDragSleepAndTeleports) {
    auto* ball = Ball("ball", {0, 0, 0}, 0.5f);
    auto* rb = Body(ball, false, false);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionX);
    rb->SetVelocity({2, 0, 2});
    Steps(10);
    EXPECT_NEAR(ball->transform()->position().x, 0, 1e-6f);
    EXPECT_NEAR(ball->transform()->position().z, 0.4f, 1e-4f);

    // A push off the centre turns a free body, and not a frozen one.
    rb->SetConstraints(RigidbodyConstraints::None);
    rb->SetVelocity({});
    rb->AddForceAtPosition({0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_GT(rb->angularVelocity().magnitude(), 0.1f);
    EXPECT_NE(ball->transform()->rotation(), Quaternion::identity());
    rb->SetAngularVelocity({});
    rb->SetFreezeRotation(true);
    Quaternion q = ball->transform()->rotation();
    rb->AddForceAtPosition({0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_EQ(ball->transform()->rotation(), q);

    rb->SetVelocity({0, 0, 10});
    rb->SetDrag(5);
    Steps(1);
    EXPECT_NEAR(rb->velocity().z, 10 / (1 + 5 * kStep), 1e-4f);
    rb->SetDrag(0);

    rb->SetUseGravity(true);
    rb->Sleep();
    Vector3 at = ball->transform()->position();
    Steps(5);
    EXPECT_EQ(ball->transform()->position(), at);
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce(Vector3::zero(), ForceMode::Impulse);  // any push wakes it
    Steps(1);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_LT(ball->transform()->position().y, at.y);

    // Setting the transform is a teleport; the velocity stays.
    Vector3 v = rb->velocity();
    ball->transform()->SetPosition({20, 20, 20});
    Steps(1);
    EXPECT_NEAR(ball->transform()->position().x, 20 + v.x * kStep, 1e-4f);
}

TEST_F(PhysicsBodyTest, BouncyCoinsBounceAndBodiesPushEachOther) {
    Floor();
    auto* coin = Ball("coin", {0, 2, 0}, 0.2f);
    coin->GetComponent<Collider>()->SetBounciness(0.8f);
    auto* rb = Body(coin);
    float peakAfterBounce = 0;
    bool bounced = false;
    for (int i = 0; i < 80; ++i) {
        Steps(1);
        if (rb->velocity().y > 0) bounced = true;
        if (bounced) peakAfterBounce = std::max(peakAfterBounce, coin->transform()->position().y);
    }
    EXPECT_TRUE(bounced);
    EXPECT_GT(peakAfterBounce, 0.8f);
    EXPECT_LT(peakAfterBounce, 2.0f);

    // Two dynamic bodies overlapping are pushed apart.
    auto* a = Ball("a", {5, 0.5f, 0}, 0.5f);
    auto* b = Ball("b", {5.4f, 0.5f, 0}, 0.5f);
    Body(a);
    Body(b);
    Steps(20);
    EXPECT_GE(Vector3::Distance(a->transform()->position(), b->transform()->position()), 1 - 2e-3f);
}

TEST_F(PhysicsBodyTest, BadValuesAreLoggedAndMended) {
    auto* ball = Ball("ball", {0, 0, 0}, 0.5f);
    auto* rb = Body(ball);
    rb->SetMass(0);
    rb->SetVelocity({NAN, 0, 0});
    rb->AddForce({0, INFINITY, 0});
    EXPECT_EQ(rb->mass(), 1);
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    auto* sphere = ball->GetComponent<SphereCollider>();
    sphere->SetRadius(-1);
    EXPECT_EQ(sphere->radius(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "mass of the Rigidbody on 'ball' must be positive"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "radius of the collider on 'ball' is negative"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);

    // A pose that is not a number leaves the collider out, once logged, without upsetting the rest.
    auto* lost = Ball("lost", {0, 0, 0}, 1);
    lost->transform()->SetPosition({NAN, 0, 0});
    Steps(3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Collider on 'lost' has a non-finite pose"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    Box("wall", {3, 0, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 0.2f, 0}, Vector3::right(), hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "wall");

    // A layer out of range collides as the default layer, logged once.
    auto* odd = Ball("odd", {0, 10, 0}, 1);
    odd->layer = 40;
    Steps(2);
    EXPECT_EQ(log.Count("is on layer 40, outside 0..31"), 1);
    EXPECT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::down(), 20, 1));
}
