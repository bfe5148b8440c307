/*
 * Keeps one table per phase, each mapping an event id to a shared list of callbacks. Registering
 * creates the list on demand, and a post looks the id up in the three tables in phase order.
 * Removing a callback only shortens its list; the empty list is erased when a later post of that
 * id reaches it. The extension functions forward to the singleton bus.
 */
#include "framework/EventDispatcher.h"

EventDispatcher::Table* EventDispatcher::TableOf(DispatcherType type) {
    switch (type) {
        case DispatcherType::Early: return &_earlyListeners;
        case DispatcherType::Normal: return &_normalListeners;
        case DispatcherType::Late: return &_lateListeners;
    }
    // Reached by a number cast to the enum without being one of its values; callers test for null.
    return nullptr;
}

const EventDispatcher::Table* EventDispatcher::TableOf(DispatcherType type) const {
    // The other overload only picks an address, so nothing is modified through the cast.
    return const_cast<EventDispatcher*>(this)->TableOf(type);
}

void EventDispatcher::RegisterListener(int eventID, Callback callback, DispatcherType eventType) {
    Table* table = TableOf(eventType);
    if (!table) return;
    // Indexing inserts a null pointer for a new id, which the next line fills.
    auto& entry = (*table)[eventID];
    if (!entry) entry = std::make_shared<Listeners>();
    entry->Add(std::move(callback));
}

void EventDispatcher::PostEvent(int eventID, const std::any& param) {
    Handle<EventDispatcher> self(this);
    for (DispatcherType phase : {DispatcherType::Early, DispatcherType::Normal, DispatcherType::Late}) {
        // A callback may destroy the bus outright; then nothing is left to deliver.
        if (!self) return;
        // Looked up afresh in each phase, so a Normal listener registered by an Early callback
        // still gets this same post.
        Table& table = *TableOf(phase);
        auto it = table.find(eventID);
        if (it == table.end()) continue;
        if (!it->second || it->second->Empty()) {
            // Erased before any callback runs; a list that becomes empty during its own Invoke
            // therefore stays until the next post.
            table.erase(it);
            continue;
        }
        // Held for the call: a nested post may drop the entry from the table meanwhile.
        std::shared_ptr<Listeners> listeners = it->second;
        listeners->Invoke(param);
    }
}

void EventDispatcher::RemoveListener(int eventID, const Callback& callback) {
    for (Table* table : {&_earlyListeners, &_normalListeners, &_lateListeners}) {
        auto it = table->find(eventID);
        if (it == table->end() || !it->second) continue;
        it->second->Remove(callback);
    }
}

// When a callback calls this, the list being invoked survives through the pointer PostEvent holds,
// and later phases find no entry unless one is registered again.
void EventDispatcher::ClearAllListener() {
    _earlyListeners.clear();
    _normalListeners.clear();
    _lateListeners.clear();
}

int EventDispatcher::CountListeners(int eventID, DispatcherType eventType) const {
    const Table* table = TableOf(eventType);
    if (!table) return -1;
    auto it = table->find(eventID);
    if (it == table->end()) return -1;
    // 0 and -1 differ: register one callback and remove it, and the count is 0; after the next
    // post of the id it is -1.
    return it->second ? it->second->Count() : 0;
}

void EventDispatcherExtension::RegisterListener(const Component*, int eventID, Callback callback,
                                                DispatcherType eventType) {
    if (EventDispatcher* bus = EventDispatcher::Instance()) bus->RegisterListener(eventID, std::move(callback), eventType);
}

void EventDispatcherExtension::PostEvent(const Component*, int eventID, const std::any& param) {
    if (EventDispatcher* bus = EventDispatcher::Instance()) bus->PostEvent(eventID, param);
}

void EventDispatcherExtension::PostEvent(const Component* sender, int eventID) { PostEvent(sender, eventID, {}); }

void EventDispatcherExtension::RemoveListener(const Component*, int eventID, const Callback& callback) {
    if (EventDispatcher* bus = EventDispatcher::Instance()) bus->RemoveListener(eventID, callback);
}

void EventDispatcherExtension::ClearAllListener(const Component*) {
    if (EventDispatcher* bus = EventDispatcher::Instance()) bus->ClearAllListener();
}
