#include "flow/LastHitDefeatListener.h"

#include "framework/EventDispatcher.h"

void LastHitDefeatListener::OnEnable() {
    EventDispatcherExtension::RegisterListener(this, EventID::OnLastHitDefeat, &LastHitDefeatListener::OnLastHitDefeat,
                                               DispatcherType::Normal);
}

void LastHitDefeatListener::OnDisable() {
    // At shutdown the bus may be gone already; asking for it would make a new one.
    if (EventDispatcher* bus = EventDispatcher::instance.get())
        bus->RemoveListener(static_cast<int>(EventID::OnLastHitDefeat),
                            EventDispatcher::Callback::Bind(this, &LastHitDefeatListener::OnLastHitDefeat));
}

void LastHitDefeatListener::OnLastHitDefeat(const std::any&) {
    if (action) {
        UIEvent<> fire = *action;
        fire.Invoke();
    }
}
