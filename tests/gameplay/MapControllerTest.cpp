// The map's controller: its point lists refilled from the active markers in hierarchy order, and the mesh
// baked from its surface.
#include <gtest/gtest.h>

#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"
#include "gameplay/level/MapController.h"
#include "tests/support/EngineTest.h"

namespace {
class MapControllerTest : public EngineTest {};

GameObject* Marker(const char* name, Transform* parent, Vector3 at) {
    auto* g = GameObject::Create(name, parent);
    g->transform()->SetPosition(at);
    return g;
}
}  // namespace

TEST_F(MapControllerTest, ConfigAllSpawnPointListsTheActiveMarkersInHierarchyOrder) {
    auto* root = GameObject::Create("Map");
    auto* map = root->AddComponent<MapController>();
    auto* group = Marker("Group", root->transform(), {});
    Marker("m1", group->transform(), {1, 0, 0})->AddComponent<MissionPoint>();
    auto* nested = Marker("m2", group->transform(), {2, 0, 0});
    nested->AddComponent<MissionPoint>();
    Marker("m3", nested->transform(), {3, 0, 0})->AddComponent<MissionPoint>();
    Marker("off", group->transform(), {9, 0, 0})->AddComponent<MissionPoint>()->gameObject()->SetActive(false);
    Marker("h1", root->transform(), {4, 0, 0})->AddComponent<HumanSpawn>();
    Marker("i1", root->transform(), {5, 0, 0})->AddComponent<ItemDropSpawn>();
    map->monsterPoints.emplace_back(nullptr);  // whatever was there goes

    map->ConfigAllSpawnPoint();
    std::vector<float> xs;
    for (Transform* t : MapController::Transforms(map->AllMisionPoint())) xs.push_back(t->position().x);
    EXPECT_EQ(xs, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(map->AllHumanPoint().size(), 1u);
    EXPECT_EQ(map->AllItemDropPoints().size(), 1u);

    // A marker destroyed since is left out of the transforms.
    Object::DestroyImmediate(GameObject::Find("m1"));
    EXPECT_EQ(MapController::Transforms(map->AllMisionPoint()).size(), 2u);
}

TEST_F(MapControllerTest, DoBakeNavMapBuildsFromTheSurfaceOrSaysWhyNot) {
    auto* root = GameObject::Create("Map");
    auto* map = root->AddComponent<MapController>();
    EXPECT_FALSE(map->DoBakeNavMap());  // nothing to stand on
    EXPECT_TRUE(log.Contains("Map: the navigation mesh could not be built"));
    EXPECT_FALSE(NavMesh::HasMesh());

    auto* floor = GameObject::Create("Floor", root->transform());
    floor->tag = MapController::kGroundTag;
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>(Vector3(10, 1, 10));
    map->surface.settings.agentRadius = 1.0f;
    ASSERT_TRUE(map->DoBakeNavMap());
    EXPECT_FLOAT_EQ(NavMesh::settings().agentRadius, 1.0f);
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.1f));
    EXPECT_FALSE(NavMesh::SamplePosition({4.6f, 0, 0}, hit, 0.3f));  // eroded by the surface's own radius

    // A surface elsewhere in the map: only its colliders count.
    auto* other = GameObject::Create("Surface", root->transform());
    map->surface.root = other->transform();
    EXPECT_FALSE(map->DoBakeNavMap());
}
