/*
 * Finds a mesh's box in the world and assembles ready-made primitive objects: CreatePrimitive
 * joins filter, renderer, material and collider, and bounds() later reads the mesh back through
 * the filter.
 */
#include "engine/render/MeshRenderer.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"

namespace engine::render {
Bounds WorldBounds(const Transform* t, const Bounds& local) {
    OrientedBox box{t->TransformPoint(local.center), Vector3::Scale(local.extents, t->lossyScale()), t->rotation()};
    Vector3 corners[8];
    box.GetCorners(corners);
    // A turned box needs an upright one around all its corners, which can be larger: a unit cube
    // turned 45 degrees about y spans about 1.41 in x and z.
    Bounds out(corners[0], Vector3::zero());
    for (const auto& c : corners) out.Encapsulate(c);
    return out;
}
}  // namespace engine::render

Bounds MeshRenderer::bounds() const {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) return Bounds(transform()->position(), Vector3::zero());
    return engine::render::WorldBounds(transform(), filter->sharedMesh->bounds());
}

GameObject* CreatePrimitive(PrimitiveType type, const std::string& name, Transform* parent, const Color& color,
                            bool withCollider) {
    auto* g = GameObject::Create(name.empty() ? ToString(type) : name, parent);
    g->AddComponent<MeshFilter>(Mesh::Primitive(type));
    auto* r = g->AddComponent<MeshRenderer>();
    // The stock mesh is shared between objects but the material is new, so recolouring it leaves
    // other primitives alone.
    r->sharedMaterial = Material::Create(g->name, color);
    if (!withCollider) return g;
    switch (type) {
        case PrimitiveType::Cube: g->AddComponent<BoxCollider>(); break;
        case PrimitiveType::Sphere: g->AddComponent<SphereCollider>(0.5f); break;
        case PrimitiveType::Capsule:
        // 0.5 and 2 match the stock meshes' radius and height.
        case PrimitiveType::Cylinder: g->AddComponent<CapsuleCollider>(0.5f, 2.0f); break;
        case PrimitiveType::Plane:
        case PrimitiveType::Quad: g->AddComponent<MeshCollider>(); break;
    }
    return g;
}
