#pragma once
// A collider for a mesh. Collision against the triangles themselves is not supported: the collider is the
// box around the mesh's bounds in the object's frame (so a ramp or an L-shaped wall collides as its box).
// A flat mesh gets a thickness of 0.01 across its flat axis. Without a mesh of its own it takes its object's MeshFilter mesh when it enters the world.
#include <memory>

#include "engine/physics/Collider.h"

class Mesh;

class MeshCollider : public BoxCollider {
public:
    MeshCollider() = default;
    explicit MeshCollider(std::shared_ptr<Mesh> mesh);
    ~MeshCollider() override;

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    // Sets the mesh and sizes the box to it; null goes back to the object's mesh filter.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    // Recorded; every mesh collider is the (convex) box of its mesh.
    bool convex = false;

protected:
    void EngineEnable() override;

private:
    void Fit();
    std::shared_ptr<Mesh> mesh_;
};
