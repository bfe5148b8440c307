/*
 * Bakes the map's navigation mesh and collects its spawn markers into three lists, which
 * DoBakeNavMap and ConfigAllSpawnPoint do independently of each other.
 */
#include "gameplay/level/MapController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavFromPhysics.h"

namespace {
template <class Marker>
void Refill(GameObject* root, std::vector<Handle<Marker>>& list) {
    // Emptying the list first keeps a repeated call from entering the same marker twice.
    list.clear();
    for (Marker* m : root->GetComponentsInChildren<Marker>()) list.emplace_back(m);
}
}  // namespace

bool MapController::DoBakeNavMap() {
    Transform* root = surface.root ? surface.root.get() : transform();
    bool ok = BuildNavMeshFromColliders(root, surface.settings);
    if (!ok) Log::Error("[MapController] " + gameObject()->name + ": the navigation mesh could not be built");
    return ok;
}

void MapController::ConfigAllSpawnPoint() {
    Refill(gameObject(), monsterPoints);
    Refill(gameObject(), humanPoint);
    Refill(gameObject(), itemDropPoints);
}
