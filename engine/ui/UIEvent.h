#pragma once
// A widget event with two listener lists, as scenes wire them:
// - persistent listeners, bound by the scene or template builder (the designer's wiring);
// - runtime listeners, added by game code.
// Invoke calls the persistent ones, then the runtime ones, from a snapshot; RemoveAllListeners clears only
// the runtime list. Listeners follow Event's rules (order, duplicates, removal of the last equal entry, dead
// object targets skipped). An exception from a listener stops the call and propagates to the caller; the
// event system's pointer dispatch logs it.
#include "engine/core/Event.h"

template <class... Args>
class UIEvent {
public:
    using Listener = Delegate<Args...>;

    // ---- runtime listeners
    void AddListener(Listener l) { runtime_.Add(std::move(l)); }
    template <class T, class M>
    void AddListener(T* target, M method) {
        runtime_.Add(target, method);
    }
    void RemoveListener(const Listener& l) { runtime_.Remove(l); }
    template <class T, class M>
    void RemoveListener(T* target, M method) {
        runtime_.Remove(target, method);
    }
    // Clears the runtime listeners; the persistent ones stay.
    void RemoveAllListeners() { runtime_.Clear(); }

    // ---- persistent listeners (scene wiring)
    void AddPersistentListener(Listener l) { persistent_.Add(std::move(l)); }
    template <class T, class M>
    void AddPersistentListener(T* target, M method) {
        persistent_.Add(target, method);
    }
    void RemovePersistentListener(const Listener& l) { persistent_.Remove(l); }
    void RemoveAllPersistentListeners() { persistent_.Clear(); }

    int GetPersistentEventCount() const { return persistent_.Count(); }
    int GetRuntimeEventCount() const { return runtime_.Count(); }

    void Invoke(Args... args) {
        auto persistent = persistent_;
        auto runtime = runtime_;
        persistent.Invoke(args...);
        runtime.Invoke(args...);
    }

private:
    Event<Args...> persistent_;
    Event<Args...> runtime_;
};
