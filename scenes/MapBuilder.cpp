#include "scenes/MapBuilder.h"

#include <map>
#include <optional>

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "game/data/AssetFields.h"
#include "game/data/Catalogues.h"
#include "game/data/GameAssets.h"
#include "gameplay/level/LevelConfig.h"
#include "gameplay/level/MapController.h"
#include "scenes/MapValidator.h"

namespace {
// Triggers sit where no aim or line-of-fire ray looks.
constexpr int kTriggerLayer = 2;

GameObject* Group(const char* name, Transform* parent) { return GameObject::Create(name, parent); }

// One marker per point, listed in the file's order.
template <class Marker>
void Markers(const std::vector<Vector3>& points, const char* group, const char* name, Transform* root,
             std::vector<Handle<Marker>>& list) {
    Transform* holder = Group(group, root)->transform();
    list.clear();
    for (size_t i = 0; i < points.size(); ++i) {
        auto* g = GameObject::Create(std::string(name) + "_" + std::to_string(i + 1), holder);
        g->transform()->SetPosition(points[i]);
        list.emplace_back(g->AddComponent<Marker>());
    }
}

// A trigger box standing on the object's floor.
BoxCollider* Trigger(GameObject& g, const Vector3& size) {
    g.layer = kTriggerLayer;
    auto* c = g.AddComponent<BoxCollider>(size, Vector3(0, size.y / 2, 0));
    c->SetIsTrigger(true);
    return c;
}

}  // namespace

MapBuilder::Hooks& MapBuilder::hooks() {
    static Hooks h;
    return h;
}

MapController* MapBuilder::Build(const MapData& map) {
    GameObject* root = GameObject::Create(map.name);
    auto* controller = root->AddComponent<MapController>();

    GameObject* geometry = Group("Geometry", root->transform());
    for (size_t i = 0; i < map.geometry.size(); ++i) {
        const MapBox& b = map.geometry[i];
        auto* g = GameObject::Create(b.tag + "_" + std::to_string(i + 1), geometry->transform());
        g->tag = b.tag;
        g->layer = b.layerIndex;
        g->transform()->SetPositionAndRotation(b.center, Quaternion::Euler(0, b.yawDeg, 0));
        g->AddComponent<BoxCollider>(b.size);
    }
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
        // The door turns under a pivot that holds the doorway's own turn.
        auto* pivot = GameObject::Create(d.name + "_Pivot", doors);
        pivot->transform()->SetPositionAndRotation(d.pos, Quaternion::Euler(0, d.parentYawDeg, 0));
        auto* door = GameObject::Create(d.name, pivot->transform());
        door->AddComponent<MapPlacement<DoorPlacement>>()->data = d;
        Trigger(*door, d.trigger)->SetCenter(Vector3(d.trigger.x / 2, d.trigger.y / 2, 0));
        if (h.door) h.door(*door, d);
    }
    Transform* sliding = Group("SlidingDoors", root->transform())->transform();
    for (const SlidingDoorPlacement& d : map.slidingDoors) {
        auto* frame = GameObject::Create(d.name + "_Frame", sliding);
        frame->transform()->SetPositionAndRotation(d.pos, Quaternion::Euler(0, d.yawDeg, 0));
        auto* door = GameObject::Create(d.name, frame->transform());
        door->AddComponent<MapPlacement<SlidingDoorPlacement>>()->data = d;
        Trigger(*door, d.trigger);
        if (h.slidingDoor) h.slidingDoor(*door, d);
    }
    Transform* traps = Group("Traps", root->transform())->transform();
    for (const TrapPlacement& t : map.traps) {
        auto* trap = GameObject::Create(t.name, traps);
        trap->transform()->SetPosition(t.pos);
        trap->AddComponent<MapPlacement<TrapPlacement>>()->data = t;
        Trigger(*trap, t.trigger);
        if (h.trap) h.trap(*trap, t);
    }
    Transform* chests = Group("Chests", root->transform())->transform();
    for (const ChestPlacement& c : map.chests) {
        auto* chest = GameObject::Create(c.name, chests);
        chest->transform()->SetPositionAndRotation(c.pos, Quaternion::Euler(0, c.yawDeg, 0));
        chest->AddComponent<MapPlacement<ChestPlacement>>()->data = c;
        Trigger(*chest, c.trigger);
        if (h.chest) h.chest(*chest, c);
    }
    return controller;
}

std::vector<std::string> MapBuilder::RegisterMaps(LevelConfigAsset& levels, const WeaponsAsset* weapons) {
    // Each map is read and checked once, however many levels use it; a broken one is remembered as none.
    std::map<std::string, std::optional<MapData>> checked;
    std::vector<std::string> registered;
    auto mapOf = [&](const std::string& name) -> const MapData* {
        auto it = checked.find(name);
        if (it == checked.end()) {
            int errors = 0;
            std::optional<MapData> m = maps::LoadMapData(name, &errors);
            if (m) errors += MapValidator::CheckMap(*m);
            if (errors > 0) {
                Log::Error("[Maps] " + name + ": " + std::to_string(errors) + " error(s); the map is not played");
                m.reset();
            }
            it = checked.emplace(name, std::move(m)).first;
            if (it->second) {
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
    if (kept.empty() && !levels.levelConfigs.empty())
        file.Error("levelConfigs", "no level can be played; a default level will be");
    levels.levelConfigs = std::move(kept);
    return registered;
}
