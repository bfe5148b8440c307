/*
 * Builds a navigation mesh from the colliders under a map's root and checks which of them become
 * floor, obstacle or nothing, and that an agent whose object has a body still moves by its
 * transform. The mesh is static state behind NavMesh, so it has to be built before a path, a
 * sample or an agent can use it.
 */
#include <gtest/gtest.h>

#include "engine/navigation/NavFromPhysics.h"
#include "engine/navigation/NavMeshAgent.h"
#include "tests/support/EngineTest.h"

namespace {
class NavFromPhysicsTest : public EngineTest {
protected:
    // The center is that of the box, so a ground at y -0.5 with height 1 has its top at y 0, the
    // height the queries use.
    GameObject* Box(Transform* root, const char* tag, Vector3 center, Vector3 size, bool trigger = false) {
        auto* g = GameObject::Create(tag, root);
        g->tag = tag;
        g->transform()->SetPosition(center);
        auto* c = g->AddComponent<BoxCollider>(size);
        c->SetIsTrigger(trigger);
        return g;
    }
};
}  // namespace

TEST_F(NavFromPhysicsTest, MapCollidersBecomeFloorAndObstaclesTriggersAndBodiesDoNot) {
    auto* map = GameObject::Create("map");
    Box(map->transform(), "Ground", {0, -0.5f, 0}, {40, 1, 40});
    Box(map->transform(), "Wall", {0, 1.5f, 0}, {30, 3, 1});
    Box(map->transform(), "Trap", {0, 0.25f, 10}, {6, 0.5f, 6}, true);  // a trigger blocks nothing
    auto* crate = Box(map->transform(), "Crate", {0, 0.5f, -10}, {6, 1, 6});
    crate->AddComponent<Rigidbody>();  // a dynamic body is not map geometry
    ASSERT_TRUE(BuildNavMeshFromColliders(map->transform()));

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // The wall spans x from -15 to 15, so the shortest way round is over 2 * sqrt(15 * 15 + 5 *
    // 5), about 31.6, against 10 straight through.
    EXPECT_GT(path.Length(), 10.0f + 20.0f);  // around the wall, not through it
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 10}, hit, 0.5f));   // under the trap: still floor
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, -10}, hit, 0.5f));  // under the crate: still floor
    EXPECT_NEAR(hit.position.y, 0.0f, 1e-3f);
    // A null root fails and also drops the mesh built above, as the next line confirms.
    EXPECT_FALSE(BuildNavMeshFromColliders(nullptr));
    EXPECT_FALSE(NavMesh::HasMesh());
}

TEST_F(NavFromPhysicsTest, AnAgentWithABodyIsDrivenByItsTransform) {
    auto* map = GameObject::Create("map");
    Box(map->transform(), "Ground", {0, -0.5f, 0}, {20, 1, 20});
    ASSERT_TRUE(BuildNavMeshFromColliders(map->transform()));
    auto* bot = GameObject::Create("bot");
    auto* body = bot->AddComponent<Rigidbody>();
    bot->AddComponent<CapsuleCollider>(0.5f, 2.0f, 1, Vector3(0, 1, 0));
    auto* agent = bot->AddComponent<NavMeshAgent>();
    EXPECT_TRUE(body->drivenByTransform());
    ASSERT_TRUE(agent->Warp({-5, 0, 0}));
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    Frames(240);
    EXPECT_NEAR(bot->transform()->position().x, 5.0f, 0.3f);
    EXPECT_NEAR(bot->transform()->position().y, 0.0f, 0.05f);  // gravity does not pull it through the floor
}
