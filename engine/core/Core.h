/*
 * Gathers the core headers and defines the Object templates that need the complete types. Searches
 * walk objects through ForEachObject and test each component with dynamic_cast. Instantiating a
 * component copies its whole GameObject, then Counterpart picks the matching component on the
 * copy.
 */
#pragma once
// Everything game code needs of the engine core.
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine::detail {
void ForEachObject(bool includeInactive, const std::function<bool(GameObject*)>& visit);
}

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    engine::detail::ForEachObject(includeInactive, [&](GameObject* g) {
        for (auto& c : g->components()) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                if (!includeInactive) {
                    // Only a Behaviour has enabled(), so the compile-time test lets other types
                    // use this search too.
                    if constexpr (std::is_base_of_v<Behaviour, T>) {
                        if (!t->enabled()) continue;
                    }
                }
                found = t;
                // Returning false ends the walk, so the first match is the one returned.
                return false;
            }
        }
        return true;
    });
    return found;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    engine::detail::ForEachObject(includeInactive, [&](GameObject* g) {
        for (auto& c : g->components())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return true;
    });
    return out;
}

namespace engine::detail {
// The copy's counterpart of a component: the same type at the same place among its object's components.
template <class T>
T* Counterpart(T* original, GameObject* copy) {
    if (!copy) return nullptr;
    auto all = original->gameObject()->template GetComponents<T>();
    // The index counts only components that match T: if the original is the third T on its object,
    // index 2 is taken from the copy. A copy with fewer gives null.
    size_t index = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == original) index = i;
    auto mine = copy->template GetComponents<T>();
    return index < mine.size() ? mine[index] : nullptr;
}
}  // namespace engine::detail

// Excluding GameObject sends the inner call, which passes a GameObject, to the other overload
// instead of back here.
template <class T, std::enable_if_t<!std::is_same_v<T, GameObject>, int>>
T* Object::Instantiate(T* original, Transform* parent, bool worldPositionStays) {
    if (!original || !original->IsAlive()) {
        Log::Error("The Object you want to instantiate is null.");
        return nullptr;
    }
    return engine::detail::Counterpart(original, Instantiate(original->gameObject(), parent, worldPositionStays));
}

// Position, rotation and parent apply to the copied object as a whole, not to the component alone.
template <class T, std::enable_if_t<!std::is_same_v<T, GameObject>, int>>
T* Object::Instantiate(T* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    if (!original || !original->IsAlive()) {
        Log::Error("The Object you want to instantiate is null.");
        return nullptr;
    }
    return engine::detail::Counterpart(original, Instantiate(original->gameObject(), position, rotation, parent));
}
