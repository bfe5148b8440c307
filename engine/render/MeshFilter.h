#pragma once
// The mesh an object is drawn with (and that mesh colliders take their size from).
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/Mesh.h"

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> m) : sharedMesh(std::move(m)) {}
    std::shared_ptr<Mesh> sharedMesh;
};

// A new object with a stock mesh, a mesh renderer with a material of that colour and, unless withCollider
// is false, the collider of its shape (cube: box; sphere: sphere; capsule and cylinder: capsule; plane and
// quad: a mesh collider over their bounds).
GameObject* CreatePrimitive(PrimitiveType type, const std::string& name = "", Transform* parent = nullptr,
                            const Color& color = Color::white(), bool withCollider = true);
