/*
 * Adds mesh colliders to objects that have a mesh, either below a root or from a list, and sets
 * tags; objects with a MeshCollider are passed over, so none gets a second.
 */
#include "gameplay/world/AddMeshCollisder.h"

#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"

namespace {
bool HasMesh(const GameObject* g) {
    auto* filter = g->GetComponent<MeshFilter>();
    return filter && filter->sharedMesh;
}

void Visit(Transform* t) {
    for (Transform* child : t->children()) {
        GameObject* g = child->gameObject();
        // This also ends the descent: nothing below such a child is visited.
        if (g->GetComponent<MeshCollider>()) continue;
        if (HasMesh(g)) g->AddComponent<MeshCollider>();
        Visit(child);
    }
}
}  // namespace

void AddMeshCollisder::AddMeshCollidersForChildren() {
    Transform* root = _parrentTf.get() ? _parrentTf.get() : transform();
    Visit(root);
}

void AddMeshCollisder::AddMeshCollidersToList() {
    for (auto& h : meshObs)
        if (GameObject* g = h.get(); g && HasMesh(g) && !g->GetComponent<MeshCollider>()) g->AddComponent<MeshCollider>();
}

void AddMeshCollisder::AddTagToChildHasCollider() {
    // Direct children only, whether or not they carry a collider.
    for (Transform* child : transform()->children()) child->gameObject()->tag = newTag;
}
