// Shape math: gaps, rays and sweeps between spheres, capsules and boxes, with hand-worked answers.
#include <gtest/gtest.h>

#include "engine/physics/Geometry.h"

using namespace engine::physics;

namespace {

// Checks the shape functions on their own, with shapes built in place and no scene behind them.
// Two tests run tables of cases through one loop, and the others work through single shapes. A
// normal from Separation() or Sweep() points from the second shape towards the first, and one from
// RayCast() faces against the ray. The unit box reaches 0.5 each way from its centre and is turned
// by yaw degrees about y.
Shape UnitBox(const Vector3& c = {}, float yaw = 0) { return Shape::Box(c, Quaternion::Euler(0, yaw, 0), {0.5f, 0.5f, 0.5f}); }

// separation is negative when the shapes overlap, by the distance a must move along normal to be
// free.
struct GapCase {
    const char* name;
    Shape a, b;
    float separation;
    Vector3 normal;  // moves a out of b
};

}  // namespace

TEST(PhysicsGeometry, SeparationBetweenEveryPairOfKinds) {
    const float r2 = std::sqrt(2.0f);
    // Worked answers: the sphere off the edge is (1, 1) from the edge at (0.5, 0.5), so the gap is
    // sqrt(2) - 0.5. The core through the box leaves by +z, the nearest face: 0.5 - 0.2 + 0.1 =
    // 0.4 deep. The box turned 45 degrees reaches sqrt(2) / 2 along x, which leaves 1 - 0.707 -
    // 0.2 = 0.093.
    const GapCase cases[] = {
        {"spheres apart", Shape::Sphere({3, 0, 0}, 1), Shape::Sphere({0, 0, 0}, 1), 1, {1, 0, 0}},
        {"spheres overlapping", Shape::Sphere({0, 1.5f, 0}, 1), Shape::Sphere({0, 0, 0}, 1), -0.5f, {0, 1, 0}},
        {"sphere beside capsule", Shape::Sphere({2, 1, 0}, 0.5f), Shape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f), 1,
         {1, 0, 0}},
        {"sphere above capsule end", Shape::Sphere({0, 3.5f, 0}, 0.5f), Shape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f),
         0.5f, {0, 1, 0}},
        {"crossed capsules", Shape::Capsule({-1, 1, 0}, {1, 1, 0}, 0.25f), Shape::Capsule({0, 0, -1}, {0, 0, 1}, 0.25f),
         0.5f, {0, 1, 0}},
        {"sphere on box face", Shape::Sphere({0, 1.4f, 0}, 1), UnitBox(), -0.1f, {0, 1, 0}},
        {"sphere off box edge", Shape::Sphere({1.5f, 1.5f, 0}, 0.5f), UnitBox(), r2 - 0.5f, {1 / r2, 1 / r2, 0}},
        {"sphere centre inside box", Shape::Sphere({0.3f, 0, 0}, 0.1f), UnitBox(), -0.3f, {1, 0, 0}},
        {"capsule standing on box", Shape::Capsule({0, 1.5f, 0}, {0, 3, 0}, 0.5f), UnitBox(), 0.5f, {0, 1, 0}},
        {"capsule core through box", Shape::Capsule({0, -2, 0.2f}, {0, 2, 0.2f}, 0.1f), UnitBox(), -0.4f, {0, 0, 1}},
        {"capsule beside turned box", Shape::Capsule({1, 0, 0}, {1, 1, 0}, 0.2f), UnitBox({}, 45), 1 - r2 / 2 - 0.2f,
         {1, 0, 0}},
        {"boxes apart on x", UnitBox({2, 0, 0}), UnitBox(), 1, {1, 0, 0}},
        {"boxes overlapping on y", UnitBox({0, 0.8f, 0.1f}), UnitBox(), -0.2f, {0, 1, 0}},
        {"box on a turned box", UnitBox({0, 0.9f, 0}), UnitBox({}, 30), -0.1f, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Contact k = Separation(c.a, c.b);
        EXPECT_NEAR(k.separation, c.separation, 1e-4f);
        EXPECT_NEAR(k.normal.x, c.normal.x, 1e-3f);
        EXPECT_NEAR(k.normal.y, c.normal.y, 1e-3f);
        EXPECT_NEAR(k.normal.z, c.normal.z, 1e-3f);
        // Swapping the sides flips the normal and keeps the gap.
        Contact back = Separation(c.b, c.a);
        EXPECT_NEAR(back.separation, c.separation, 1e-4f);
        // The dot product of two unit vectors is -1 just when they are opposite.
        EXPECT_NEAR(Vector3::Dot(back.normal, k.normal), -1.0f, 1e-3f);
    }
}

TEST(PhysicsGeometry, RaysEnterShapesAndSkipOnesContainingTheOrigin) {
    struct RayCase {
        const char* name;
        Shape s;
        Vector3 origin, dir;
        float max;
        bool hit;
        float distance;
        Vector3 normal;
    };
    // A shape that holds the origin is passed over, but an origin lying on a face counts as an
    // entry at distance 0 when the ray goes in. For the turned box, the face crosses z = 0.1 at x
    // = -(0.707 - 0.1), so the distance is 3 - 0.607 = 2.393.
    const RayCase cases[] = {
        {"sphere ahead", Shape::Sphere({0, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, 100, true, 4, {0, 0, -1}},
        {"sphere behind", Shape::Sphere({0, 0, -5}, 1), {0, 0, 0}, {0, 0, 1}, 100, false, 0, {}},
        {"sphere beyond reach", Shape::Sphere({0, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, 3.9f, false, 0, {}},
        {"inside a sphere", Shape::Sphere({0, 0, 0}, 1), {0, 0, 0.5f}, {0, 0, 1}, 100, false, 0, {}},
        {"capsule side", Shape::Capsule({3, 0, 0}, {3, 2, 0}, 0.5f), {0, 1, 0}, {1, 0, 0}, 100, true, 2.5f, {-1, 0, 0}},
        {"capsule cap from above", Shape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f), {0, 5, 0}, {0, -1, 0}, 100, true, 2.5f,
         {0, 1, 0}},
        {"inside a capsule", Shape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f), {0, 1, 0}, {0, -1, 0}, 100, false, 0, {}},
        {"box top from above", UnitBox(), {0, 2, 0}, {0, -1, 0}, 100, true, 1.5f, {0, 1, 0}},
        {"inside a box", UnitBox(), {0, 0.2f, 0}, {0, -1, 0}, 100, false, 0, {}},
        {"on a box face, going in", UnitBox(), {0, 0.5f, 0}, {0, -1, 0}, 0.2f, true, 0, {0, 1, 0}},
        {"on a box face, going out", UnitBox(), {0, 0.5f, 0}, {0, 1, 0}, 100, false, 0, {}},
        {"turned box face", UnitBox({}, 45), {-3, 0, 0.1f}, {1, 0, 0}, 100, true, 3 - (std::sqrt(0.5f) - 0.1f),
         {-std::sqrt(0.5f), 0, std::sqrt(0.5f)}},
        {"past a box", UnitBox(), {-3, 0.6f, 0}, {1, 0, 0}, 100, false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float d = -1;
        Vector3 n;
        bool hit = RayCast(c.s, c.origin, c.dir, c.max, d, n);
        ASSERT_EQ(hit, c.hit);
        // On a miss d and n are not checked.
        if (!hit) continue;
        EXPECT_NEAR(d, c.distance, 1e-4f);
        EXPECT_NEAR(Vector3::Dot(n, c.normal), 1.0f, 1e-3f);
        EXPECT_LT(Vector3::Dot(n, c.dir), 1e-4f);  // an entry, never an exit
    }
}

TEST(PhysicsGeometry, SweepsStopAtTheFirstTouchOfThinShapes) {
    // A bullet of radius 0.1 moving 1 unit per step against a 0.1-thick wall.
    Shape wall = Shape::Box({0, 0, 0.5f}, Quaternion::identity(), {2, 2, 0.05f});
    Shape bullet = Shape::Sphere({0, 0, 0}, 0.1f);
    float t = -1;
    Contact c;
    ASSERT_TRUE(Sweep(bullet, {0, 0, 1}, wall, t, c));
    EXPECT_NEAR(t, 0.35f, 1e-3f);
    EXPECT_NEAR(c.normal.z, -1.0f, 1e-3f);
    // Its end position is clear of the wall on the far side: only the sweep sees it.
    Shape end = bullet;
    end.Translate({0, 0, 1});
    EXPECT_GT(Separation(end, wall).separation, 0);

    // Moving away, or already overlapping, is no hit.
    EXPECT_FALSE(Sweep(bullet, {0, 0, -1}, wall, t, c));
    EXPECT_FALSE(Sweep(Shape::Sphere({0, 0, 0.5f}, 0.1f), {0, 0, 1}, wall, t, c));
    // A capsule falling onto a box lands on its face.
    Shape capsule = Shape::Capsule({0, 3, 0}, {0, 4, 0}, 0.5f);
    ASSERT_TRUE(Sweep(capsule, {0, -5, 0}, UnitBox(), t, c));
    // t is a fraction of the motion, not a distance: the gap of 3 - 0.5 - 0.5 = 2 over a fall of 5
    // gives 0.4.
    EXPECT_NEAR(t, 0.4f, 1e-3f);
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f);
    // A box sliding past another never touches it.
    EXPECT_FALSE(Sweep(UnitBox({-3, 1.2f, 0}), {6, 0, 0}, UnitBox(), t, c));
}

TEST(PhysicsGeometry, ClosestPointsAndBounds) {
    // A quarter turn maps the cube onto itself, so the answers are those of an unturned box.
    Shape box = UnitBox({0, 0, 0}, 90);
    EXPECT_EQ(ClosestPoint(box, {3, 0.2f, 0}), Vector3(0.5f, 0.2f, 0));
    // A point inside is its own closest point.
    EXPECT_EQ(ClosestPoint(box, {0.1f, 0.1f, 0.1f}), Vector3(0.1f, 0.1f, 0.1f));
    Shape capsule = Shape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f);
    EXPECT_EQ(ClosestPoint(capsule, {0, 5, 0}), Vector3(0, 2.5f, 0));
    Aabb b = UnitBox({}, 45).Bounds();
    // Turned 45 degrees, the half width along x is 0.5 * (cos 45 + sin 45) = 0.707, while y is
    // untouched.
    EXPECT_NEAR(b.max.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(b.max.y, 0.5f, 1e-4f);
    Aabb cb = capsule.Bounds();
    EXPECT_EQ(cb.min, Vector3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(cb.max, Vector3(0.5f, 2.5f, 0.5f));
}
