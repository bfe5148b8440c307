#pragma once
// Pools of scene objects keyed by their template. A template with a pool has its copies reused, oldest
// first; a template without one is simply instantiated, and such a copy is destroyed when returned.
// Every record is a weak handle: copies and templates destroyed by other code are skipped and dropped.
#include <concepts>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Core.h"

class ObjectPool : public MonoBehaviour {
public:
    enum class StartupPoolMode : int32_t { Awake = 0, Start = 1, CallManually = 2 };
    struct StartupPool {
        int size = 0;
        Handle<GameObject> prefab;
    };

    StartupPoolMode startupPoolMode = StartupPoolMode::Awake;
    std::vector<StartupPool> startupPools;
    bool startupPoolsCreated = false;

    // The live pool: the last one created, else one found in the loaded scenes, else a new "ObjectPool".
    static ObjectPool* instance();

    static void CreateStartupPools();
    static void CreatePool(GameObject* prefab, int initialPoolSize);

    static GameObject* Spawn(GameObject* prefab);
    static GameObject* Spawn(GameObject* prefab, Transform* parent);
    static GameObject* Spawn(GameObject* prefab, const Vector3& position);
    static GameObject* Spawn(GameObject* prefab, Transform* parent, const Vector3& position);
    static GameObject* Spawn(GameObject* prefab, const Vector3& position, const Quaternion& rotation);
    static GameObject* Spawn(GameObject* prefab, Transform* parent, const Vector3& position,
                             const Quaternion& rotation);

    static void Recycle(GameObject* obj);
    static void RecycleAll(GameObject* prefab);
    static void RecycleAll();

    static bool IsSpawned(GameObject* obj);
    static int CountPooled(GameObject* prefab);
    static int CountSpawned(GameObject* prefab);
    static int CountAllPooled();
    static std::vector<GameObject*>& GetPooled(GameObject* prefab, std::vector<GameObject*>& list, bool appendList);
    static std::vector<GameObject*> GetPooled(GameObject* prefab);
    static std::vector<GameObject*>& GetSpawned(GameObject* prefab, std::vector<GameObject*>& list, bool appendList);
    static std::vector<GameObject*> GetSpawned(GameObject* prefab);
    static std::vector<GameObject*> GetPooledByName(const std::string& name);
    // After 0.05 s of game time: destroys the idle copies and drops the pools whose names contain name.
    static void RemovePooledByName(const std::string& name);

    // The same on components: the component's object is the template or copy, and the results are the
    // matching components of the resulting objects.
    template <std::derived_from<Component> T>
    static void CreatePool(T* prefab, int initialPoolSize) {
        CreatePool(ObjectOf(prefab), initialPoolSize);
    }
    template <std::derived_from<Component> T, class... Where>
    static T* Spawn(T* prefab, Where&&... where) {
        GameObject* go = Spawn(ObjectOf(prefab), std::forward<Where>(where)...);
        return go ? go->GetComponent<T>() : nullptr;
    }
    template <std::derived_from<Component> T>
    static void Recycle(T* obj) {
        Recycle(ObjectOf(obj));
    }
    template <std::derived_from<Component> T>
    static void RecycleAll(T* prefab) {
        if (!Alive(prefab)) return;
        RecycleAll(prefab->gameObject());
    }
    template <std::derived_from<Component> T>
    static bool IsSpawned(T* obj) {
        return IsSpawned(ObjectOf(obj));
    }
    template <std::derived_from<Component> T>
    static int CountPooled(T* prefab) {
        return CountPooled(ObjectOf(prefab));
    }
    template <std::derived_from<Component> T>
    static int CountSpawned(T* prefab) {
        return CountSpawned(ObjectOf(prefab));
    }
    template <std::derived_from<Component> T>
    static std::vector<T*>& GetPooled(T* prefab, std::vector<T*>& list, bool appendList) {
        return Components(GetPooled(ObjectOf(prefab)), list, appendList);
    }
    template <std::derived_from<Component> T>
    static std::vector<T*> GetPooled(T* prefab) {
        std::vector<T*> list;
        return GetPooled(prefab, list, false);
    }
    template <std::derived_from<Component> T>
    static std::vector<T*>& GetSpawned(T* prefab, std::vector<T*>& list, bool appendList) {
        return Components(GetSpawned(ObjectOf(prefab)), list, appendList);
    }
    template <std::derived_from<Component> T>
    static std::vector<T*> GetSpawned(T* prefab) {
        std::vector<T*> list;
        return GetSpawned(prefab, list, false);
    }

protected:
    void Awake() override;
    void Start() override;

private:
    struct PoolList {
        Handle<GameObject> prefab;
        std::deque<Handle<GameObject>> idle;  // oldest first
    };
    struct SpawnRecord {
        Handle<GameObject> copy;
        Handle<GameObject> prefab;
        const GameObject* prefabKey = nullptr;
        uint64_t order = 0;  // hand-out order, so recycling several at once is repeatable
    };

    static GameObject* ObjectOf(const Component* c) { return Alive(c) ? c->gameObject() : nullptr; }
    template <class T>
    static std::vector<T*>& Components(const std::vector<GameObject*>& objects, std::vector<T*>& list, bool append) {
        if (!append) list.clear();
        for (GameObject* go : objects)
            if (T* c = go->GetComponent<T>()) list.push_back(c);
        return list;
    }

    PoolList* FindPool(const GameObject* prefab);
    // Live records of one template (or of all, for null), in hand-out order; dead ones are dropped.
    std::vector<GameObject*> LiveSpawned(const GameObject* prefab, bool all);
    Routine RemovePooledByNameRoutine(std::string name);

    std::unordered_map<const GameObject*, PoolList> pooledObjects;
    std::unordered_map<const GameObject*, SpawnRecord> spawnedObjects;
    uint64_t nextOrder_ = 0;

    static Handle<ObjectPool> _instance;
};

// Every pool operation as a call on the template or copy itself.
class ObjectPoolExtensions {
public:
    template <class T>
    static void CreatePool(T* prefab) {
        ObjectPool::CreatePool(prefab, 0);
    }
    template <class T>
    static void CreatePool(T* prefab, int initialPoolSize) {
        ObjectPool::CreatePool(prefab, initialPoolSize);
    }
    template <class T, class... Where>
    static T* Spawn(T* prefab, Where&&... where) {
        return ObjectPool::Spawn(prefab, std::forward<Where>(where)...);
    }
    template <class T>
    static void Recycle(T* obj) {
        ObjectPool::Recycle(obj);
    }
    template <class T>
    static void RecycleAll(T* prefab) {
        ObjectPool::RecycleAll(prefab);
    }
    template <class T>
    static int CountPooled(T* prefab) {
        return ObjectPool::CountPooled(prefab);
    }
    template <class T>
    static int CountSpawned(T* prefab) {
        return ObjectPool::CountSpawned(prefab);
    }
    template <class T>
    static std::vector<T*>& GetSpawned(T* prefab, std::vector<T*>& list, bool appendList = false) {
        return ObjectPool::GetSpawned(prefab, list, appendList);
    }
    template <class T>
    static std::vector<T*> GetSpawned(T* prefab) {
        return ObjectPool::GetSpawned(prefab);
    }
    template <class T>
    static std::vector<T*>& GetPooled(T* prefab, std::vector<T*>& list, bool appendList = false) {
        return ObjectPool::GetPooled(prefab, list, appendList);
    }
    template <class T>
    static std::vector<T*> GetPooled(T* prefab) {
        return ObjectPool::GetPooled(prefab);
    }
};
