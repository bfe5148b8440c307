#pragma once
// Scene-object singletons: one live component of T that other code reaches statically. Instances are held
// weakly, so a destroyed one reads as none.
#include <string>

#include "engine/core/Core.h"
#include "framework/ResetHook.h"
#include "framework/TypeName.h"

namespace framework::detail {
inline constexpr const char* kSingletonDestroyedWarning =
    "[Singleton] Singleton was already destroyed by quiting game. Returning null";
}  // namespace framework::detail

// Created on first use; first one wins and a later one destroys its whole object. Once the instance has
// been destroyed (at quit), Instance warns and yields nothing for the rest of the run.
template <class T>
class LazySingleton : public MonoBehaviour {
public:
    static T* Instance() {
        Hook();
        if (singletonDestroyed) {
            Log::Warning(framework::detail::kSingletonDestroyedWarning);
            return nullptr;
        }
        if (!instance) {
            GameObject* go = GameObject::Create(FullTypeName<T>());
            go->AddComponent<T>();
        }
        return instance.get();
    }

    static inline bool singletonDestroyed = false;
    static inline Handle<T> instance;

protected:
    void Awake() override {
        Hook();
        if (!instance && !singletonDestroyed) {
            instance = static_cast<T*>(this);
            DontDestroyOnLoad(gameObject());
        } else if (instance.get() != this) {
            Destroy(gameObject());
        }
    }
    void OnDestroy() override {
        if (instance.get() == this) {
            singletonDestroyed = true;
            instance.reset();
        }
    }

private:
    static void Hook() {
        framework::HookReset<T, LazySingleton>([] {
            singletonDestroyed = false;
            instance.reset();
        });
    }
};

// As LazySingleton, but only an instance made by Instance is kept across scene loads, and a later
// duplicate removes only its own component.
template <class T>
class PersistentLazySingleton : public MonoBehaviour {
public:
    static T* Instance() {
        Hook();
        if (singletonDestroyed) {
            Log::Warning(framework::detail::kSingletonDestroyedWarning);
            return nullptr;
        }
        if (!instance) {
            GameObject* go = GameObject::Create(FullTypeName<T>());
            go->AddComponent<T>();
            DontDestroyOnLoad(go);
        }
        return instance.get();
    }

    static inline bool singletonDestroyed = false;
    static inline Handle<T> instance;

protected:
    void Awake() override {
        Hook();
        if (!instance && !singletonDestroyed)
            instance = static_cast<T*>(this);
        else if (instance.get() != this)
            Destroy(this);
    }
    void OnDestroy() override {
        if (instance.get() == this) {
            singletonDestroyed = true;
            instance.reset();
        }
    }

private:
    static void Hook() {
        framework::HookReset<T, PersistentLazySingleton>([] {
            singletonDestroyed = false;
            instance.reset();
        });
    }
};

// The last created component wins; no memory of destruction.
template <class T>
class SimpleSingleton : public MonoBehaviour {
public:
    static T* Instance() {
        if (!instance) {
            GameObject* go = GameObject::Create(FullTypeName<T>());
            go->AddComponent<T>();
        }
        return instance.get();
    }

    static inline Handle<T> instance;

protected:
    void Awake() override { instance = static_cast<T*>(this); }
};
