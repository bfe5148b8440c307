/*
 * Spawns weapon and buff pickups from pooled templates, both for the level layout and for opened
 * boxes. YieldInitItems and the two box handlers choose what to drop; DropWeapon and DropBuff then
 * go through SpawnAt, which finds the ground before taking a copy from the pool. The placed
 * pickups are listed as weak handles. Box events are heard only while the component is enabled.
 */
#include "gameplay/world/ItemDropManager.h"

#include <fmt/format.h>

#include "engine/navigation/NavMesh.h"
#include "framework/EventDispatcher.h"
#include "framework/ObjectPool.h"
#include "game/data/DataManager.h"
#include "gameplay/world/OpenAbleBoxController.h"

namespace {
std::string Where(const Vector3& p) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z); }

GameObject* ObjectOf(const Component* c) { return Alive(c) ? c->gameObject() : nullptr; }

// The result points into data, so it is valid only while the caller's payload lives.
const OpenBoxDatum* BoxPayload(const std::any& data, const char* what) {
    const OpenBoxDatum* d = std::any_cast<OpenBoxDatum>(&data);
    if (!d) Log::Error(fmt::format("[ItemDropManager] {}: no box content in the payload; nothing dropped", what));
    return d;
}

template <class T>
void Prune(std::vector<Handle<T>>& list) {
    // Handles of destroyed pickups read as empty; pickups that were merely recycled still exist
    // and stay listed.
    std::erase_if(list, [](const Handle<T>& h) { return !h; });
}
}  // namespace

void ItemDropManager::Awake() {
    // Missing templates are skipped here; SpawnAt warns when one of them is actually needed.
    for (GameObject* prefab : {ObjectOf(weaponDropPrefab.get()), ObjectOf(speedBootsPrefab.get()),
                               ObjectOf(invisibleCapePrefab.get())})
        if (prefab) ObjectPool::CreatePool(prefab, kPoolSize);
}

void ItemDropManager::OnEnable() {
    EventDispatcherExtension::RegisterListener(this, EventID::OnBoxOpenedWeapon, &ItemDropManager::OnBoxOpenedWeapon);
    EventDispatcherExtension::RegisterListener(this, EventID::OnBoxOpenedBuffItem,
                                               &ItemDropManager::OnBoxOpenedBuffItem);
}

void ItemDropManager::OnDisable() {
    EventDispatcherExtension::RemoveListener(this, EventID::OnBoxOpenedWeapon, &ItemDropManager::OnBoxOpenedWeapon);
    EventDispatcherExtension::RemoveListener(this, EventID::OnBoxOpenedBuffItem, &ItemDropManager::OnBoxOpenedBuffItem);
}

// Copies are recalled by template, not from the lists, so the lists can simply be emptied
// afterwards.
void ItemDropManager::ClearAll() {
    ObjectPool::RecycleAll(weaponDropPrefab.get());
    ObjectPool::RecycleAll(speedBootsPrefab.get());
    ObjectPool::RecycleAll(invisibleCapePrefab.get());
    interactWeaponDrops.clear();
    interactBuffItems.clear();
}

std::optional<Vector3> ItemDropManager::GroundFor(const Vector3& point) {
    // A level without a mesh is not an error: the point is used unchanged.
    if (!NavMesh::HasMesh()) return point;
    NavMeshHit hit;
    if (NavMesh::SamplePosition(point, hit, kGroundSearch)) return hit.position;
    return std::nullopt;
}

GameObject* ItemDropManager::SpawnAt(GameObject* prefab, const Vector3& point, const char* what) {
    if (!prefab) {
        Log::Warning(fmt::format("[ItemDropManager] no {} template; nothing placed", what));
        return nullptr;
    }
    // Checked before spawning, so a rejected point never takes a copy out of the pool.
    std::optional<Vector3> ground = GroundFor(point);
    if (!ground) {
        Log::Warning(fmt::format("[ItemDropManager] no walkable ground within {} of {}; the {} is not placed",
                                 kGroundSearch, Where(point), what));
        return nullptr;
    }
    GameObject* go = ObjectPool::Spawn(prefab, transform());
    // Set after parenting, as a world position, so the manager's own place doesn't shift the
    // pickup.
    if (go) go->transform()->SetPosition(*ground);
    return go;
}

InteractWeaponDrop* ItemDropManager::DropWeapon(WeaponType type, const Vector3& point) {
    GameObject* go = SpawnAt(ObjectOf(weaponDropPrefab.get()), point, "weapon pickup");
    auto* drop = go ? go->GetComponent<InteractWeaponDrop>() : nullptr;
    if (!drop) return nullptr;
    if (!drop->InitType(type)) {
        // The copy is already on the map at this point; without this a pickup with no weapon would
        // stay there.
        ObjectPool::Recycle(go);
        return nullptr;
    }
    // Pruned on each drop, which keeps dead handles from piling up over a long level.
    Prune(interactWeaponDrops);
    interactWeaponDrops.emplace_back(drop);
    return drop;
}

InteractBuffItem* ItemDropManager::DropBuff(InteractBuffItem* prefab, const Vector3& point) {
    GameObject* go = SpawnAt(ObjectOf(prefab), point, "buff pickup");
    auto* item = go ? go->GetComponent<InteractBuffItem>() : nullptr;
    if (!item) return nullptr;
    Prune(interactBuffItems);
    interactBuffItems.emplace_back(item);
    return item;
}

// A coroutine that clears the previous layout, then handles one point per frame. The vector is
// taken by value because the body outlives the call across its waits.
Routine ItemDropManager::YieldInitItems(std::vector<Transform*> spawnPos, int amount) {
    ClearAll();
    // Held weakly: a point destroyed while the layout waits is skipped.
    std::vector<Handle<Transform>> points(spawnPos.begin(), spawnPos.end());
    // The shorter of the two limits wins: with amount 5 and 3 points, the loop stops after 3.
    for (int i = 0; i < amount && i < static_cast<int>(points.size()); ++i) {
        if (Transform* at = points[static_cast<size_t>(i)].get()) {
            // Draws 0 to 9: 0 to 6 give a weapon (70%), 7 and 8 speed boots (20%), 9 the cape
            // (10%).
            const int r = Random::Range(0, 10);
            if (r <= 6) {
                const WeaponsAsset* weapons = DataManager::WeapAsset();
                const WeaponData* drawn = weapons ? weapons->GetRandom() : nullptr;
                if (drawn)
                    DropWeapon(drawn->weaponType, at->position());
                else
                    Log::Warning("[ItemDropManager] the weapon catalogue is empty; no weapon pickup");
            } else {
                DropBuff(r <= 8 ? speedBootsPrefab.get() : invisibleCapePrefab.get(), at->position());
            }
        }
        // Also waited after a skipped point, so the layout takes the same number of frames either
        // way.
        co_await WaitForEndOfFrame();
    }
}

void ItemDropManager::OnBoxOpenedWeapon(const std::any& data) {
    const OpenBoxDatum* box = BoxPayload(data, "weapon box");
    if (!box) return;
    const WeaponType type = BoxOpenItemAsset::ConvertToWeaponType(box->item);
    const WeaponsAsset* weapons = DataManager::WeapAsset();
    // Checked before DropWeapon so that a box item that is no weapon is logged as an error and
    // nothing is spawned.
    if (type == WeaponType::None || !weapons || !weapons->GetDataByType(type)) {
        Log::Error(fmt::format("[ItemDropManager] a box of {} has no weapon record; nothing dropped",
                               EnumName(box->item)));
        return;
    }
    DropWeapon(type, box->pos);
}

void ItemDropManager::OnBoxOpenedBuffItem(const std::any& data) {
    const OpenBoxDatum* box = BoxPayload(data, "buff box");
    if (!box) return;
    // Anything other than Boots yields the cape, so the event must be posted only for buff items.
    DropBuff(box->item == eItemInBox::Boots ? speedBootsPrefab.get() : invisibleCapePrefab.get(), box->pos);
}
