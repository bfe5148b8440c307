/*
 * Turns the static colliders under a map root into boxes and hands them to NavMesh::Build.
 */
#include "engine/navigation/NavFromPhysics.h"

#include "engine/core/Log.h"

bool IsGroundBox(const StaticBox& box) {
    if (box.tag == "Ground") return true;
    int ground = LayerMask::NameToLayer("Ground");
    // A negative index means no such layer, and must not match a box.
    return ground >= 0 && box.layer == ground;
}

bool BuildNavMeshFromColliders(Transform* root, const NavBuildSettings& settings, const WalkableRule& walkable) {
    if (!root) {
        Log::Error("[NavMesh] no map root to build from");
        NavMesh::Clear();
        return false;
    }
    std::vector<NavBox> boxes;
    // NavBox takes full sizes, hence the doubling; with an empty rule every box is walkable.
    for (const StaticBox& b : Physics::CollectStaticGeometry(root))
        boxes.push_back({b.center, b.halfExtents * 2.0f, b.rotation, walkable ? walkable(b) : true});
    return NavMesh::Build(boxes, settings);
}
