#pragma once
// Draws its object's MeshFilter mesh with the object's transform and its material, lit by the scene light.
#include "engine/render/Renderer.h"

class MeshFilter;

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    // The mesh filter's mesh box turned into the world (the object's position alone without a mesh).
    Bounds bounds() const override;
};
