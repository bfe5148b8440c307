#pragma once
// The process-wide event bus: listeners register a callback for an integer event id in one of three
// phases; a post hands one payload to every callback of that id, Early, then Normal, then Late.
// A callback bound to an object (Callback::Bind, or Callback::Owned for a lambda) is skipped and dropped
// once that object is destroyed, so a listener that never removes itself cannot be called dangling.
#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>

#include "framework/EventID.h"
#include "framework/Singletons.h"

enum class DispatcherType : int32_t { Early = 0, Normal = 1, Late = 2 };

inline std::span<const EnumEntry<DispatcherType>> EnumEntries(DispatcherType) {
    static constexpr std::array<EnumEntry<DispatcherType>, 3> entries{{
        {DispatcherType::Early, "Early"},
        {DispatcherType::Normal, "Normal"},
        {DispatcherType::Late, "Late"},
    }};
    return entries;
}

class EventDispatcher : public LazySingleton<EventDispatcher> {
public:
    static constexpr const char* kFullTypeName = "Base.Observer.EventDispatcher";
    using Callback = Delegate<const std::any&>;
    using Listeners = Event<const std::any&>;

    // A phase other than Early, Normal and Late registers nothing.
    void RegisterListener(int eventID, Callback callback, DispatcherType eventType = DispatcherType::Normal);
    // An exception from a callback ends the post (later callbacks and phases are skipped) and reaches
    // the poster.
    void PostEvent(int eventID, const std::any& param = {});
    // Takes the last equal registration out of every phase; the (possibly empty) entry stays until the
    // id's next post drops it.
    void RemoveListener(int eventID, const Callback& callback);
    void ClearAllListener();

    // Registrations of the id in one phase (dead targets included until a post drops them); -1 when the
    // phase has no entry for the id.
    int CountListeners(int eventID, DispatcherType eventType) const;

private:
    using Table = std::unordered_map<int32_t, std::shared_ptr<Listeners>>;
    Table* TableOf(DispatcherType type);
    const Table* TableOf(DispatcherType type) const;

    Table _earlyListeners;
    Table _lateListeners;
    Table _normalListeners;
};

// What components call: the first argument is the caller, used for nothing else. Each asks for the bus
// (creating it on first use) and does nothing when there is none.
class EventDispatcherExtension {
public:
    using Callback = EventDispatcher::Callback;

    static void RegisterListener(const Component* listener, int eventID, Callback callback,
                                 DispatcherType eventType = DispatcherType::Normal);
    static void PostEvent(const Component* sender, int eventID, const std::any& param);
    static void PostEvent(const Component* sender, int eventID);
    static void RemoveListener(const Component* listener, int eventID, const Callback& callback);
    static void ClearAllListener(const Component* listener);

    static void RegisterListener(const Component* listener, EventID eventID, Callback callback,
                                 DispatcherType eventType = DispatcherType::Normal) {
        RegisterListener(listener, static_cast<int>(eventID), std::move(callback), eventType);
    }
    static void PostEvent(const Component* sender, EventID eventID, const std::any& param) {
        PostEvent(sender, static_cast<int>(eventID), param);
    }
    static void PostEvent(const Component* sender, EventID eventID) { PostEvent(sender, static_cast<int>(eventID)); }
    static void RemoveListener(const Component* listener, EventID eventID, const Callback& callback) {
        RemoveListener(listener, static_cast<int>(eventID), callback);
    }

    // A method of the listener itself: removed again by naming the same method.
    template <class T>
    static void RegisterListener(T* listener, EventID eventID, void (T::*method)(const std::any&),
                                 DispatcherType eventType = DispatcherType::Normal) {
        RegisterListener(listener, static_cast<int>(eventID), Callback::Bind(listener, method), eventType);
    }
    template <class T>
    static void RemoveListener(T* listener, EventID eventID, void (T::*method)(const std::any&)) {
        RemoveListener(listener, static_cast<int>(eventID), Callback::Bind(listener, method));
    }
};
