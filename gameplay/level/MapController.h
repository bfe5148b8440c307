#pragma once
// The root of a level map: its start point, the surface its navigation mesh is built from, and the point
// lists the spawners and missions use, in the order they use them.
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/navigation/NavMesh.h"
#include "gameplay/level/HumanSpawn.h"
#include "gameplay/level/ItemDropSpawn.h"
#include "gameplay/level/MissionPoint.h"

class Transform;

// The navigation-mesh surface: the colliders under root and what the mesh is built for.
struct NavMeshSurface {
    Handle<Transform> root;
    NavBuildSettings settings;
};

class MapController : public MonoBehaviour {
public:
    // Tags the map's geometry carries: floors the player lands on, and walls. Bullets stop at both.
    static constexpr const char* kGroundTag = "Ground";
    static constexpr const char* kWallTag = "Wall";

    NavMeshSurface surface;
    Handle<Transform> playerPositionPoint;
    std::vector<Handle<MissionPoint>> monsterPoints;
    std::vector<Handle<HumanSpawn>> humanPoint;
    std::vector<Handle<ItemDropSpawn>> itemDropPoints;

    Transform* PlayerPositionPoint() const { return playerPositionPoint.get(); }
    const std::vector<Handle<MissionPoint>>& AllMisionPoint() const { return monsterPoints; }
    const std::vector<Handle<HumanSpawn>>& AllHumanPoint() const { return humanPoint; }
    const std::vector<Handle<ItemDropSpawn>>& AllItemDropPoints() const { return itemDropPoints; }

    // The transforms of a point list, in list order; markers destroyed since are left out.
    template <class Marker>
    static std::vector<Transform*> Transforms(const std::vector<Handle<Marker>>& points) {
        std::vector<Transform*> out;
        for (const auto& p : points)
            if (p) out.push_back(p->transform());
        return out;
    }

    // Builds the navigation mesh of the surface (the map itself when none is set), replacing the old one.
    bool DoBakeNavMap();
    // Refills the three lists with the markers on the map's active objects, in hierarchy order.
    void ConfigAllSpawnPoint();
};
