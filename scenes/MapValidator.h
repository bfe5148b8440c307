#pragma once
// What a map must hold to be played, and what a level needs of its map. Every fault is an error naming the
// file and the field.
#include <string>

#include "scenes/MapData.h"

struct LevelConfig;
struct WeaponsAsset;

class MapValidator {
public:
    // How far a point may lie from the mesh and still count as standing on it.
    static constexpr float kOnMeshTolerance = 0.1f;

    // The map's own rules: floors tagged for landing and walls for bullets, no solid on a layer the aim ray
    // skips, monster and box points at height 0, and the start and every point on the baked mesh and
    // reachable from the start. Builds the navigation mesh to look and removes it afterwards, so it is for
    // loading time, not for a level in play. Returns the number of errors.
    static int CheckMap(const MapData& map);
    // The level's counts against the map's points, and an item to collect that can be collected. where
    // names the record in the level list ("levelConfigs[3]"). Returns the number of errors.
    static int CheckLevel(const LevelConfig& level, const std::string& where, const MapData& map,
                          const WeaponsAsset* weapons);
};
