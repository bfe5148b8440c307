// Every shipped map and level: the maps pass their checks and build into playable scenes, every level fits
// its map, and the level list runs the three missions in turn with the difficulty rising.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "engine/navigation/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/storage/Files.h"
#include "game/data/GameAssets.h"
#include "gameplay/level/MapController.h"
#include "scenes/MapBuilder.h"
#include "scenes/MapValidator.h"
#include "scenes/Scenes.h"
#include "tests/scenes/MapTestSupport.h"
#include "tests/support/EngineTest.h"

namespace {
// The names come from the maps folder itself, so a map file added there is picked up by the tests
// that loop over them without a change here.
class ShippedContentTest : public EngineTest {
protected:
    static std::vector<std::string> MapNames() {
        std::vector<std::string> names;
        // The stem, such as "3_Level_1" for 3_Level_1.json, is the name that LoadMapData takes.
        // Files with another extension are skipped.
        for (auto& e : std::filesystem::directory_iterator(Paths::Combine(Paths::AssetsPath(), "maps")))
            if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
        // A directory iterator gives its entries in no set order, so sorting keeps the order of
        // the runs and of their failure messages the same on every machine.
        std::sort(names.begin(), names.end());
        return names;
    }
};
}  // namespace

TEST_F(ShippedContentTest, EveryMapPassesItsChecksAndBuildsAPlayableScene) {
    const auto names = MapNames();
    // With an empty list the loop below would pass without checking anything.
    ASSERT_GE(names.size(), 3u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        int errors = 0;
        auto data = maps::LoadMapData(name, &errors);
        ASSERT_TRUE(data);
        EXPECT_EQ(errors, 0) << maptest::Lines(log);
        EXPECT_EQ(MapValidator::CheckMap(*data), 0) << maptest::Lines(log);
        // The log is cleared at the end of each pass, so this count belongs to the current map
        // alone.
        EXPECT_EQ(log.Count(LogLevel::Warning), 0) << maptest::Lines(log);

        // About 40 x 40.
        Bounds floor;
        // Picks the walkable box with the largest footprint as the floor, so smaller walkable
        // boxes do not disturb the size check. With the tolerance of 4, each side may lie between
        // 36 and 44.
        for (const MapBox& b : data->geometry)
            if (b.IsWalkable() && b.size.x * b.size.z > floor.size().x * floor.size().z) floor = Bounds(b.center, b.size);
        EXPECT_NEAR(floor.size().x, 40.0f, 4.0f);
        EXPECT_NEAR(floor.size().z, 40.0f, 4.0f);

        // The scene built from it, seen by physics and by its own mesh.
        GameObject* holder = GameObject::Create("holder");
        // Putting the built map under the holder lets a single destroy at the end of the pass take
        // the whole scene away.
        MapController* map = MapBuilder::Build(*data);
        map->transform()->SetParent(holder->transform());
        ASSERT_TRUE(map->DoBakeNavMap());
        Vector3 start = map->PlayerPositionPoint()->position();
        for (auto* t : MapController::Transforms(map->AllMisionPoint())) {
            RaycastHit hit;
            // The ray starts one unit above the point and reaches one unit below it. Triggers are
            // ignored, so that a trigger volume around the point cannot be taken for its ground.
            ASSERT_TRUE(Physics::Raycast(t->position() + Vector3(0, 1, 0), Vector3::down(), hit, 2,
                                         Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
            EXPECT_TRUE(hit.gameObject()->CompareTag(MapController::kGroundTag));
            EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);  // monsters rise to height 0
            NavMeshPath path;
            EXPECT_TRUE(NavMesh::CalculatePath(start, t->position(), NavMesh::AllAreas, path));
            // The status is checked besides the return value because a path that stops short of
            // the point would not do.
            EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
        }
        for (auto* c : map->GetComponentsInChildren<Collider>()) {
            // A trigger's layer bit must lie outside the default raycast mask, so that ordinary
            // rays pass through it. A solid collider must carry the ground or the wall tag. The
            // else pairs with this if even without braces, since the test macros guard against a
            // dangling else.
            if (c->isTrigger())
                EXPECT_EQ((1 << c->gameObject()->layer) & Physics::DefaultRaycastLayers, 0) << c->gameObject()->name;
            else
                EXPECT_TRUE(c->CompareTag(MapController::kGroundTag) || c->CompareTag(MapController::kWallTag))
                    << c->gameObject()->name;
        }
        // The map has to be gone at once, since the next one is built in the same frame and would
        // otherwise share physics with it. The navigation mesh does not belong to the holder and
        // is cleared separately.
        Object::DestroyImmediate(holder);
        NavMesh::Clear();
        log.Clear();
    }
}

TEST_F(ShippedContentTest, TheMapsPlayDifferently) {
    std::map<std::string, MapData> maps;
    // The local map shares its name with the namespace, but a name before :: is looked up only
    // among namespaces and types, so both uses work.
    for (const std::string& name : MapNames()) maps[name] = *maps::LoadMapData(name);
    // How far the walk from the start to the monster points is, against the straight line.
    auto detour = [](const MapData& m) {
        // Building replaces the mesh of the map measured before, straight from the map data and
        // without a scene.
        EXPECT_TRUE(NavMesh::Build(m.NavBoxes(), m.nav));
        float walked = 0, straight = 0;
        for (const Vector3& p : m.monsterPoints) {
            NavMeshPath path;
            NavMesh::CalculatePath(m.playerStart.pos, p, NavMesh::AllAreas, path);
            walked += path.Length();
            straight += (p - m.playerStart.pos).magnitude();
        }
        // Dividing the sums lets far points weigh more than near ones: walks of 12 and 9 against
        // straight lines of 10 and 5 give 21 / 15 = 1.4. A map without monster points gives 0 / 0,
        // which is not a number and fails the comparisons below.
        return walked / straight;
    };
    // An open yard, corridors behind doors, a maze with traps.
    EXPECT_TRUE(maps["3_Level_1"].doors.empty());
    EXPECT_TRUE(maps["3_Level_1"].traps.empty());
    EXPECT_GE(maps["3_Level_2"].doors.size() + maps["3_Level_2"].slidingDoors.size(), 4u);
    EXPECT_GE(maps["3_Level_3"].traps.size(), 4u);
    // The three calls run one after the other, so each measures its own mesh before the next call
    // replaces it.
    const float yard = detour(maps["3_Level_1"]), halls = detour(maps["3_Level_2"]), maze = detour(maps["3_Level_3"]);
    EXPECT_GT(maze, 1.5f);
    EXPECT_GT(maze, halls);
    EXPECT_GT(maze, yard);
    for (auto& [name, m] : maps) EXPECT_GE(m.chests.size(), 1u) << name;
}

// A list that yields no playable level, whatever the reason, leaves the built-in one on a shipped map.
TEST_F(ShippedContentTest, ALevelListWithNothingPlayableFallsBackToTheDefaultLevel) {
    // The three texts are an empty list, a list whose one level names an unknown map, and text
    // that is not complete JSON.
    for (const char* text : {R"({"levelConfigs":[]})", R"({"levelConfigs":[{"mapLevelScene":"Nowhere"}]})", "{"}) {
        SCOPED_TRACE(text);
        auto levels = assets::ReadLevelConfigAsset("levels.json", text, nullptr);
        WeaponsAsset weapons;
        // Registering edits the level list in place, which is why the fallback level is looked for
        // in the same object afterwards.
        MapBuilder::RegisterMaps(*levels, &weapons);
        ASSERT_EQ(levels->levelConfigs.size(), 1u);
        const LevelConfig& c = levels->levelConfigs[0];
        EXPECT_EQ(c.gameMode, GameMode::KillEnemy);
        EXPECT_GT(c.totalMonsterCount, 0);
        EXPECT_TRUE(SceneManager::IsRegistered(c.mapLevelScene));
        EXPECT_TRUE(log.Contains("built-in default level"));
    }
}

TEST_F(ShippedContentTest, EveryLevelFitsItsMapAndTheListRisesInDifficultyThroughTheThreeMissions) {
    int errors = 0;
    GameAssets a = GameAssets::Load(&errors);
    ASSERT_EQ(errors, 0) << maptest::Lines(log);
    // This is a copy, because registering can drop levels from the asset's own list. The copy
    // gives the count to compare with, and the pointers kept in `last` point into it.
    const std::vector<LevelConfig> all = a.levels->levelConfigs;
    ASSERT_GE(all.size(), 9u);
    auto names = MapBuilder::RegisterMaps(*a.levels, a.weapons.get());
    EXPECT_EQ(a.levels->levelConfigs.size(), all.size()) << maptest::Lines(log);  // none left out
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << maptest::Lines(log);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << maptest::Lines(log);
    EXPECT_GE(names.size(), 3u);

    std::map<GameMode, const LevelConfig*> last;
    std::map<std::string, std::set<GameMode>> modesOnMap;
    for (size_t i = 0; i < all.size(); ++i) {
        const LevelConfig& c = all[i];
        SCOPED_TRACE("level " + c.level);
        EXPECT_EQ(c.level, std::to_string(i + 1));
        // The modes are compared by number: levels 1, 2 and 3 have modes 0, 1 and 2, and level 4
        // starts again at 0.
        EXPECT_EQ(static_cast<int>(c.gameMode), static_cast<int>(i % 3));  // the missions in turn
        EXPECT_TRUE(SceneManager::IsRegistered(c.mapLevelScene));
        modesOnMap[c.mapLevelScene].insert(c.gameMode);
        // Looking up a mode for the first time inserts a null pointer, so the first level of each
        // mission is only recorded and has nothing to be compared with.
        if (const LevelConfig* p = last[c.gameMode]) {
            // Each mission asks more than its last time, and the team never grows.
            EXPECT_GE(c.limitMonsterExist, p->limitMonsterExist);
            EXPECT_LE(c.limitHumanExist, p->limitHumanExist);
            EXPECT_GE(c.textCollect.size(), p->textCollect.size());
            EXPECT_GE(c.itemAmount, p->itemAmount);
            EXPECT_GE(c.totalMonsterCount, p->totalMonsterCount);
            // The checks above allow equal values, so a level that merely repeats the last one
            // would pass them. The sum makes at least one of the four numbers grow. The human
            // limit stays out of it because it may only fall.
            EXPECT_GT(c.limitMonsterExist + c.textCollect.size() + c.itemAmount + c.totalMonsterCount,
                      p->limitMonsterExist + p->textCollect.size() + p->itemAmount + p->totalMonsterCount);
        }
        last[c.gameMode] = &c;
    }
    for (auto& [map, modes] : modesOnMap) EXPECT_EQ(modes.size(), 3u) << map << " hosts every mission";
}

TEST_F(ShippedContentTest, TheGameRegistersEveryMapTheLevelsName) {
    scenes::RegisterAll();
    for (const LevelConfig& c : GameAssets::Shipped().levels->levelConfigs)
        EXPECT_TRUE(SceneManager::IsRegistered(c.mapLevelScene)) << c.mapLevelScene;
    EXPECT_GE(GameAssets::Shipped().levels->levelConfigs.size(), 9u);
    // Registering the scenes must not leave a navigation mesh behind.
    EXPECT_FALSE(NavMesh::HasMesh());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << maptest::Lines(log);
}
