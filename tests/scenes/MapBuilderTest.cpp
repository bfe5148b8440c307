// A map file becomes a scene: colliders with their tags and layers, the navigation surface, the markers the
// spawners use and the placed objects with their parameters; maps are registered as scenes by their names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdlib>

#include "engine/navigation/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/storage/Files.h"
#include "game/data/Catalogues.h"
#include "game/data/LevelConfig.h"
#include "gameplay/level/MapController.h"
#include "scenes/MapBuilder.h"
#include "scenes/MapValidator.h"
#include "tests/scenes/MapTestSupport.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

namespace {
// One object of each kind. Only the door has a name, so the others show the names the builder
// gives, and the chest leaves out its trigger size to cover the default.
const std::string kPlaced = R"(,
  "doors": [{"name": "Door_Right_1", "pos": [-3,0,3], "parentYawDeg": 90, "trigger": [2,3,0.5], "timeToAnim": 0.7}],
  "slidingDoors": [{"pos": [3,0,3], "trigger": [2,3,0.5], "openLocalPos": [2,0,0], "timeToAnim": 0.4}],
  "traps": [{"pos": [-5,0,-3], "trigger": [1,0.5,1]}],
  "chests": [{"pos": [5,0,-3], "value": 120}])";

// Offers two ways to a map: Read parses text directly for tests that build one scene, and Assets
// writes files for tests that go through registration.
class MapBuilderTest : public EngineTest {
protected:
    // The asset path is reset before the folder is removed, so it never points at a deleted
    // directory. The hooks go first because they may hold references to locals of the finished
    // test.
    void TearDown() override {
        MapBuilder::hooks() = {};
        Paths::SetAssetsPath("");
        assets.Remove();
        EngineTest::TearDown();
    }
    // A failed parse is recorded but does not stop the test; the caller then gets an empty MapData
    // in place of a dereferenced null.
    static MapData Read(const std::string& text) {
        int errors = 0;
        auto m = maps::ReadMapData("maps/Yard.json", text, &errors);
        EXPECT_TRUE(m);
        EXPECT_EQ(errors, 0);
        return m ? *m : MapData{};
    }
    // An asset folder of its own holding the given maps.
    void Assets(std::initializer_list<std::pair<const char*, std::string>> files) {
        assets = TempDir("maps-test");  // the last one's folder goes
        dir = assets.path();
        std::filesystem::create_directories(dir + "/maps");
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the asset path is switched to this folder.
        for (auto& [name, text] : files) std::ofstream(dir + "/maps/" + name + ".json") << text;
        Paths::SetAssetsPath(dir);
    }
    TempDir assets;
    std::string dir;  // the asset folder's path
};

// Keeps the order of the list, so comparing the result with the map data checks the order of the
// points as well as their places.
template <class T>
std::vector<Vector3> Positions(const std::vector<Handle<T>>& list) {
    std::vector<Vector3> out;
    for (auto& h : list) out.push_back(h->transform()->position());
    return out;
}
}  // namespace

// Follows one map from text to a usable level: named root, points, solid boxes, then a baked
// surface. The path query comes after the bake because it needs that surface.
TEST_F(MapBuilderTest, TheSceneHoldsTheMapsGeometryPointsAndStartInFileOrder) {
    MapData data = Read(maptest::Yard());
    // The test sets the name by hand, and the root object must take it over.
    data.name = "Yard";
    MapController* map = MapBuilder::Build(data);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->gameObject()->name, "Yard");
    EXPECT_EQ(Object::FindObjectOfType<MapController>(), map);

    ASSERT_TRUE(map->PlayerPositionPoint());
    EXPECT_EQ(map->PlayerPositionPoint()->position(), Vector3(0, 0, -7));
    EXPECT_EQ(Positions(map->AllMisionPoint()), data.monsterPoints);
    EXPECT_EQ(Positions(map->AllHumanPoint()), data.humanPoints);
    EXPECT_EQ(Positions(map->AllItemDropPoints()), data.itemDropPoints);

    // Floors and walls are solid, tagged and on the default layer, and the aim ray stops at a wall.
    auto boxes = Physics::CollectStaticGeometry(map->transform());
    // The counts must agree before the first two boxes are read by index; the assertion stops the
    // test if fewer came out.
    ASSERT_EQ(boxes.size(), data.geometry.size());
    EXPECT_EQ(boxes[0].tag, "Ground");
    EXPECT_EQ(boxes[1].tag, "Wall");
    RaycastHit hit;
    // Starting at z -5 and going forward, the ray meets the near face of the inner wall at z -0.5,
    // after 4.5 of its 20 units.
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, Vector3::forward(), hit, 20));
    EXPECT_TRUE(hit.gameObject()->CompareTag("Wall"));
    EXPECT_NEAR(hit.point.z, -0.5f, 1e-3f);
    // From a height of 1 straight down, away from the inner wall, the ray reaches the floor's top
    // face at y 0.
    ASSERT_TRUE(Physics::Raycast({-5, 1, 5}, Vector3::down(), hit, 5));
    EXPECT_TRUE(hit.gameObject()->CompareTag("Ground"));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);

    // The mesh is baked from the map's own colliders and leads around the inner wall.
    ASSERT_TRUE(map->DoBakeNavMap());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(data.playerStart.pos, data.monsterPoints[0], NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // A path through the wall would be as long as the straight line between the two points.
    // Demanding at least half a unit more shows that the mesh leaves the wall out.
    EXPECT_GT(path.Length(), (data.monsterPoints[0] - data.playerStart.pos).magnitude() + 0.5f);
}

// The hooks must be set before Build, which calls them while it places the objects. The test then
// checks that the same parameters stay readable on the objects afterwards.
TEST_F(MapBuilderTest, PlacedObjectsKeepTheirParametersSitOnTheTriggerLayerAndReachTheHooks) {
    std::vector<std::string> calls;
    // This is a reference to the shared hooks, and the lambdas capture the local list by
    // reference, so they are valid only during this test; TearDown clears them.
    auto& h = MapBuilder::hooks();
    h.door = [&](GameObject& g, const DoorPlacement& d) { calls.push_back("door " + g.name + " " + d.name); };
    h.slidingDoor = [&](GameObject& g, const SlidingDoorPlacement&) { calls.push_back("sliding " + g.name); };
    h.trap = [&](GameObject& g, const TrapPlacement&) { calls.push_back("trap " + g.name); };
    h.chest = [&](GameObject& g, const ChestPlacement& c) {
        calls.push_back("chest " + g.name + " " + std::to_string(c.value));
    };
    MapData data = Read(maptest::Yard("", "[[-5,0,5]]", "[]", "[]", kPlaced));
    MapController* map = MapBuilder::Build(data);
    // Fixes the order of the calls as doors, sliding doors, traps, chests. An object without a
    // name is called after its kind with a number from 1, as in Trap_1.
    EXPECT_EQ(calls, (std::vector<std::string>{"door Door_Right_1 Door_Right_1", "sliding SlidingDoor_1", "trap Trap_1",
                                               "chest Chest_1 120"}));

    GameObject* door = GameObject::Find("Door_Right_1");
    ASSERT_TRUE(door);
    // MapPlacement keeps the placement record on the object itself, so later code can read values
    // such as timeToAnim without the map file.
    auto* kept = door->GetComponent<MapPlacement<DoorPlacement>>();
    ASSERT_TRUE(kept);
    EXPECT_FLOAT_EQ(kept->data.timeToAnim, 0.7f);
    // The door turns under a pivot that carries the doorway's own turn.
    EXPECT_EQ(door->transform()->parent()->position(), Vector3(-3, 0, 3));
    EXPECT_NEAR(door->transform()->parent()->eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(GameObject::Find("SlidingDoor_1")->GetComponent<MapPlacement<SlidingDoorPlacement>>()->data.openLocalPos,
              Vector3(2, 0, 0));

    // Every trigger is out of the way of the aim and line-of-fire rays, and none is nav geometry.
    int triggers = 0;
    for (auto* c : map->GetComponentsInChildren<Collider>()) {
        if (!c->isTrigger()) continue;
        ++triggers;
        EXPECT_EQ(c->gameObject()->layer, 2) << c->gameObject()->name;
        // Layer 2 is bit 1 << 2, which is 4. The default ray mask must not contain that bit, or
        // the triggers would block aiming.
        EXPECT_EQ((1 << c->gameObject()->layer) & Physics::DefaultRaycastLayers, 0);
    }
    EXPECT_EQ(triggers, 4);
    // The four triggers must not add to the static geometry, or the bake would treat a doorway or
    // a chest as an obstacle.
    EXPECT_EQ(Physics::CollectStaticGeometry(map->transform()).size(), data.geometry.size());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 1, -8}, Vector3::forward(), hit, 20));  // through the chest, to the wall
    EXPECT_TRUE(hit.gameObject()->CompareTag("Wall"));
}

// Runs registration on a mix of good and bad entries. Levels that fail are taken out of the given
// asset, each reason is logged, and the good map can then be loaded by name.
TEST_F(MapBuilderTest, SoundMapsAreRegisteredAndLevelsThatCannotBePlayedLeaveTheList) {
    // Only three files exist: one valid map, one with a bad monster point and one that is not
    // JSON. The level list also asks for maps with no file here.
    Assets({{"Good", maptest::Yard()}, {"Broken", maptest::Yard("", "[[0,0,0]]")}, {"NotJson", "{"}});
    LevelConfigAsset levels;
    auto level = [](const char* map, int monsters, int humans = 2) {
        LevelConfig c;
        c.gameMode = GameMode::KillEnemy;
        c.totalMonsterCount = 5;
        c.limitMonsterExist = monsters;
        c.limitHumanExist = humans;
        c.mapLevelScene = map;
        return c;
    };
    // Entries 0 and 6 can be played. Entries 1 to 3 and 5 name unusable maps, and entry 4 wants
    // three monsters at once where the map has two points.
    levels.levelConfigs = {level("Good", 2), level("Broken", 1), level("Missing", 1), level("NotJson", 1),
                           level("Good", 3), level("../Good", 1), level("Good", 1, 3)};
    // Marks the last entry so it can be recognised after the removals, when it moves from index 6
    // to index 1.
    levels.levelConfigs[6].level = "kept";
    WeaponsAsset weapons;
    auto names = MapBuilder::RegisterMaps(levels, &weapons);

    // Three entries use this map, yet its name is returned once.
    EXPECT_EQ(names, std::vector<std::string>{"Good"});
    ASSERT_EQ(levels.levelConfigs.size(), 2u);
    EXPECT_EQ(levels.levelConfigs[1].level, "kept");
    EXPECT_TRUE(SceneManager::IsRegistered("Good"));
    EXPECT_FALSE(SceneManager::IsRegistered("Broken"));
    EXPECT_FALSE(SceneManager::IsRegistered("../Good"));
    // The indexes in the messages are positions in the list as it was passed in, not after
    // removals, so levelConfigs[5] still points a reader to the right entry of the file.
    for (const char* line : {"maps/Broken.json: monsterPoints[0]", "levels.json: levelConfigs[1].mapLevelScene",
                             "maps/Missing.json: cannot be read", "maps/NotJson.json: not valid JSON",
                             "levels.json: levelConfigs[4].limitMonsterExist", "'../Good' is not a map name",
                             "levels.json: levelConfigs[5].mapLevelScene"})
        EXPECT_TRUE(log.Contains(line)) << line << "\n" << maptest::Lines(log);

    // The registered map loads beside what is there, by its name.
    ASSERT_TRUE(SceneManager::LoadScene("Good", LoadSceneMode::Additive));
    auto* map = Object::FindObjectOfType<MapController>();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->gameObject()->scene()->name(), "Good");
    EXPECT_EQ(map->AllMisionPoint().size(), 2u);
}

// Checks level limits against a small map with two monster points, no ally points and two item
// points. Each case changes one demand, so the reported field shows which rule fired.
TEST_F(MapBuilderTest, ALevelMustFitItsMap) {
    MapData map = Read(maptest::Yard("", "[[-5,0,5],[5,0,5]]", "[]", "[[0,0,6],[6,0,-4]]"));
    map.name = "Yard";
    WeaponsAsset weapons;  // no weapon at all
    WeaponsAsset armed;
    armed.list.resize(1);
    armed.list[0].weaponType = WeaponType::Gatling;
    // Two monsters at once exactly use up the map's two points, so this base level fits and the
    // variants below break a single limit.
    auto letters = [](const char* text) {
        LevelConfig c;
        c.textCollect = text;
        c.limitMonsterExist = 2;
        return c;
    };
    // The monster limit stays at 1, well within the map, so a failure can come only from the item
    // or its amount.
    auto boxes = [](eItemInBox item, int amount) {
        LevelConfig c;
        c.gameMode = GameMode::MysteryBox;
        c.itemCollectRequire = item;
        c.itemAmount = amount;
        c.limitMonsterExist = 1;
        return c;
    };
    LevelConfig crowded = letters("AB");
    crowded.limitMonsterExist = 3;
    LevelConfig team = letters("AB");
    // The limit counts the player too: 2 means one ally, who needs a point the map lacks, while 1
    // means the player alone and needs none.
    team.limitHumanExist = 2;
    LevelConfig alone = letters("AB");
    alone.limitHumanExist = 1;
    struct Case {
        const char* what;
        LevelConfig level;
        const WeaponsAsset* weapons;
        const char* field;  // nullptr: the level fits
    } cases[] = {
        {"letters", letters("AB"), &weapons, nullptr},
        {"more letters than points share them", letters("ABCDE"), &weapons, nullptr},
        {"more monsters at once than points", crowded, &weapons, "levels.json: x.limitMonsterExist"},
        {"allies without ally points", team, &weapons, "levels.json: x.limitHumanExist"},
        {"the player alone needs no ally point", alone, &weapons, nullptr},
        {"more required boxes than points", boxes(eItemInBox::Boots, 3), &weapons, "levels.json: x.itemAmount"},
        {"boots in every box", boxes(eItemInBox::Boots, 2), &weapons, nullptr},
        {"a weapon no box can give", boxes(eItemInBox::Gatling, 1), &weapons, "levels.json: x.itemCollectRequire"},
        {"a weapon the catalogue has", boxes(eItemInBox::Gatling, 1), &armed, nullptr},
    };
    for (const Case& c : cases) {
        // Without this, a message left by an earlier case could satisfy the search for the field
        // below.
        log.Clear();
        // The second argument becomes the prefix of the logged field, which is why the expected
        // texts read x.itemAmount and the like.
        int errors = MapValidator::CheckLevel(c.level, "x", map, c.weapons);
        if (c.field) {
            // The exact number of errors is left open; the named field is what identifies the
            // broken rule. Fitting levels, in contrast, must report none.
            EXPECT_GT(errors, 0) << c.what;
            EXPECT_TRUE(log.Contains(c.field)) << c.what << "\n" << maptest::Lines(log);
        } else {
            EXPECT_EQ(errors, 0) << c.what << "\n" << maptest::Lines(log);
        }
    }
}
