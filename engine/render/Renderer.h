#pragma once
// What makes an object visible: a material and a box in the world. Drawing back ends walk the enabled
// renderers on active objects (Renderer::all); nothing is drawn headless.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/Bounds.h"
#include "engine/render/Material.h"

class Renderer : public Behaviour {
public:
    ~Renderer() override;

    // Shared with every renderer given the same material; null draws in plain white.
    std::shared_ptr<Material> sharedMaterial;
    // This renderer's own material: on first use a copy of the shared one (named "<name> (Instance)")
    // replaces it here alone, as the platform does.
    Material* material();
    // Set once material() made the copy.
    bool hasOwnMaterial() const { return ownsMaterial_; }
    void SetSharedMaterial(std::shared_ptr<Material> m) {
        sharedMaterial = std::move(m);
        ownsMaterial_ = false;
    }
    // The colour drawn: the material's, white without one.
    Color drawColor() const { return sharedMaterial ? sharedMaterial->color : Color::white(); }

    // Higher draws later among transparent things.
    int sortingOrder = 0;

    // The world box around what it draws.
    virtual Bounds bounds() const = 0;

    // Enabled renderers on active objects, in the order they were enabled.
    static std::vector<Renderer*> all();

protected:
    Renderer() = default;
    void EngineEnable() override;
    void EngineDisable() override;

private:
    friend struct RendererRegistry;
    bool ownsMaterial_ = false;
    int registrySlot_ = -1;  // its place in the list of enabled renderers
};

namespace engine::render {
// A local box carried into the world by a transform (position, rotation, lossy scale).
Bounds WorldBounds(const Transform* t, const Bounds& local);
}  // namespace engine::render
