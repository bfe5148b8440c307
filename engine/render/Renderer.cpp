/*
 * Tracks enabled renderers in a program-wide list of raw pointers, which the destructor also
 * clears of its entry, and gives a renderer its own material on demand.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace {
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> renderers;
    return renderers;
}
void Unregister(Renderer* r) {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), r), all.end());
}
}  // namespace

Renderer::~Renderer() { Unregister(this); }

void Renderer::EngineEnable() {
    // Removing first keeps one entry per renderer and puts a re-enabled one last.
    Unregister(this);
    Registry().push_back(this);
}

void Renderer::EngineDisable() { Unregister(this); }

std::vector<Renderer*> Renderer::all() {
    // A fresh list, so enabling or disabling renderers while walking it does not disturb the walk.
    std::vector<Renderer*> out;
    out.reserve(Registry().size());
    for (Renderer* r : Registry())
        if (r->IsAlive() && r->isActiveAndEnabled()) out.push_back(r);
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
