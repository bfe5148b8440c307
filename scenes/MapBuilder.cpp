/*
 * Builds the object tree of a level scene from parsed map data, and decides which configured
 * levels can be played. Build makes one root with a group per kind of content; doors, traps and
 * chests go through Place, which completes the object before its hook runs. RegisterMaps loads and
 * checks maps, registers scenes that call Build on their own copy of the data, and rewrites the
 * level list in place. The hooks are looked up when a map is built, so they have to be set before
 * such a scene is loaded, though not before it is registered.
 */
#include "scenes/MapBuilder.h"

#include <map>
#include <optional>

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "game/data/AssetFields.h"
#include "game/data/Catalogues.h"
#include "game/data/GameAssets.h"
#include "game/data/LevelConfig.h"
#include "gameplay/level/MapController.h"
#include "scenes/MapValidator.h"
#include "scenes/prefabs/Look.h"

namespace {
// Triggers sit where no aim or line-of-fire ray looks.
constexpr int kTriggerLayer = 2;
// Depth of the drawn leaf only; the trigger keeps its own z. A 2 x 3 x 0.5 trigger gets a box of 2
// x 3 x 0.15.
constexpr float kDoorThickness = 0.15f;
constexpr float kTrapThickness = 0.06f;
// A chest fills part of the trigger it is opened from.
constexpr Vector3 kChestShare{0.8f, 0.6f, 0.6f};

GameObject* Group(const char* name, Transform* parent) { return GameObject::Create(name, parent); }

// One marker per point, listed in the file's order.
template <class Marker>
void Markers(const std::vector<Vector3>& points, const char* group, const char* name, Transform* root,
             std::vector<Handle<Marker>>& list) {
    Transform* holder = Group(group, root)->transform();
    // Emptied first, so the list ends up matching points one to one; index 0 is the object whose
    // name ends in _1.
    list.clear();
    for (size_t i = 0; i < points.size(); ++i) {
        auto* g = GameObject::Create(std::string(name) + "_" + std::to_string(i + 1), holder);
        g->transform()->SetPosition(points[i]);
        list.emplace_back(g->AddComponent<Marker>());
    }
}

Transform* Pivot(const std::string& name, Transform* parent, const Vector3& pos, float yawDeg) {
    auto* g = GameObject::Create(name, parent);
    g->transform()->SetPositionAndRotation(pos, Quaternion::Euler(0, yawDeg, 0));
    return g->transform();
}

// A placed object: its parameters kept, its trigger where no ray looks, then its hook, if any.
// The look of a placed object: its box, centred and sized relative to its trigger.
struct Shape {
    Color color;
    Vector3 size;
    Vector3 center;
};

// A placed object: its parameters kept, its trigger where no ray looks, its look, then its hook, if any.
template <class T>
void Place(const T& data, const std::string& name, Transform* parent, const Vector3& pos, float yawDeg,
           const Vector3& trigger, const Vector3& triggerCenter, const Shape& shape,
           const std::function<void(GameObject&, const T&)>& hook) {
    auto* g = GameObject::Create(name, parent);
    g->transform()->SetPositionAndRotation(pos, Quaternion::Euler(0, yawDeg, 0));
    // The component holds a copy of the parameters, so it does not depend on the MapData outliving
    // the build.
    g->AddComponent<MapPlacement<T>>()->data = data;
    g->layer = kTriggerLayer;
    g->AddComponent<BoxCollider>(trigger, triggerCenter)->SetIsTrigger(true);
    look::AddBox(g->transform(), shape.color, shape.center, shape.size);
    // Runs last because a hook may look for what was added above, as the door hook does when it
    // fetches the BoxCollider. With no hook set, the object keeps its trigger and look but gets no
    // behaviour.
    if (hook) hook(*g, data);
}
}  // namespace

MapBuilder::Hooks& MapBuilder::hooks() {
    // Created on first use and shared by all callers. Its functions start out empty, which is why
    // they are tested before being called.
    static Hooks h;
    return h;
}

MapController* MapBuilder::Build(const MapData& map) {
    GameObject* root = GameObject::Create(map.name);
    auto* controller = root->AddComponent<MapController>();

    GameObject* geometry = Group("Geometry", root->transform());
    for (size_t i = 0; i < map.geometry.size(); ++i) {
        const MapBox& b = map.geometry[i];
        // The number runs over the whole list, not per tag: a Ground box followed by a Wall box
        // gives Ground_1 and Wall_2.
        auto* g = GameObject::Create(b.tag + "_" + std::to_string(i + 1), geometry->transform());
        g->tag = b.tag;
        g->layer = b.layerIndex;
        g->transform()->SetPositionAndRotation(b.center, Quaternion::Euler(0, b.yawDeg, 0));
        g->AddComponent<BoxCollider>(b.size);
        look::AddGeometry(g->transform(), b.tag, b.size);
    }
    // The surface is rooted at the geometry group, not at the map root; doors, traps and chests
    // hang under sibling groups outside it.
    controller->surface.root = geometry->transform();
    controller->surface.settings = map.nav;

    auto* start = GameObject::Create("PlayerStart", root->transform());
    start->transform()->SetPositionAndRotation(map.playerStart.pos, Quaternion::Euler(0, map.playerStart.yawDeg, 0));
    controller->playerPositionPoint = start->transform();

    Markers(map.monsterPoints, "MonsterPoints", "MonsterPoint", root->transform(), controller->monsterPoints);
    Markers(map.humanPoints, "HumanPoints", "HumanPoint", root->transform(), controller->humanPoint);
    Markers(map.itemDropPoints, "ItemDropPoints", "ItemDropPoint", root->transform(), controller->itemDropPoints);

    const Hooks& h = hooks();
    Transform* doors = Group("Doors", root->transform())->transform();
    for (const DoorPlacement& d : map.doors) {
        // The door turns under a pivot that holds the doorway's own turn; its leaf reaches out from the pivot.
        Transform* pivot = Pivot(d.name + "_Pivot", doors, d.pos, d.parentYawDeg);
        // Half the width along x puts one edge of the leaf on the pivot: a trigger 2 wide and 3
        // high is centred at (1, 1.5, 0) and spans x from 0 to 2.
        const Vector3 leaf(d.trigger.x / 2, d.trigger.y / 2, 0);
        Place(d, d.name, pivot, d.pos, d.parentYawDeg, d.trigger, leaf,
              {look::kDoor, {d.trigger.x, d.trigger.y, kDoorThickness}, leaf}, h.door);
    }
    Transform* sliding = Group("SlidingDoors", root->transform())->transform();
    for (const SlidingDoorPlacement& d : map.slidingDoors) {
        // It slides within its frame, so its open position is local to the doorway.
        Transform* frame = Pivot(d.name + "_Frame", sliding, d.pos, d.yawDeg);
        // Centred on the doorway instead of hinged at its edge: a width of 2 spans x from -1 to 1,
        // and half the height keeps the bottom level with the frame.
        const Vector3 middle(0, d.trigger.y / 2, 0);
        Place(d, d.name, frame, d.pos, d.yawDeg, d.trigger, middle,
              {look::kSlidingDoor, {d.trigger.x, d.trigger.y, kDoorThickness}, middle}, h.slidingDoor);
    }
    // TrapPlacement has no yaw, hence the 0 below. Half heights rest both boxes on pos: a trigger
    // 0.5 high spans 0 to 0.5, the plate 0 to 0.06.
    Transform* traps = Group("Traps", root->transform())->transform();
    for (const TrapPlacement& t : map.traps)
        // A plate on the floor; the trigger reaches above it.
        Place(t, t.name, traps, t.pos, 0.0f, t.trigger, Vector3(0, t.trigger.y / 2, 0),
              {look::kTrap, {t.trigger.x, kTrapThickness, t.trigger.z}, {0, kTrapThickness / 2, 0}}, h.trap);
    // The drawn box is scaled from the trigger and shares its bottom: 1 x 1 x 1 gives 0.8 x 0.6 x
    // 0.6 centred at height 0.3.
    Transform* chests = Group("Chests", root->transform())->transform();
    for (const ChestPlacement& c : map.chests)
        Place(c, c.name, chests, c.pos, c.yawDeg, c.trigger, Vector3(0, c.trigger.y / 2, 0),
              {look::kChest, Vector3::Scale(c.trigger, kChestShare), Vector3(0, c.trigger.y * kChestShare.y / 2, 0)},
              h.chest);
    // Gifts skip Place: no trigger or MapPlacement is made for them here, and without a hook the
    // group stays empty.
    Transform* gifts = Group("Gifts", root->transform())->transform();
    if (h.gift)
        for (const GiftPlacement& g : map.gifts) h.gift(*gifts, g);
    return controller;
}

std::vector<std::string> MapBuilder::RegisterMaps(LevelConfigAsset& levels, const WeaponsAsset* weapons) {
    // Each map is read and checked once, however many levels use it; a broken one is remembered as none.
    std::map<std::string, std::optional<MapData>> checked;
    std::vector<std::string> registered;
    // Returns null for a map that cannot be played. The pointer leads into a std::map node, so it
    // stays valid while further maps are added, until RegisterMaps returns.
    auto mapOf = [&](const std::string& name) -> const MapData* {
        auto it = checked.find(name);
        if (it == checked.end()) {
            // Reading faults and validator faults add up in one count, and a single one refuses
            // the whole map, even where the reader carried on with a default or dropped an item.
            int errors = 0;
            std::optional<MapData> m = maps::LoadMapData(name, &errors);
            if (m) errors += MapValidator::CheckMap(*m);
            if (errors > 0) {
                Log::Error("[Maps] " + name + ": " + std::to_string(errors) + " error(s); the map is not played");
                m.reset();
            }
            it = checked.emplace(name, std::move(m)).first;
            if (it->second) {
                // The scene's builder may run after checked is gone, so the lambda captures its
                // own copy.
                MapData data = *it->second;
                SceneManager::RegisterScene(name, [data](Scene&) { MapBuilder::Build(data); });
                registered.push_back(name);
            }
        }
        return it->second ? &*it->second : nullptr;
    };

    assets::AssetFile file(GameAssets::kLevelsFile);
    std::vector<LevelConfig> kept;
    for (size_t i = 0; i < levels.levelConfigs.size(); ++i) {
        const LevelConfig& c = levels.levelConfigs[i];
        // Index in the list as configured, which can differ from the index in kept once a level
        // has been dropped.
        const std::string where = "levelConfigs[" + std::to_string(i) + "]";
        const MapData* map = mapOf(c.mapLevelScene);
        if (!map) {
            file.Error(where + ".mapLevelScene", "'" + c.mapLevelScene + "' cannot be played; the level is left out");
            continue;
        }
        if (MapValidator::CheckLevel(c, where, *map, weapons) > 0) {
            file.Error(where, "does not fit its map " + c.mapLevelScene + "; the level is left out");
            continue;
        }
        kept.push_back(c);
    }
    // Also reached when the configured list was empty. mapOf may load and register the default map
    // here, which then appears in the returned names as well.
    if (kept.empty()) {
        // Something is always played, and it can be won.
        LevelConfig fallback = LevelConfig::Default();
        const MapData* map = mapOf(fallback.mapLevelScene);
        if (map && MapValidator::CheckLevel(fallback, "default level", *map, weapons) == 0) {
            file.Error("levelConfigs", "no level can be played; the built-in default level (kill " +
                                           std::to_string(fallback.totalMonsterCount) + " monsters on " +
                                           fallback.mapLevelScene + ") is played");
            kept.push_back(std::move(fallback));
        } else {
            file.Error("levelConfigs", "no level can be played, and the default level's map " + fallback.mapLevelScene +
                                           " cannot be played either");
        }
    }
    // Replaced only now, since c in the loop refers into the old list. It ends up empty when the
    // default level fails too, so callers have to allow for that.
    levels.levelConfigs = std::move(kept);
    return registered;
}
