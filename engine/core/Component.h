#pragma once
#include <string>

#include "engine/core/Object.h"

class Collider;
struct Collision;

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    std::string GetName() const override;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

protected:
    Component() = default;

    // Lifecycle entry points the engine calls; MonoBehaviour exposes them to game code.
    virtual void EngineAwake() {}
    virtual void EngineEnable() {}
    virtual void EngineDisable() {}
    virtual void EngineDestroy() {}
    // False for a behaviour switched off; plain components are always enabled.
    virtual bool EngineEnabled() const { return true; }

private:
    friend class GameObject;
    friend struct engine::detail::World;
    GameObject* gameObject_ = nullptr;
    bool awoken_ = false;
    bool enableNotified_ = false;
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

protected:
    bool EngineEnabled() const override { return enabled_; }

private:
    bool enabled_ = true;
};
