// Queries, layers and what the world hands to other modules (navigation geometry, debug drawing).
#include <gmock/gmock.h>

#include "tests/engine/PhysicsFixture.h"

using ::testing::ElementsAre;

namespace {
// Asks the physics world questions and compares the answers with worked numbers or with a plain
// test of each collider. Scenes are built with the PhysicsTest helpers and queried straight away:
// only the test of body links runs a step, so the other answers have to come from the transforms,
// flags and layers as they stand at the call. Lists are compared in order, so the order of results
// is part of what is checked.
class PhysicsQueryTest : public PhysicsTest {};

std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->gameObject()->name);
    return out;
}
}  // namespace

TEST_F(PhysicsQueryTest, RaycastReportsTheNearestEntry) {
    auto* body = GameObject::Create("monster");
    body->transform()->SetPosition({0, 0, 10});
    auto* rb = Body(body, true);
    // Placed in world space though it is a child: it covers z from 8.5 to 9.5, so the ray enters
    // at 8.5.
    auto* hitBox = Box("hitbox", {0, 1, 9}, {1, 2, 1}, 0, false, body->transform());
    Box("wall", {0, 1, 20}, {10, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 2}, hit, 100));  // the length of the direction does not matter
    EXPECT_EQ(hit.collider, hitBox->GetComponent<Collider>());
    EXPECT_EQ(hit.gameObject(), hitBox);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.transform, body->transform());  // the body's transform, as for a compound
    EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
    EXPECT_EQ(hit.point, Vector3(0, 1, 8.5f));
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1));

    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 8.4f));
    // Straight down with no limit: a probe for the ground.
    ASSERT_TRUE(Physics::Raycast({0, 5, 9}, Vector3::down(), hit));
    EXPECT_EQ(hit.gameObject(), hitBox);
    EXPECT_NEAR(hit.distance, 3, 1e-4f);
    // At z = 30 there is nothing above or below, and a ray without a limit must still come to an
    // end.
    EXPECT_FALSE(Physics::Raycast({0, 5, 30}, Vector3::down(), hit));
    EXPECT_FALSE(Physics::Raycast({0, 5, 30}, Vector3::up(), hit));
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::zero(), hit, 100));  // a zero direction hits nothing
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 0));

    // The ray sees a move made this frame, with no step in between.
    body->transform()->SetPosition({0, 0, 4});
    // The child moved along by 6, so its near face is now at 2.5.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 100));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    auto all = Physics::RaycastAll({0, 1, 0}, {0, 0, 1}, 100);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject()->name, "hitbox");
    EXPECT_EQ(all[1].gameObject()->name, "wall");
}

// Along the ray the pickup begins at 2.5 and the monster at 5.5. The eye is 3.7 from the centre of
// the attack trigger, whose radius is 6, and 0.3 from the player's axis, so both contain it and
// neither may be hit.
TEST_F(PhysicsQueryTest, TheAimRayIgnoresTheTriggerItStartsInAndTriggersFollowTheQuery) {
    auto* player = Fighter("player", {0, 0, 0});
    Body(player);
    // The attack trigger around the player and an enemy inside it; a pickup's trigger on the way.
    auto* attack = Ball("attack", {0, 1, 4}, 6, true, player->transform());
    Ball("pickup", {0, 1, 3}, 0.5f, true);
    auto* monster = Fighter("monster", {0, 0, 6});
    const Vector3 eye(0, 1, 0.3f);  // inside the player's own capsule too
    RaycastHit hit;

    ASSERT_TRUE(Physics::Raycast(eye, Vector3::forward(), hit, 100));
    EXPECT_EQ(hit.gameObject()->name, "pickup");  // rays hit triggers by default
    ASSERT_TRUE(Physics::Raycast(eye, Vector3::forward(), hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject(), monster);
    // The global flag decides only when the call names no trigger rule; the Collide passed below
    // wins over it.
    Physics::queriesHitTriggers = false;
    ASSERT_TRUE(Physics::Raycast(eye, Vector3::forward(), hit, 100));
    EXPECT_EQ(hit.gameObject(), monster);
    ASSERT_TRUE(Physics::Raycast(eye, Vector3::forward(), hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.gameObject()->name, "pickup");
    // Put back, because the checks further down count on triggers being hit by default.
    Physics::queriesHitTriggers = true;
    auto* pickup = GameObject::Find("pickup")->GetComponent<Collider>();
    pickup->SetIsTrigger(false);  // seen by the next query at once
    ASSERT_TRUE(Physics::Raycast(eye, Vector3::forward(), hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, pickup);
    pickup->SetIsTrigger(true);

    // With the pickup on "Ignore Raycast", the default mask skips it and the ray reaches the monster.
    GameObject::Find("pickup")->layer = 2;
    ASSERT_TRUE(Physics::Raycast(eye, Vector3::forward(), hit, 100));
    EXPECT_EQ(hit.gameObject(), monster);
    ASSERT_TRUE(Physics::Raycast(eye, Vector3::forward(), hit, 100, Physics::AllLayers));
    EXPECT_EQ(hit.gameObject()->name, "pickup");
    // Looking back from outside, the attack trigger is hit like any other shape.
    ASSERT_TRUE(Physics::Raycast({0, 1, 20}, Vector3::back(), hit, 100, Physics::AllLayers));
    EXPECT_EQ(hit.gameObject(), attack);
}

TEST_F(PhysicsQueryTest, LayerNamesMasksAndTheMatrix) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
    EXPECT_EQ(LayerMask::NameToLayer("Player"), -1);
    EXPECT_EQ(LayerMask::LayerToName(40), "");

    EXPECT_TRUE(LayerMask::SetLayerName(8, "Player"));
    EXPECT_EQ(LayerMask::AddLayer("Monster"), 9);
    EXPECT_EQ(LayerMask::AddLayer("Player"), 8);  // already there
    // A built-in layer keeps its name, and a name already on one layer is refused for another.
    EXPECT_FALSE(LayerMask::SetLayerName(2, "Bullet"));
    EXPECT_FALSE(LayerMask::SetLayerName(10, "Player"));
    EXPECT_EQ(LayerMask::GetMask("Player", "Monster"), (1 << 8) | (1 << 9));
    // The unknown name adds no bit and only warns, so the mask is that of layer 0 alone.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Nowhere"}), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no layer is named 'Nowhere'"));

    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(2, 2));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(2, 0));
    // Set as (8, 9) and read as (9, 8): the matrix is symmetric, and so is the undoing below.
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    Physics::IgnoreLayerCollision(9, 8, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
    Physics::IgnoreLayerCollision(3, 32);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "layer 32 is outside 0..31"));

    // Masks filter queries by the collider's own object.
    auto* wall = Box("wall", {0, 0, 5}, {4, 4, 1});
    wall->layer = 9;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 10, LayerMask::GetMask("Player")));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 10, LayerMask::GetMask("Monster")));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 10, ~LayerMask::GetMask("Player")));

    // Names and the matrix return to their defaults with the engine.
    Engine::Reset();
    EXPECT_EQ(LayerMask::NameToLayer("Player"), -1);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(2, 2));
}

TEST_F(PhysicsQueryTest, TurnedBoxesAreExact) {
    // A 4 x 1 x 1 plank turned 45 degrees about y, scaled by its parent.
    auto* parent = GameObject::Create("parent");
    parent->transform()->SetLocalScale({2, 2, 2});
    // Half extents in the world are the size times the parent's scale of 2, halved: (2, 0.5, 0.5).
    auto* plank = Box("plank", {0, 0, 0}, {2, 0.5f, 0.5f}, 45, false, parent->transform());
    auto* box = plank->GetComponent<BoxCollider>();
    Vector3 corners[8];
    box->GetWorldCorners(corners);
    const float h = std::sqrt(0.5f);
    // Local (+-2, +-0.5, +-0.5) turned 45 degrees: +x goes to (h, 0, -h), +z to (h, 0, h).
    EXPECT_EQ(corners[0], Vector3(-2 * h - 0.5f * h, -0.5f, 2 * h - 0.5f * h));
    EXPECT_EQ(corners[6], Vector3(2 * h + 0.5f * h, 0.5f, -2 * h + 0.5f * h));

    // A ray along the plank's long axis enters its end face; one beside it misses.
    RaycastHit hit;
    // Starts 10 from the centre along the long axis, and the end face is at 2, so the distance is
    // 8.
    ASSERT_TRUE(Physics::Raycast(Vector3(-10 * h, 0, 10 * h), Vector3(h, 0, -h), hit, 20));
    EXPECT_NEAR(hit.distance, 8, 1e-3f);
    EXPECT_NEAR(Vector3::Dot(hit.normal, Vector3(-h, 0, h)), 1, 1e-4f);
    // The half width is 0.5, so an offset of 0.6 misses and one of 0.4 hits. The axis-aligned box
    // around the plank would be hit by both.
    EXPECT_FALSE(Physics::Raycast(Vector3(-10 * h, 0, 10 * h) + Vector3(h, 0, h) * 0.6f, Vector3(h, 0, -h), 20));
    EXPECT_TRUE(Physics::Raycast(Vector3(-10 * h, 0, 10 * h) + Vector3(h, 0, h) * 0.4f, Vector3(h, 0, -h), 20));

    Bounds b = box->bounds();
    EXPECT_NEAR(b.max().x, 2.5f * h, 1e-4f);
    EXPECT_EQ(box->ClosestPoint({0, 5, 0}), Vector3(0, 0.5f, 0));
}

TEST_F(PhysicsQueryTest, SphereCastAndOverlaps) {
    Box("wall", {0, 1, 10}, {10, 2, 1});
    Ball("coin", {3, 1, 5}, 0.3f, true);
    auto* crate = Box("crate", {-3, 0.5f, 5}, {1, 1, 1});
    crate->layer = 4;

    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, Vector3::forward(), hit, 50));
    EXPECT_EQ(hit.gameObject()->name, "wall");
    // distance is how far the centre travels, 9.5 - 0.5 = 9, while point is where the surfaces
    // meet.
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    // Wide enough to graze the crate beside the path.
    ASSERT_TRUE(Physics::SphereCast({-1.2f, 1, 0}, 1.4f, Vector3::forward(), hit));
    EXPECT_EQ(hit.gameObject(), crate);

    EXPECT_THAT(Names(Physics::OverlapSphere({0, 1, 5}, 3.1f)), ElementsAre("coin", "crate"));
    EXPECT_THAT(Names(Physics::OverlapSphere({0, 1, 5}, 3.1f, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
                ElementsAre("crate"));
    EXPECT_THAT(Names(Physics::OverlapSphere({0, 1, 5}, 3.1f, ~(1 << 4))), ElementsAre("coin"));
    // Turned by 90 degrees the long side runs along z from 1.5 to 8.5 and stops short of the wall
    // at 9.5; unturned it reaches 3.5 each way in x, to both the coin and the crate.
    EXPECT_THAT(Names(Physics::OverlapBox({0, 1, 5}, {3.5f, 0.1f, 0.1f}, Quaternion::Euler(0, 90, 0))),
                ::testing::IsEmpty());
    EXPECT_THAT(Names(Physics::OverlapBox({0, 1, 5}, {3.5f, 0.1f, 0.1f})), ElementsAre("coin", "crate"));
    EXPECT_TRUE(Physics::CheckSphere({0, 1, 9}, 0.6f));
    EXPECT_FALSE(Physics::CheckSphere({0, 1, 8}, 0.4f));
}

// The reference answer comes from asking each collider in turn, which leaves no room for one to be
// skipped by the search.
TEST_F(PhysicsQueryTest, TheBroadPhaseAgreesWithTestingEveryCollider) {
    // Random shapes over a map, random rays; the nearest hit must be the one a test of every collider finds.
    std::vector<Collider*> all;
    for (int i = 0; i < 400; ++i) {
        Vector3 p(Random::Range(-60.0f, 60.0f), Random::Range(0.0f, 3.0f), Random::Range(-60.0f, 60.0f));
        GameObject* go;
        switch (i % 3) {
            case 0: go = Ball("s" + std::to_string(i), p, Random::Range(0.1f, 2.0f)); break;
            case 1: go = Fighter("c" + std::to_string(i), p, Random::Range(0.1f, 1.0f)); break;
            default:
                go = Box("b" + std::to_string(i), p,
                         {Random::Range(0.1f, 9.0f), Random::Range(0.1f, 3.0f), Random::Range(0.1f, 9.0f)},
                         Random::Range(0.0f, 360.0f));
        }
        all.push_back(go->GetComponent<Collider>());
    }
    Box("floor", {0, -0.5f, 0}, {200, 1, 200});
    all.push_back(GameObject::Find("floor")->GetComponent<Collider>());
    for (float cell : {1.0f, 4.0f, 16.0f}) {
        // Changed while the colliders are already in the world, so they must still be found under
        // the new size; the answers may not depend on it.
        Physics::SetCellSize(cell);
        for (int r = 0; r < 200; ++r) {
            Vector3 o(Random::Range(-70.0f, 70.0f), Random::Range(0.5f, 4.0f), Random::Range(-70.0f, 70.0f));
            Vector3 d(Random::Range(-1.0f, 1.0f), Random::Range(-0.2f, 0.05f), Random::Range(-1.0f, 1.0f));
            // Odd rays reach 100 and even ones have no limit, so both kinds are tried at each cell
            // size.
            float reach = r % 2 ? 100.0f : Mathf::Infinity;
            float best = Mathf::Infinity;
            Collider* want = nullptr;
            for (Collider* c : all) {
                RaycastHit h;
                if (c->Raycast(o, d, h, reach) && h.distance < best) {
                    best = h.distance;
                    want = c;
                }
            }
            RaycastHit got;
            bool hit = Physics::Raycast(o, d, got, reach);
            ASSERT_EQ(hit, want != nullptr) << "cell " << cell << " ray " << r;
            if (hit) {
                // Distances are compared and not colliders, because two shapes may be met at the
                // same distance.
                EXPECT_NEAR(got.distance, best, 1e-4f) << "cell " << cell << " ray " << r;
            }
        }
    }
}

TEST_F(PhysicsQueryTest, ColliderLinksToItsBodyUpTheChain) {
    auto* root = GameObject::Create("root");
    auto* arm = GameObject::Create("arm", root->transform());
    auto* hand = Ball("hand", {0, 0, 0}, 0.2f, false, arm->transform());
    Collider* c = hand->GetComponent<Collider>();
    EXPECT_EQ(c->attachedRigidbody(), nullptr);
    auto* rb = Body(root, true);
    EXPECT_EQ(c->attachedRigidbody(), rb);
    // Added between hand and root, it takes the link over from the outer body.
    auto* armBody = Body(arm, true);
    EXPECT_EQ(c->attachedRigidbody(), armBody);  // the nearest one
    auto* other = GameObject::Create("other");
    auto* otherBody = Body(other, true);
    hand->transform()->SetParent(other->transform());  // moved while active
    EXPECT_EQ(c->attachedRigidbody(), otherBody);
    // Only the body is destroyed; other stays as the parent, and with no body above it the link is
    // null.
    Object::DestroyImmediate(otherBody);
    EXPECT_EQ(c->attachedRigidbody(), nullptr);

    // The step uses the same link: a trigger on the old body's child now pairs with it.
    auto* zone = Ball("zone", {0, 0, 0}, 1, true, root->transform());
    zone->AddComponent<Listener>();
    Steps(1);
    EXPECT_THAT(Listener::Heard(), ElementsAre("zone:TriggerEnter:hand"));
    // The nearest body above hand is root's again. Losing the pair this way does send Exit, unlike
    // switching a collider off.
    hand->transform()->SetParent(root->transform());
    Listener::Heard().clear();
    Steps(2);  // now one body's colliders: the pair ends, and never starts again
    EXPECT_THAT(Listener::Heard(), ElementsAre("zone:TriggerExit:hand"));
}

// What counts is solid, enabled, active, below the given root and without a dynamic body. A
// kinematic body such as the lift's is kept, while coin is left out for its dynamic one.
TEST_F(PhysicsQueryTest, StaticGeometryForTheNavigationBuild) {
    auto* map = GameObject::Create("map");
    auto* floor = Box("floor", {0, -0.5f, 0}, {40, 1, 40}, 0, false, map->transform());
    floor->tag = "Ground";
    auto* wall = Box("wall", {5, 1.5f, 5}, {10, 3, 1}, 30, false, map->transform());
    wall->layer = 9;
    Box("door trigger", {0, 1, 5}, {2, 3, 0.5f}, 0, true, map->transform());
    Box("hidden", {0, 1, -5}, {1, 1, 1}, 0, false, map->transform())->SetActive(false);
    Box("off", {0, 1, -6}, {1, 1, 1}, 0, false, map->transform())->GetComponent<Collider>()->SetEnabled(false);
    Body(Ball("coin", {1, 1, 1}, 0.2f, false, map->transform()));
    auto* lift = Box("lift", {8, 0.5f, 0}, {2, 1, 2}, 0, false, map->transform());
    Body(lift, true);
    auto* post = Fighter("post", {-4, 0, 0});
    post->transform()->SetParent(map->transform());
    Box("elsewhere", {0, 0, 30}, {1, 1, 1});

    auto boxes = Physics::CollectStaticGeometry(map->transform());
    std::vector<std::string> names;
    for (auto& b : boxes) names.push_back(b.collider->gameObject()->name);
    EXPECT_THAT(names, ElementsAre("floor", "wall", "lift", "post"));
    EXPECT_EQ(boxes[0].tag, "Ground");
    EXPECT_EQ(boxes[0].halfExtents, Vector3(20, 0.5f, 20));
    EXPECT_EQ(boxes[1].layer, 9);
    EXPECT_EQ(boxes[1].rotation, Quaternion::Euler(0, 30, 0));
    EXPECT_EQ(boxes[1].center, Vector3(5, 1.5f, 5));
    EXPECT_EQ(boxes[3].halfExtents, Vector3(0.5f, 1, 0.5f));  // the capsule's box
    EXPECT_EQ(boxes[3].center, Vector3(-4, 1, 0));
    EXPECT_TRUE(Physics::CollectStaticGeometry(nullptr).empty());

    // The debug view lists every enabled collider in the world.
    auto shapes = Physics::DebugShapes();
    // Triggers, dynamic bodies and objects outside map are listed too; hidden and off are not.
    // That gives floor, wall, door trigger, coin, lift, post and elsewhere, in the order they were
    // created.
    ASSERT_EQ(shapes.size(), 7u);
    EXPECT_EQ(shapes[2].name, "door trigger");
    EXPECT_TRUE(shapes[2].isTrigger);
    EXPECT_EQ(shapes[3].type, ColliderType::Sphere);
    EXPECT_TRUE(shapes[3].dynamic);
    EXPECT_EQ(shapes[5].type, ColliderType::Capsule);
    // The whole height, caps included.
    EXPECT_FLOAT_EQ(shapes[5].height, 2);
}
