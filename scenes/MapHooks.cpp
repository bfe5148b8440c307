/*
 * Supplies the functions that give a map's doors, traps, chests and gifts their behaviour.
 * WireMapHooks stores them in the set that MapBuilder shares; they run during a later Build, for
 * doors, traps and chests after Place has added trigger and look.
 */
#include "scenes/MapHooks.h"

#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "gameplay/world/DoorController.h"
#include "gameplay/world/ItemManager.h"
#include "gameplay/world/ItemOnRoad.h"
#include "gameplay/world/TrapController.h"
#include "scenes/MapBuilder.h"
#include "scenes/prefabs/ItemPrefabs.h"

namespace scenes {
void WireMapHooks() {
    MapBuilder::Hooks& h = MapBuilder::hooks();
    h.door = [](GameObject& go, const DoorPlacement& d) {
        auto* door = go.AddComponent<DoorController>();
        door->col = go.GetComponent<BoxCollider>();
        door->timeToAnim = d.timeToAnim;
    };
    h.slidingDoor = [](GameObject& go, const SlidingDoorPlacement& d) {
        auto* door = go.AddComponent<SlidingDoorController>();
        door->timeToAnim = d.timeToAnim;
        // Read while the door still stands where Place put it, so its current local position is
        // the closed one.
        door->closeLocalPos = go.transform()->localPosition();
        door->openLocalPos = d.openLocalPos;
    };
    h.trap = [](GameObject& go, const TrapPlacement&) { go.AddComponent<TrapController>(); };
    h.chest = [](GameObject& go, const ChestPlacement& c) { prefabs::MakeChest(go, c.value); };
    h.gift = [](Transform& group, const GiftPlacement& g) {
        // Looked up per gift at build time, so the manager has to exist before the map is built.
        ItemManager* items = ItemManager::instance();
        if (!items) {
            Log::Warning("[Maps] no gift manager; gift '" + g.name + "' is not placed");
            return;
        }
        if (ItemOnRoad* gift = items->PlaceGift(&group, g.pos)) gift->gameObject()->name = g.name;
    };
}
}  // namespace scenes
