#pragma once
// The base of everything in a scene, and weak handles that read empty once their target is destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

struct Vector3;
struct Quaternion;
class GameObject;
class Transform;

namespace engine::detail {
struct Life {
    bool alive = true;
};
struct World;
}  // namespace engine::detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return id_; }
    virtual std::string GetName() const = 0;
    // Alive until its destruction has run (Destroy defers that to the end of the frame).
    bool IsAlive() const { return life_->alive; }
    // Destroy was requested and has not run yet.
    bool IsDestroying() const { return destroying_; }
    const std::shared_ptr<engine::detail::Life>& life() const { return life_; }

    // Deferred to the end of the frame (or after delay seconds of game time).
    static void Destroy(Object* obj, float delay = 0.0f);
    static void DestroyImmediate(Object* obj);
    // Keeps a root object (or the root of the given object) across single scene loads.
    static void DontDestroyOnLoad(Object* obj);

    // Builds a fresh copy of a template (or of any object built from one) under parent.
    static GameObject* Instantiate(GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
    static GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent = nullptr);
    template <class T, std::enable_if_t<!std::is_same_v<T, GameObject>, int> = 0>
    static T* Instantiate(T* original, Transform* parent = nullptr, bool worldPositionStays = false);
    template <class T, std::enable_if_t<!std::is_same_v<T, GameObject>, int> = 0>
    static T* Instantiate(T* original, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);

    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

protected:
    friend class GameObject;
    friend class Engine;
    friend struct engine::detail::World;
    void MarkDead() { life_->alive = false; }

private:
    int id_;
    bool destroying_ = false;
    std::shared_ptr<engine::detail::Life> life_;
};

// A weak reference: empty once its target's destruction has run.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : ptr_(p), life_(p ? p->life() : nullptr) {}
    template <class U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    Handle(const Handle<U>& o) : ptr_(o.ptr_), life_(o.life_) {}

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { ptr_ = nullptr; life_.reset(); }
    // The raw pointer it was made from, alive or not (for identity only).
    const T* identity() const { return ptr_; }

private:
    template <class U>
    friend class Handle;
    T* ptr_ = nullptr;
    std::shared_ptr<engine::detail::Life> life_;
};

// True when the object is present and not destroyed, the test game code makes before every use.
template <class T>
bool Alive(const T* obj) {
    return obj && obj->IsAlive();
}
