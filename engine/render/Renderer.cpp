#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"

// Enabled renderers in the order they were enabled. Every pooled shot comes and goes with its renderers, so
// leaving only clears the renderer's place; the holes are packed away when they are half the list.
struct RendererRegistry {
    std::vector<Renderer*> list;
    size_t holes = 0;

    void Add(Renderer* r) {
        r->registrySlot_ = static_cast<int>(list.size());
        list.push_back(r);
    }
    void Remove(Renderer* r) {
        const size_t slot = static_cast<size_t>(r->registrySlot_);
        if (r->registrySlot_ < 0 || slot >= list.size() || list[slot] != r) return;
        list[slot] = nullptr;
        r->registrySlot_ = -1;
        if (++holes * 2 > list.size()) Pack();
    }
    void Pack() {
        size_t kept = 0;
        for (Renderer* r : list)
            if (r) {
                r->registrySlot_ = static_cast<int>(kept);
                list[kept++] = r;
            }
        list.resize(kept);
        holes = 0;
    }
};

namespace {
RendererRegistry& Registry() {
    static RendererRegistry registry;
    return registry;
}
void Unregister(Renderer* r) { Registry().Remove(r); }
}  // namespace

Renderer::~Renderer() { Unregister(this); }

void Renderer::EngineEnable() {
    Unregister(this);
    Registry().Add(this);
}

void Renderer::EngineDisable() { Unregister(this); }

std::vector<Renderer*> Renderer::all() {
    std::vector<Renderer*> out;
    out.reserve(Registry().list.size());
    for (Renderer* r : Registry().list)
        if (r && r->IsAlive() && r->isActiveAndEnabled()) out.push_back(r);
    return out;
}

Material* Renderer::material() {
    if (!ownsMaterial_) {
        // Without a shared material the new one is white and ends up named "Default (Instance)".
        auto copy = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>("Default");
        copy->name += " (Instance)";
        sharedMaterial = std::move(copy);
        ownsMaterial_ = true;
    }
    return sharedMaterial.get();
}
