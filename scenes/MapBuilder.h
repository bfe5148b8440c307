#pragma once
// Turns a map into the objects of its scene: the root with its MapController, the floor and wall colliders
// (the navigation surface), the start point, the point markers and the placed doors, traps and chests.
// Every box and placed object also gets its drawn look (scenes/prefabs/Look.h), which never collides.
//
// Placed objects carry their trigger (on the "Ignore Raycast" layer, so no aim or line-of-fire ray stops at
// it) and their parameters in a MapPlacement component; the components that make them work are attached by
// the hooks, which the game sets where those components are known.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "scenes/MapData.h"

class GameObject;
class MapController;
struct LevelConfigAsset;
struct WeaponsAsset;

// The parameters a placed object was built with.
template <class T>
class MapPlacement : public MonoBehaviour {
public:
    T data;
};

class MapBuilder {
public:
    struct Hooks {
        std::function<void(GameObject&, const DoorPlacement&)> door;
        std::function<void(GameObject&, const SlidingDoorPlacement&)> slidingDoor;
        std::function<void(GameObject&, const TrapPlacement&)> trap;
        std::function<void(GameObject&, const ChestPlacement&)> chest;
        // Given the group the gift belongs under, so that it goes with the map.
        std::function<void(Transform&, const GiftPlacement&)> gift;
    };
    // Called for every placed object of every map built from now on.
    static Hooks& hooks();

    // Builds the map in the active scene (or the scene being built) and returns its root's controller.
    static MapController* Build(const MapData& map);

    // Checks every map the levels name, registers each sound one as a scene under its name, and leaves out
    // of the list every level whose map is missing or broken or which the map cannot hold. Returns the names
    // registered.
    static std::vector<std::string> RegisterMaps(LevelConfigAsset& levels, const WeaponsAsset* weapons);
};
