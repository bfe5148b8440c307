#pragma once
// Small map texts for the map tests: a walled 20 x 20 yard with one inner wall, to be broken one field at a
// time.
#include <string>

#include "engine/core/Log.h"

namespace maptest {
// The captured lines, one a line, for a failure message.
inline std::string Lines(const LogCapture& log) {
    std::string out;
    for (const LogEntry& e : log.Entries()) out += e.message + "\n";
    return out;
}

// Fields are spliced in by name so that a case changes exactly one of them.
inline std::string Yard(const std::string& geometryExtra = "", const std::string& monsters = "[[-5,0,5],[5,0,5]]",
                        const std::string& humans = "[[-2,0,-6]]", const std::string& items = "[[0,0,6],[6,0,-4],[-6,0,-4]]",
                        const std::string& extra = "") {
    return R"({"name": "Yard", "playerStart": {"pos": [0,0,-7], "yawDeg": 0},
  "nav": {"agentRadius": 0.5, "agentHeight": 2.0, "maxClimb": 0.4, "maxSlopeDeg": 45, "cell": 0.2, "cellHeight": 0.1},
  "geometry": [
    {"shape": "box", "center": [0,-0.5,0], "size": [20,1,20], "tag": "Ground", "layer": "Default", "walkable": true},
    {"shape": "box", "center": [0,1.5,9.5], "size": [20,3,1], "tag": "Wall"},
    {"shape": "box", "center": [0,1.5,-9.5], "size": [20,3,1], "tag": "Wall"},
    {"shape": "box", "center": [9.5,1.5,0], "size": [1,3,18], "tag": "Wall"},
    {"shape": "box", "center": [-9.5,1.5,0], "size": [1,3,18], "tag": "Wall"},
    {"shape": "box", "center": [0,1.5,0], "size": [12,3,1], "tag": "Wall"})" +
           geometryExtra + R"(],
  "monsterPoints": )" + monsters + R"(, "humanPoints": )" + humans + R"(, "itemDropPoints": )" + items + extra + "}";
}
}  // namespace maptest
