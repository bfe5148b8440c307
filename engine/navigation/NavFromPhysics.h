#pragma once
// Building the navigation mesh from a map's colliders.
#include <functional>

#include "engine/navigation/NavMesh.h"
#include "engine/physics/Physics.h"

// Which static boxes are floor (their tops walkable); the others only block.
using WalkableRule = std::function<bool(const StaticBox&)>;

// Floor is what is tagged "Ground" or sits on the layer named "Ground".
bool IsGroundBox(const StaticBox& box);

// Builds the mesh from the enabled solid colliders under root without a dynamic body, replacing the old mesh.
bool BuildNavMeshFromColliders(Transform* root, const NavBuildSettings& settings = {},
                               const WalkableRule& walkable = IsGroundBox);
