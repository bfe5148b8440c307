/*
 * Lets a player or human contact consume the pickup through Take, posts its events, then recycles
 * it.
 */
#include "gameplay/world/InteractBuffItem.h"

#include "framework/EventDispatcher.h"
#include "services/SoundManager.h"

void InteractBuffItem::OnContact(Collider* other) {
    const bool player = other->CompareTag(kPlayerTag);
    if (!player && !other->CompareTag(kHumanTag)) return;
    if (!Take()) return;
    Handle<GameObject> self(gameObject());
    // The buff type itself is the event id, so that buff's listeners are called.
    if (player) EventDispatcherExtension::PostEvent(this, buffType, buffType);
    EventDispatcherExtension::PostEvent(this, EventID::OnBuffItemCollected, buffType);
    ReturnToPool(self.get());
    if (player) SoundManager::Play("Pick_up_Item");
}
