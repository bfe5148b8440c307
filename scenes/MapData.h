#pragma once
// A level map as its file under the asset root holds it (maps/<name>.json): the start point, the box
// geometry with its tags and layers, the point lists and the placed doors, traps and chests.
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/navigation/NavMesh.h"

struct MapPose {
    Vector3 pos;
    float yawDeg = 0;
};

// A box of floor or wall. Floors are tagged "Ground" and walkable; everything else only blocks.
struct MapBox {
    std::string shape = "box";
    Vector3 center;
    Vector3 size{1, 1, 1};
    float yawDeg = 0;
    std::string tag;
    std::string layer = "Default";
    std::optional<bool> walkable;  // unset: walkable exactly when tagged "Ground"
    int layerIndex = 0;            // resolved from layer when read
    bool IsWalkable() const;
};

// A swing door: its pivot stands at pos, turned by parentYawDeg; the door itself swings under it.
struct DoorPlacement {
    std::string name;
    Vector3 pos;
    float parentYawDeg = 0;
    Vector3 trigger{2, 3, 0.5f};
    float timeToAnim = 0.5f;
};

struct SlidingDoorPlacement {
    std::string name;
    Vector3 pos;
    float yawDeg = 0;
    Vector3 trigger{2, 3, 0.5f};
    Vector3 openLocalPos{2, 0, 0};
    float timeToAnim = 0.5f;
};

struct TrapPlacement {
    std::string name;
    Vector3 pos;
    Vector3 trigger{1, 0.5f, 1};
};

struct ChestPlacement {
    std::string name;
    Vector3 pos;
    float yawDeg = 0;
    Vector3 trigger{1, 1, 1};
    int value = 0;  // the coin cards offer this, twice and three times this
};

// A gift on the road, taken by running into it.
struct GiftPlacement {
    std::string name;
    Vector3 pos;
};

struct MapData {
    std::string name;
    MapPose playerStart;
    NavBuildSettings nav;
    std::vector<MapBox> geometry;
    std::vector<Vector3> monsterPoints;
    std::vector<Vector3> humanPoints;
    std::vector<Vector3> itemDropPoints;
    std::vector<DoorPlacement> doors;
    std::vector<SlidingDoorPlacement> slidingDoors;
    std::vector<TrapPlacement> traps;
    std::vector<ChestPlacement> chests;
    std::vector<GiftPlacement> gifts;

    // The geometry as the navigation build takes it.
    std::vector<NavBox> NavBoxes() const;
};

namespace maps {
// The file of a map under the asset root; empty for a name that is not a bare name.
std::string FileOf(const std::string& name);
// Reads a map from its text; file names it in the log. Every fault is an error naming the file and the
// field (errors counts them); nothing when the text is no map at all.
std::optional<MapData> ReadMapData(const std::string& file, const std::string& text, int* errors = nullptr);
// The named map from the content folder; nothing (logged) for a name that is not a bare name or a file
// that is missing or no map.
std::optional<MapData> LoadMapData(const std::string& name, int* errors = nullptr);
}  // namespace maps
