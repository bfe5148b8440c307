#pragma once
// Editor aid: gives a model's parts mesh colliders, or its direct children a tag.
#include <string>
#include <vector>

#include "engine/core/Core.h"

class AddMeshCollisder : public MonoBehaviour {
public:
    Handle<Transform> _parrentTf;
    std::vector<Handle<GameObject>> meshObs;
    std::string newTag;

    // Every part below the root (its own transform when none is set) that has a mesh gets a mesh
    // collider; a part that already has one is skipped with everything below it.
    void AddMeshCollidersForChildren();
    // Every listed object with a mesh and no mesh collider gets one.
    void AddMeshCollidersToList();
    // Every direct child gets newTag, collider or not.
    void AddTagToChildHasCollider();
};
