/*
 * Defines the object that owns a set of components and takes its place in the hierarchy through
 * its Transform. AddComponent constructs a component and hands it to Attach, which stores and
 * perhaps wakes it. The lookup templates search by dynamic_cast, on one object or along the tree,
 * and return pointers the caller does not own. Component's versions forward to the object it sits
 * on, and their bodies come after Transform is included because they need both classes complete.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

class Scene;

// Constructor and destructor are private, so objects are made through the factory functions and
// deleted only by this class and its friends.
class GameObject final : public Object {
public:
    // Fills a new root with its components and children (a template's body).
    using Builder = std::function<void(GameObject& root)>;

    // Made in the active scene (or under parent, in the parent's scene).
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
    // The same, with a RectTransform in place of the Transform.
    static GameObject* CreateUI(const std::string& name = "GameObject", Transform* parent = nullptr);

    // Public and not indexed: searches compare it directly, so it can change at any time and need
    // not be unique.
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    std::string GetName() const override { return name; }
    Transform* transform() const { return transform_; }
    Scene* scene() const;
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);
    bool CompareTag(const std::string& t) const { return tag == t; }
    bool isTemplate() const { return isTemplate_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        // The raw pointer below is taken before the move, which leaves owned empty. On an active
        // object the component is woken inside Attach, so anything it needs by then must come in
        // through the constructor arguments.
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        // Returns the first match in order of addition, with the transform at the front. T may be
        // a base class or an interface that components implement.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    bool TryGetComponent(T*& out) const {
        // A failed lookup writes null, so the caller's earlier value is lost.
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Active objects only, over the loaded scenes: by name, or by a "a/b/c" path from a root.
    static GameObject* Find(const std::string& nameOrPath);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    // Registers a template: a hidden object, never awake, that Instantiate copies by running its builder.
    static GameObject* MakeTemplate(const std::string& name, Builder builder, bool active = true, bool ui = false);
    // Null for objects made by Create or CreateUI, which is why Instantiate refuses them;
    // templates and their copies have one.
    const std::shared_ptr<const Builder>& builder() const { return builder_; }

private:
    friend class Object;
    friend class Transform;
    friend struct engine::detail::World;
    GameObject(std::string n, bool ui);
    ~GameObject() override;
    void Attach(std::unique_ptr<Component> c);

    // Components are held by pointer, so their addresses stay valid when the vector grows.
    std::vector<std::unique_ptr<Component>> components_;
    // Points at the first entry of components_ and does not own it.
    Transform* transform_ = nullptr;
    // Meaningful on a root only, since scene() climbs to the topmost object before reading it. A
    // template has none.
    Scene* scene_ = nullptr;
    // This object's own switch; ancestors can still make it inactive in the hierarchy.
    bool activeSelf_ = true;
    bool isTemplate_ = false;
    bool ui_ = false;
    bool constructing_ = false;  // being built: nothing in it wakes until the build ends
    // Shared with every copy, so it outlives the template it came from.
    std::shared_ptr<const Builder> builder_;
};

// Template bodies that need both GameObject and Transform complete.
#include "engine/core/Transform.h"

template <class T>
T* Component::GetComponent() const {
    // Relies on gameObject_, which Attach sets, so these lookups cannot be used in a component's
    // constructor.
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    // The object itself comes first, then each child's whole branch in turn: a match on the first
    // child's own child is found before one on the second child.
    if (auto* c = GetComponent<T>()) return c;
    for (Transform* child : transform_->children())
        if (auto* c = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    // Held in a std::function so the lambda can call itself. Matches are listed parent before
    // children, and without includeInactive an inactive object hides its whole branch.
    std::function<void(const GameObject*)> walk = [&](const GameObject* g) {
        if (!includeInactive && !g->activeInHierarchy()) return;
        for (auto* c : g->GetComponents<T>()) out.push_back(c);
        for (Transform* child : g->transform_->children()) walk(child->gameObject());
    };
    walk(this);
    return out;
}
template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        const GameObject* g = t->gameObject();
        // Skips instead of stopping: an object that is switched off itself may still have an
        // active parent, which is the next to be tested.
        if (!includeInactive && !g->activeInHierarchy()) continue;
        if (auto* c = g->GetComponent<T>()) return c;
    }
    return nullptr;
}
