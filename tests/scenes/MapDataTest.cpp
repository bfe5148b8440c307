// Reading and checking map files: every fault names the file and the field, and a broken map is refused.
#include <gtest/gtest.h>

#include "engine/navigation/NavMesh.h"
#include "scenes/MapData.h"
#include "scenes/MapValidator.h"
#include "tests/scenes/MapTestSupport.h"
#include "tests/support/EngineTest.h"

namespace {
// Puts a text through both stages, reading and then checking, so that a case need not say which of
// the two should find its fault.
class MapDataTest : public EngineTest {
protected:
    // Errors of reading and checking a map text named maps/Yard.json.
    int Errors(const std::string& text) {
        // Reading adds to the count through the pointer, and CheckMap returns a count of its own
        // that is added on top. The check runs only if reading gave a map, so a text that is not
        // JSON is counted by the reader alone.
        int errors = 0;
        auto map = maps::ReadMapData("maps/Yard.json", text, &errors);
        if (map) {
            map->name = "Yard";
            errors += MapValidator::CheckMap(*map);
        }
        return errors;
    }
};
}  // namespace

TEST_F(MapDataTest, AGoodMapReadsWholeAndPassesItsChecks) {
    int errors = 0;
    auto map = maps::ReadMapData("maps/Yard.json", maptest::Yard(), &errors);
    ASSERT_TRUE(map);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(map->name, "Yard");
    // The floor, four outer walls and the inner wall. Boxes added by a case come after these, so
    // the first of them is geometry[6].
    EXPECT_EQ(map->geometry.size(), 6u);
    EXPECT_TRUE(map->geometry[0].IsWalkable());
    EXPECT_FALSE(map->geometry[1].IsWalkable());  // unset: only Ground is floor
    EXPECT_EQ(map->monsterPoints.size(), 2u);
    EXPECT_EQ(map->playerStart.pos, Vector3(0, 0, -7));
    EXPECT_EQ(MapValidator::CheckMap(*map), 0) << maptest::Lines(log);
    EXPECT_FALSE(NavMesh::HasMesh());  // the check leaves no mesh behind
}

TEST_F(MapDataTest, EachFaultIsAnErrorNamingTheFileAndTheField) {
    // The block covers x and z from 5.75 to 6.25, so an item point at (6,0,6) is inside it.
    const std::string wallsFar = R"(,{"shape": "box", "center": [6,1.5,6], "size": [0.5,3,0.5], "tag": "Wall"})";
    // A sealed hut in a corner: the floor inside it is mesh, but nothing leads there.
    const std::string hut = R"(,{"shape": "box", "center": [7,1.5,4], "size": [4,3,0.4], "tag": "Wall"},
        {"shape": "box", "center": [5.2,1.5,6.3], "size": [0.4,3,4.6], "tag": "Wall"})";
    // The hut has its point at (7.5,0,6.5). One wall closes it at z 4; the other runs along x 5.2
    // from z 4 to 8.6 and leaves 0.4 to the outer wall at z 9. An agent of radius 0.5 needs 1.0,
    // so the gap is shut for it. The field is a part of the expected log line, not the whole of
    // it.
    struct Case {
        const char* what;
        std::string text;
        const char* field;
    } cases[] = {
        {"not JSON", "{\"name\": ", "maps/Yard.json: not valid JSON"},
        {"a list at the top", "[1,2]", "maps/Yard.json: expected an object"},
        {"no start point", R"({"geometry": [{"shape":"box","center":[0,-0.5,0],"size":[10,1,10],"tag":"Ground"}],
                              "monsterPoints": [[0,0,0]]})", "maps/Yard.json: playerStart"},
        {"a point of two numbers", maptest::Yard("", "[[-5,0,5],[5,0]]"), "maps/Yard.json: monsterPoints[1]"},
        {"a box of no size", maptest::Yard(R"(,{"shape": "box", "center": [1,1,1], "size": [1,-1,1], "tag": "Wall"})"),
         "maps/Yard.json: geometry[6].size"},
        {"a sphere", maptest::Yard(R"(,{"shape": "sphere", "center": [1,1,1], "size": [1,1,1], "tag": "Wall"})"),
         "maps/Yard.json: geometry[6].shape"},
        {"an unknown layer", maptest::Yard(R"(,{"shape": "box", "center": [6,1,6], "size": [1,2,1], "tag": "Wall", "layer": "Walls"})"),
         "maps/Yard.json: geometry[6].layer"},
        {"a wall bullets pass", maptest::Yard(R"(,{"shape": "box", "center": [6,1,6], "size": [1,2,1], "tag": "Crate"})"),
         "maps/Yard.json: geometry[6].tag"},
        {"a wall the aim ray skips",
         maptest::Yard(R"(,{"shape": "box", "center": [6,1,6], "size": [1,2,1], "tag": "Wall", "layer": "Ignore Raycast"})"),
         "maps/Yard.json: geometry[6].layer"},
        {"a floor not tagged Ground",
         maptest::Yard(R"(,{"shape": "box", "center": [6,0.1,6], "size": [2,0.2,2], "tag": "Wall", "walkable": true})"),
         "maps/Yard.json: geometry[6].walkable"},
        {"no monster point", maptest::Yard("", "[]"), "maps/Yard.json: monsterPoints: empty"},
        {"a monster point above the floor", maptest::Yard("", "[[-5,0,5],[5,1,5]]"), "maps/Yard.json: monsterPoints[1]"},
        {"a monster point inside a wall", maptest::Yard("", "[[-5,0,5],[0,0,0]]"), "maps/Yard.json: monsterPoints[1]"},
        {"a point off the floor", maptest::Yard("", "[[-5,0,5],[5,0,5]]", "[[-2,0,-6],[30,0,0]]"),
         "maps/Yard.json: humanPoints[1]"},
        {"an item point no one can reach", maptest::Yard(hut, "[[-5,0,5]]", "[[-2,0,-6]]", "[[7.5,0,6.5]]"),
         "maps/Yard.json: itemDropPoints[0]"},
        {"a box point on a crate", maptest::Yard(wallsFar, "[[-5,0,5]]", "[[-2,0,-6]]", "[[6,0,6]]"),
         "maps/Yard.json: itemDropPoints[0]"},
        {"a chest that pays nothing", maptest::Yard("", "[[-5,0,5]]", "[]", "[]", R"(, "chests": [{"pos": [3,0,3], "value": 0}])"),
         "maps/Yard.json: chests[0].value"},
        {"a trap with no trigger", maptest::Yard("", "[[-5,0,5]]", "[]", "[]", R"(, "traps": [{"pos": [3,0,3], "trigger": [1,0,1]}])"),
         "maps/Yard.json: traps[0].trigger"},
        {"a bad cell size", maptest::Yard("", "[[-5,0,5]]", "[]", "[]", R"(, "nav": {"cell": 0})"), "maps/Yard.json: nav.cell"},
    };
    for (const Case& c : cases) {
        // Each case must produce its own message; an older line naming the same field, such as
        // monsterPoints[1], would otherwise pass for it.
        log.Clear();
        EXPECT_GT(Errors(c.text), 0) << c.what;
        // The count alone would let a case pass on some other fault, so the log must name the
        // expected field too.
        EXPECT_TRUE(log.Contains(c.field)) << c.what << "\n" << maptest::Lines(log);
    }
}

TEST_F(MapDataTest, NamesThatAreNotBareNamesNeverReachTheFileSystem) {
    // A step upwards, an absolute path, a subfolder, an empty name, a backslash, and a name that
    // already has its ending. The last is refused because FileOf adds the ending itself.
    for (const char* name : {"../levels", "/etc/passwd", "maps/3_Level_1", "", "a\\b", "3_Level_1.json"}) {
        log.Clear();
        int errors = 0;
        EXPECT_EQ(maps::FileOf(name), "") << name;
        EXPECT_FALSE(maps::LoadMapData(name, &errors)) << name;
        // Exactly one error, the refusal of the name. A failed read on top would raise the count
        // to two.
        EXPECT_EQ(errors, 1) << name;
    }
    // The accepted form, to show that digits and underscores in a name are fine and what FileOf
    // puts around it.
    EXPECT_EQ(maps::FileOf("3_Level_1"), "maps/3_Level_1.json");
}
