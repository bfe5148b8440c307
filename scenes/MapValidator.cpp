/*
 * Checks a map against its own rules and a level against the map it is played on, reporting faults
 * by field. CheckMap goes through the boxes and point heights first, which need no navigation
 * mesh, then builds the mesh once, puts the start and the other points through Unreachable, and
 * clears it. Unreachable queries whatever mesh NavMesh currently holds, so its answers mean
 * something only between Build and Clear. CheckLevel uses no mesh: it compares the level's counts
 * with the map's points and looks up the weapon catalogue. Each check reports through an AssetFile
 * of its own and returns that object's errors().
 */
#include "scenes/MapValidator.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/physics/Physics.h"
#include "game/data/AssetFields.h"
#include "game/data/Catalogues.h"
#include "game/data/GameAssets.h"
#include "game/data/LevelConfig.h"
#include "gameplay/level/MapController.h"

namespace {
using assets::AssetFile;

// Names one list element the way the reports show it: At("geometry", 3) gives "geometry[3]".
std::string At(const char* key, size_t i) { return std::string(key) + "[" + std::to_string(i) + "]"; }
std::string Text(const Vector3& p) { return fmt::format("({:g}, {:g}, {:g})", p.x, p.y, p.z); }

// Why p cannot be stood on and walked to from start, or empty when it can.
std::string Unreachable(const Vector3& start, const Vector3& p) {
    NavMeshHit hit;
    // The search reaches 2 units, well past the tolerance, so a near miss can be reported with the
    // closest walkable point. A point 0.5 above the floor is found here but refused below, because
    // 0.5 is more than 0.1.
    if (!NavMesh::SamplePosition(p, hit, 2.0f))
        return Text(p) + " is off the navigation mesh (inside a wall, off the floor or too close to an edge)";
    Vector3 d = hit.position - p;
    // Sideways distance and height are tested separately, so a point 0.08 aside and 0.08 above
    // still passes, although it lies about 0.11 away in a straight line.
    if (std::hypot(d.x, d.z) > MapValidator::kOnMeshTolerance || std::fabs(d.y) > MapValidator::kOnMeshTolerance)
        return Text(p) + " is off the navigation mesh; the nearest walkable point is " + Text(hit.position);
    NavMeshPath path;
    // A path may come back that stops short of p, so the call succeeding is not enough; its status
    // must also be complete.
    if (!NavMesh::CalculatePath(start, p, NavMesh::AllAreas, path) || path.status != NavMeshPathStatus::PathComplete)
        return Text(p) + " cannot be reached from the start point";
    return {};
}
}  // namespace

int MapValidator::CheckMap(const MapData& map) {
    // Falls back to the map's name when no file is known for it, so the reports still say which
    // map they mean.
    AssetFile file(maps::FileOf(map.name).empty() ? map.name : maps::FileOf(map.name));
    bool anyFloor = false;
    for (size_t i = 0; i < map.geometry.size(); ++i) {
        const MapBox& b = map.geometry[i];
        const std::string where = At("geometry", i);
        const bool ground = b.tag == MapController::kGroundTag;
        // Goes by walkability, not by tag: a walkable box without the Ground tag is an error
        // below, yet it still lets the mesh checks run.
        anyFloor = anyFloor || b.IsWalkable();
        // Walkable and tagged Ground must agree, and a mismatch either way is one error. The Wall
        // test is reached only when they agree, so a wrongly tagged floor is not reported twice.
        if (b.IsWalkable() != ground)
            file.Error(where + ".walkable", ground ? "a box tagged Ground is floor; it cannot be unwalkable"
                                                   : "a floor must be tagged Ground, the tag landings and the "
                                                     "navigation build go by");
        else if (!ground && b.tag != MapController::kWallTag)
            file.Error(where + ".tag", "'" + b.tag + "': bullets fly through everything but Wall and Ground");
        // The layer index becomes one bit of the ray mask: layer 5 gives 1 << 5 = 32, and the box
        // is refused if the mask lacks that bit.
        if (b.layerIndex == 2 || ((1 << b.layerIndex) & Physics::DefaultRaycastLayers) == 0)
            file.Error(where + ".layer", "'" + b.layer + "' is skipped by the aim and line-of-fire rays");
    }
    if (!anyFloor) file.Error("geometry", "no floor (a box tagged Ground)");
    if (map.monsterPoints.empty()) file.Error("monsterPoints", "empty; monsters need at least one point to spawn at");

    // Monsters rise to height 0 and box monsters appear where their box stood.
    auto atZero = [&](const std::vector<Vector3>& points, const char* key, const char* why) {
        // Heights within 0.001 of zero pass, which absorbs rounding: 0.0005 is accepted, 0.01 is
        // an error.
        for (size_t i = 0; i < points.size(); ++i)
            if (std::fabs(points[i].y) > 1e-3f)
                file.Error(At(key, i), Text(points[i]) + " is not at height 0, where " + why);
    };
    atZero(map.monsterPoints, "monsterPoints", "monsters rise to");
    atZero(map.itemDropPoints, "itemDropPoints", "a monster from a box rises to");

    // Without a floor there is nothing to walk on, so the mesh checks are skipped rather than
    // adding an error for every point.
    if (anyFloor) {
        if (!NavMesh::Build(map.NavBoxes(), map.nav)) {
            file.Error("nav", "the navigation mesh cannot be built from the geometry");
        } else {
            const Vector3 start = map.playerStart.pos;
            // Testing the start against itself shows whether it stands on the mesh. The later
            // checks all path from it, so a bad start can make good points fail too; fix this
            // error first.
            if (std::string why = Unreachable(start, start); !why.empty()) file.Error("playerStart.pos", why);
            auto reach = [&](const std::vector<Vector3>& points, const char* key) {
                for (size_t i = 0; i < points.size(); ++i)
                    if (std::string why = Unreachable(start, points[i]); !why.empty()) file.Error(At(key, i), why);
            };
            reach(map.monsterPoints, "monsterPoints");
            reach(map.humanPoints, "humanPoints");
            reach(map.itemDropPoints, "itemDropPoints");
            for (size_t i = 0; i < map.chests.size(); ++i)
                if (std::string why = Unreachable(start, map.chests[i].pos); !why.empty())
                    file.Error(At("chests", i) + ".pos", why);
            for (size_t i = 0; i < map.traps.size(); ++i)
                if (std::string why = Unreachable(start, map.traps[i].pos); !why.empty())
                    file.Error(At("traps", i) + ".pos", why);
        }
        // Runs after a failed build as well, so no mesh from this check is left behind on either
        // path.
        NavMesh::Clear();
    }
    return file.errors();
}

int MapValidator::CheckLevel(const LevelConfig& c, const std::string& where, const MapData& map,
                             const WeaponsAsset* weapons) {
    AssetFile file(GameAssets::kLevelsFile);
    const std::string mapFile = maps::FileOf(map.name);
    const int monsters = static_cast<int>(map.monsterPoints.size());
    const int humans = static_cast<int>(map.humanPoints.size());
    const int items = static_cast<int>(map.itemDropPoints.size());
    // Equal numbers pass: 10 monsters on 10 points is fine, 11 is an error.
    if (c.limitMonsterExist > monsters)
        file.Error(where + ".limitMonsterExist", fmt::format("{} monsters at once, but {} has only {} monster points",
                                                             c.limitMonsterExist, mapFile, monsters));
    // The limit counts one more than the allies, so 1 means none and 3 means two. A single ally
    // point is enough for any number of them.
    if (c.limitHumanExist >= 2 && humans == 0)
        file.Error(where + ".limitHumanExist",
                   fmt::format("{} allies, but {} has no ally point", c.limitHumanExist - 1, mapFile));
    switch (c.gameMode) {
        case GameMode::CollectLetter:
            if (static_cast<int>(c.textCollect.size()) > monsters)
                file.Warning(where + ".textCollect", fmt::format("{} letters on {} points: some share a point",
                                                                 c.textCollect.size(), monsters));
            break;
        case GameMode::MysteryBox: {
            // With 4 item points, an amount of 5 is an error, 4 is a warning and 3 passes without
            // a word.
            if (c.itemAmount > items)
                file.Error(where + ".itemAmount",
                           fmt::format("{} boxes must hold the item, but {} has only {} item points; the level "
                                       "could not be won",
                                       c.itemAmount, mapFile, items));
            else if (c.itemAmount == items)
                file.Warning(where + ".itemAmount", "every box holds the item; no box holds anything else");
            // An item that converts to no weapon type needs no catalogue entry. A null catalogue
            // skips the lookup too, so a missing weapons asset is not reported here.
            WeaponType type = BoxOpenItemAsset::ConvertToWeaponType(c.itemCollectRequire);
            if (type != WeaponType::None && weapons && !weapons->GetDataByType(type))
                file.Error(where + ".itemCollectRequire",
                           std::string("no ") + EnumName(type) + " in the weapon catalogue, so no box can give out " +
                               EnumName(c.itemCollectRequire) + "; the level could not be won");
            break;
        }
        case GameMode::KillEnemy:
            break;
    }
    return file.errors();
}
