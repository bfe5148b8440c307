/*
 * Keeps copies of scene templates for reuse. Spawn hands out an idle copy, or instantiates one,
 * and records it; Recycle looks up that record and puts the copy back on its pool's idle list,
 * inactive under the pool object. The static calls share the two maps of the object that
 * instance() returns. Those maps are keyed by raw addresses, which can be reused, so entries are
 * checked against weak handles. CreatePool must come before Spawn for copies to be recorded;
 * without a pool, Spawn only instantiates and Recycle destroys.
 */
#include "framework/ObjectPool.h"

#include <algorithm>
#include <exception>

Handle<ObjectPool> ObjectPool::_instance;

namespace {
// Still usable as a pool entry: alive and not about to be destroyed at the end of the frame.
bool Usable(const GameObject* go) { return Alive(go) && !go->IsDestroying(); }
}  // namespace

// The handle is weak, so once the pool object is destroyed the next call falls through to the
// search and then to creating a new one, which starts with empty maps.
ObjectPool* ObjectPool::instance() {
    if (ObjectPool* live = _instance.get()) return live;
    if (ObjectPool* found = FindObjectOfType<ObjectPool>()) {
        _instance = found;
        return found;
    }
    GameObject* go = GameObject::Create("ObjectPool");
    go->transform()->SetLocalPosition(Vector3::zero());
    go->transform()->SetLocalRotation(Quaternion::identity());
    go->transform()->SetLocalScale(Vector3::one());
    ObjectPool* pool = go->AddComponent<ObjectPool>();
    _instance = pool;
    return pool;
}

// The latest pool to wake takes over as the shared one, even if an earlier one is still alive. The
// handle must be set first, because CreateStartupPools works on instance().
void ObjectPool::Awake() {
    _instance = this;
    if (startupPoolMode == StartupPoolMode::Awake) CreateStartupPools();
}

void ObjectPool::Start() {
    if (startupPoolMode == StartupPoolMode::Start) CreateStartupPools();
}

// Uses the list and flag of the pool instance() returns, which need not be the one whose Start
// called it. The flag is set before the loop, so a repeated or nested call does nothing.
void ObjectPool::CreateStartupPools() {
    ObjectPool* pool = instance();
    if (pool->startupPoolsCreated) return;
    pool->startupPoolsCreated = true;
    // Iterates over a copy, so changes to startupPools while pools are being filled cannot
    // invalidate the loop.
    auto entries = pool->startupPools;
    for (auto& e : entries)
        if (GameObject* prefab = e.prefab.get()) CreatePool(prefab, e.size);
}

// The returned pointer survives the insertion of other pools but not the erasure of its own, so
// callers look the pool up again after steps that may run other code.
ObjectPool::PoolList* ObjectPool::FindPool(const GameObject* prefab) {
    if (!prefab) return nullptr;
    auto it = pooledObjects.find(prefab);
    if (it == pooledObjects.end()) return nullptr;
    // A key whose template died belongs to nothing (a new object may have its address).
    if (it->second.prefab.get() != prefab) {
        pooledObjects.erase(it);
        return nullptr;
    }
    return &it->second;
}

// A template that already has a pool is left as it is, so a second call with a larger size adds
// nothing. A size of zero or less still registers an empty pool, and that is enough for Spawn to
// record copies and Recycle to keep them.
void ObjectPool::CreatePool(GameObject* prefab, int initialPoolSize) {
    if (!Alive(prefab)) return;
    ObjectPool* pool = instance();
    if (pool->FindPool(prefab)) return;
    pool->pooledObjects[prefab] = PoolList{Handle<GameObject>(prefab), {}};
    if (initialPoolSize <= 0) return;
    bool active = prefab->activeSelf();
    // Copies of an inactive template are born inactive and wake only when handed out.
    prefab->SetActive(false);
    Handle<ObjectPool> self(pool);
    for (;;) {
        // Looked up on every pass, since instantiating may change the pools. With a size of 3, the
        // passes that see 0, 1 and 2 idle copies each add one, and the pass that sees 3 stops.
        PoolList* list = self ? self->FindPool(prefab) : nullptr;
        if (!list || static_cast<int>(list->idle.size()) >= initialPoolSize) break;
        GameObject* copy = Instantiate(prefab, self->transform());
        if (!copy) break;
        list->idle.emplace_back(copy);
    }
    if (Alive(prefab)) prefab->SetActive(active);
}

GameObject* ObjectPool::Spawn(GameObject* prefab) {
    return Spawn(prefab, nullptr, Vector3::zero(), Quaternion::identity());
}
GameObject* ObjectPool::Spawn(GameObject* prefab, Transform* parent) {
    return Spawn(prefab, parent, Vector3::zero(), Quaternion::identity());
}
GameObject* ObjectPool::Spawn(GameObject* prefab, const Vector3& position) {
    return Spawn(prefab, nullptr, position, Quaternion::identity());
}
GameObject* ObjectPool::Spawn(GameObject* prefab, Transform* parent, const Vector3& position) {
    return Spawn(prefab, parent, position, Quaternion::identity());
}
GameObject* ObjectPool::Spawn(GameObject* prefab, const Vector3& position, const Quaternion& rotation) {
    return Spawn(prefab, nullptr, position, rotation);
}

GameObject* ObjectPool::Spawn(GameObject* prefab, Transform* parent, const Vector3& position,
                              const Quaternion& rotation) {
    if (!Alive(prefab)) {
        Log::Error("ObjectPool.Spawn: the template is missing or destroyed");
        return nullptr;
    }
    ObjectPool* pool = instance();
    // The parent is set first because position and rotation are local to it. Scale becomes one
    // whatever the template's scale is. Activation comes last, so an inactive copy is already in
    // place when its enable handlers run.
    auto place = [&](GameObject* obj) {
        Transform* t = obj->transform();
        t->SetParent(Alive(parent) ? parent : nullptr, true);
        t->SetLocalPosition(position);
        t->SetLocalRotation(rotation);
        t->SetLocalScale(Vector3::one());
        obj->SetActive(true);
    };

    // No pool means no record: IsSpawned, the counts and RecycleAll do not see this copy. The
    // handle turns the result into null if an enable handler destroyed it.
    if (!pool->FindPool(prefab)) {
        GameObject* obj = Instantiate(prefab);
        if (!obj) return nullptr;
        Handle<GameObject> h(obj);
        place(obj);
        return h.get();
    }

    // Takes the oldest usable idle copy and discards unusable ones on the way. If the first entry
    // was destroyed and the second is alive, both leave the list and the second is handed out.
    // When none is left, a new copy is instantiated, with no upper limit.
    GameObject* obj = nullptr;
    while (PoolList* list = pool->FindPool(prefab)) {
        if (list->idle.empty()) break;
        Handle<GameObject> front = list->idle.front();
        list->idle.pop_front();
        if (Usable(front.get())) {
            obj = front.get();
            break;
        }
    }
    if (!obj) obj = Instantiate(prefab);
    if (!obj) return nullptr;
    Handle<GameObject> h(obj);
    Handle<ObjectPool> self(pool);
    place(obj);
    // Enable handlers run inside place() and may have destroyed either side.
    if (!h || !self) return h.get();
    // The template's raw address is kept beside its handle, so copies can still be matched to it
    // after its pool has been dropped.
    self->spawnedObjects[obj] = SpawnRecord{h, Handle<GameObject>(prefab), prefab, self->nextOrder_++};
    return obj;
}

// Only a recorded copy returns to a pool. Recycling the same copy twice destroys it the second
// time, because the first call removed its record; the idle entry left behind is skipped later as
// unusable.
void ObjectPool::Recycle(GameObject* obj) {
    if (!Alive(obj)) return;
    ObjectPool* pool = instance();
    Handle<GameObject> h(obj);
    auto it = pool->spawnedObjects.find(obj);
    bool recorded = it != pool->spawnedObjects.end() && it->second.copy.get() == obj;
    if (recorded) {
        // The record supplies the template, so it is read before being erased. It is erased before
        // SetActive(false), so disable handlers already see IsSpawned as false. If the pool is
        // gone, the copy joins no idle list but is still deactivated under the pool object.
        if (PoolList* list = pool->FindPool(it->second.prefab.get())) list->idle.push_back(h);
        pool->spawnedObjects.erase(it);
        obj->transform()->SetParent(pool->transform(), true);
        obj->SetActive(false);
        return;
    }
    if (it != pool->spawnedObjects.end()) pool->spawnedObjects.erase(it);  // a stale record
    obj->transform()->SetParent(pool->transform(), true);
    Destroy(obj);
}

std::vector<GameObject*> ObjectPool::LiveSpawned(const GameObject* prefab, bool all) {
    // Pointers into the map stay valid here, because erasing other entries does not move them and
    // nothing is inserted. Map order is unspecified, hence the sort: orders 7, 2, 5 come out as 2,
    // 5, 7.
    std::vector<const SpawnRecord*> found;
    for (auto it = spawnedObjects.begin(); it != spawnedObjects.end();) {
        const SpawnRecord& r = it->second;
        if (r.copy.get() != it->first) {
            it = spawnedObjects.erase(it);
            continue;
        }
        if (all || r.prefabKey == prefab) found.push_back(&r);
        ++it;
    }
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->order < b->order; });
    std::vector<GameObject*> out;
    out.reserve(found.size());
    for (auto* r : found) out.push_back(r->copy.get());
    return out;
}

void ObjectPool::RecycleAll(GameObject* prefab) {
    if (!prefab) return;
    // A list of this call's own: a disable handler that recycles again cannot disturb it.
    std::vector<Handle<GameObject>> batch;
    // Weak handles, since a handler run by one recycle may destroy copies whose turn has not come;
    // those then read as null.
    for (GameObject* go : instance()->LiveSpawned(prefab, false)) batch.emplace_back(go);
    // Skips what a handler of an earlier recycle has returned meanwhile.
    for (auto& h : batch)
        if (GameObject* go = h.get(); go && IsSpawned(go)) Recycle(go);
}

// Covers every record, including copies whose pool has been dropped since they were handed out.
void ObjectPool::RecycleAll() {
    std::vector<Handle<GameObject>> batch;
    for (GameObject* go : instance()->LiveSpawned(nullptr, true)) batch.emplace_back(go);
    // Skips what a handler of an earlier recycle has returned meanwhile.
    for (auto& h : batch)
        if (GameObject* go = h.get(); go && IsSpawned(go)) Recycle(go);
}

bool ObjectPool::IsSpawned(GameObject* obj) {
    if (!Alive(obj)) return false;
    ObjectPool* pool = instance();
    auto it = pool->spawnedObjects.find(obj);
    return it != pool->spawnedObjects.end() && it->second.copy.get() == obj;
}

// Unusable entries are left out of the count but stay in the list until Spawn discards them, so
// this can be lower than the list's size.
int ObjectPool::CountPooled(GameObject* prefab) {
    PoolList* list = instance()->FindPool(prefab);
    if (!list) return 0;
    int n = 0;
    for (auto& h : list->idle) n += Usable(h.get());
    return n;
}

int ObjectPool::CountSpawned(GameObject* prefab) {
    if (!prefab) return 0;
    // A count needs no hand-out order: one pass, dropping the records of copies destroyed meanwhile.
    auto& spawned = instance()->spawnedObjects;
    int n = 0;
    for (auto it = spawned.begin(); it != spawned.end();) {
        if (it->second.copy.get() != it->first) {
            it = spawned.erase(it);
            continue;
        }
        n += it->second.prefabKey == prefab;
        ++it;
    }
    return n;
}

int ObjectPool::CountAllPooled() {
    ObjectPool* pool = instance();
    int n = 0;
    for (auto& [key, list] : pool->pooledObjects) {
        // A pool whose template has died can no longer hand out copies, so its idle ones do not
        // count.
        if (list.prefab.get() != key) continue;
        for (auto& h : list.idle) n += Usable(h.get());
    }
    return n;
}

// The copies stay in the pool and are listed in the order Spawn would take them. Without
// appendList the list is emptied even when there is no pool.
std::vector<GameObject*>& ObjectPool::GetPooled(GameObject* prefab, std::vector<GameObject*>& list, bool appendList) {
    if (!appendList) list.clear();
    if (PoolList* pool = instance()->FindPool(prefab))
        for (auto& h : pool->idle)
            if (Usable(h.get())) list.push_back(h.get());
    return list;
}

std::vector<GameObject*> ObjectPool::GetPooled(GameObject* prefab) {
    std::vector<GameObject*> list;
    return GetPooled(prefab, list, false);
}

std::vector<GameObject*>& ObjectPool::GetSpawned(GameObject* prefab, std::vector<GameObject*>& list,
                                                 bool appendList) {
    if (!appendList) list.clear();
    if (!prefab) return list;
    for (GameObject* go : instance()->LiveSpawned(prefab, false)) list.push_back(go);
    return list;
}

std::vector<GameObject*> ObjectPool::GetSpawned(GameObject* prefab) {
    std::vector<GameObject*> list;
    return GetSpawned(prefab, list, false);
}

// Searches the direct children of the pool object, not the idle lists. The match is a
// case-sensitive substring: "Gun" also finds "BigGun". An error is logged and what was found so
// far is returned.
std::vector<GameObject*> ObjectPool::GetPooledByName(const std::string& name) {
    std::vector<GameObject*> found;
    try {
        Transform* root = instance()->transform();
        for (int i = 0; i < root->childCount(); ++i) {
            GameObject* child = root->GetChild(i)->gameObject();
            if (child->name.find(name) != std::string::npos) found.push_back(child);
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("GetPooledByName throw exception: ") + e.what() + "  ");
    }
    return found;
}

void ObjectPool::RemovePooledByName(const std::string& name) {
    ObjectPool* pool = instance();
    pool->StartCoroutine(pool->RemovePooledByNameRoutine(name));
}

// The name is taken by value because the routine outlives the call that started it; a reference
// could dangle after the wait.
Routine ObjectPool::RemovePooledByNameRoutine(std::string name) {
    co_await WaitForSeconds(0.05f);
    std::vector<Handle<GameObject>> children;
    for (GameObject* go : GetPooledByName(name)) children.emplace_back(go);
    int destroyed = 0;
    for (auto& h : children) {
        GameObject* go = h.get();
        if (!go) continue;
        // Detached first, so a copy waiting to be destroyed is no longer found under the pool
        // object.
        go->transform()->SetParent(nullptr, true);
        Destroy(go);
        ++destroyed;
    }
    int removed = 0;
    for (auto it = pooledObjects.begin(); it != pooledObjects.end();) {
        GameObject* prefab = it->second.prefab.get();
        // Tests the template's name, not the copies' names. If only the copies matched, the pool
        // stays and its dead entries are skipped by later spawns.
        if (prefab && prefab->name.find(name) != std::string::npos) {
            it = pooledObjects.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    Log::Info("--RemovePooledByName '" + name + "' realObj: " + std::to_string(destroyed) +
              "   poolObj: " + std::to_string(removed));
}
