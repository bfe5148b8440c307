#include "engine/physics/MeshCollider.h"

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace {
constexpr float kMinThickness = 0.01f;
}

MeshCollider::MeshCollider(std::shared_ptr<Mesh> mesh) : mesh_(std::move(mesh)) {}
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    if (gameObject()) Fit();
}

void MeshCollider::EngineEnable() {
    Fit();
    BoxCollider::EngineEnable();
}

void MeshCollider::Fit() {
    const Mesh* mesh = mesh_.get();
    if (!mesh)
        if (auto* filter = GetComponent<MeshFilter>()) mesh = filter->sharedMesh.get();
    if (!mesh) return;
    const Bounds& b = mesh->bounds();
    // A flat mesh (a plane, a quad) would be a box with no inside, which rays and bodies pass through.
    Vector3 size = Vector3::Max(b.size(), Vector3(kMinThickness, kMinThickness, kMinThickness));
    SetCenter(b.center);
    SetSize(size);
}
