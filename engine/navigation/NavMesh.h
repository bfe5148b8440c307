#pragma once
// The navigation mesh: built at run time from a level's boxes, then asked for nearest points and paths.
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

// A box of level geometry. Walkable boxes contribute their tops as floor; the rest only block.
struct NavBox {
    Vector3 center;
    Vector3 size{1, 1, 1};  // full extents along the box's own axes
    Quaternion rotation;
    bool walkable = true;

    static NavBox Make(const Vector3& center, const Vector3& size, float yawDeg = 0.0f, bool walkable = true) {
        return {center, size, Quaternion::Euler(0, yawDeg, 0), walkable};
    }
};

// What the mesh is built for. A value that is not usable is replaced by its default (and logged).
struct NavBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;
    float maxSlopeDeg = 45.0f;
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
};

struct NavMeshHit {
    Vector3 position;
    float distance = Mathf::Infinity;
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshPath {
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    // Sum of the straight segments between the corners.
    float Length() const;
};

// What a debug view draws: the mesh as world-space triangles (three points each) and every agent.
struct NavDebugAgent {
    Vector3 position;  // on the mesh (the foot of the agent)
    float radius = 0;
    float height = 0;
    bool onMesh = false;
    std::vector<Vector3> corners;  // the rest of its path, starting at its position
};
struct NavDebugData {
    std::vector<Vector3> triangles;
    std::vector<NavDebugAgent> agents;
};

struct NavStats {
    int builds = 0;            // successful builds since the last reset
    int polygons = 0;          // in the current mesh
    int64_t pathSearches = 0;  // path searches run (agents and CalculatePath)
};

class NavMesh {
public:
    static constexpr int AllAreas = -1;

    // Builds a one-tile mesh and makes it the current one; agents re-attach to it. On failure the reason is
    // logged and there is no mesh afterwards (an old mesh never outlives the level that asked for a new one).
    static bool Build(const std::vector<NavBox>& boxes, const NavBuildSettings& settings = {});
    // Removes the mesh; every agent is then off the mesh.
    static void Clear();
    static bool HasMesh();
    static const NavBuildSettings& settings();

    // The nearest point of the mesh within maxDistance of point.
    static bool SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance, int areaMask = AllAreas);
    // A path between the mesh points nearest to from and to. True for a complete or a partial path (one that
    // ends at the reachable point nearest to the target); false, with an invalid path, when either end is off
    // the mesh.
    static bool CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path);

    static NavDebugData GetDebugData();
    static NavStats stats();
};
