/*
 * Keeps one process-wide table of 32 layer names, indexed by layer number, and answers name,
 * number and mask lookups from it. An empty entry means an unnamed layer, and lookups by name scan
 * the table from 0 up. SetLayerName and AddLayer edit the table while keeping non-empty names
 * unique, and ResetLayerNames puts the defaults back.
 */
#include "engine/physics/Layers.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics {
namespace {
void Defaults(std::array<std::string, 32>& n) {
    n.fill("");
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
}
std::array<std::string, 32>& Names() {
    static auto* names = [] {
        auto* n = new std::array<std::string, 32>();  // never destroyed, like the rest of the module
        Defaults(*n);
        return n;
    }();
    return *names;
}
bool BuiltIn(int layer) { return layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5; }
}  // namespace

void ResetLayerNames() { Defaults(Names()); }
}  // namespace engine::physics

using engine::physics::Names;

int LayerMask::NameToLayer(const std::string& name) {
    engine::physics::EnsureModule();
    // Without this check an empty name would match the first unnamed slot, which is layer 3 in the
    // default table.
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    engine::physics::EnsureModule();
    if (layer < 0 || layer > 31) return "";
    return Names()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string> names) {
    int mask = 0;
    for (const auto& name : names) {
        int layer = NameToLayer(name);
        if (layer < 0) {
            Log::Warning("LayerMask.GetMask: no layer is named '" + name + "'");
            continue;
        }
        // Water alone gives 1 << 4 = 16; Default and UI together give 1 | 32 = 33. A repeated name
        // sets the same bit again and changes nothing.
        mask |= 1 << layer;
    }
    return mask;
}

bool LayerMask::SetLayerName(int layer, const std::string& name) {
    engine::physics::EnsureModule();
    if (layer < 0 || layer > 31 || engine::physics::BuiltIn(layer)) {
        Log::Error("LayerMask.SetLayerName: layer " + std::to_string(layer) + " is not a project layer");
        return false;
    }
    auto& n = Names();
    if (!name.empty()) {
        // Skipping the layer itself lets a layer be given the name it already has.
        for (int i = 0; i < 32; ++i)
            if (i != layer && n[static_cast<size_t>(i)] == name) {
                Log::Error("LayerMask.SetLayerName: '" + name + "' already names layer " + std::to_string(i));
                return false;
            }
    }
    n[static_cast<size_t>(layer)] = name;
    return true;
}

int LayerMask::AddLayer(const std::string& name) {
    if (name.empty()) {
        Log::Error("LayerMask.AddLayer: empty layer name");
        return -1;
    }
    int existing = NameToLayer(name);
    if (existing >= 0) return existing;
    auto& n = Names();
    // The scan starts at 8, so layers 3, 6 and 7 get names through SetLayerName and are not handed
    // out here.
    for (int i = 8; i < 32; ++i) {
        if (n[static_cast<size_t>(i)].empty()) {
            n[static_cast<size_t>(i)] = name;
            return i;
        }
    }
    Log::Error("LayerMask.AddLayer: no free layer for '" + name + "'");
    return -1;
}
