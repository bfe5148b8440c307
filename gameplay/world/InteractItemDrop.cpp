/*
 * Filters trigger contacts for the derived pickups: OnContact keeps being called until one of them
 * claims the pickup with Take.
 */
#include "gameplay/world/InteractItemDrop.h"

#include "framework/ObjectPool.h"

void InteractItemDrop::ReturnToPool(GameObject* go) {
    if (!Alive(go) || go->IsDestroying() || !go->activeSelf()) return;
    ObjectPool::Recycle(go);
}

void InteractItemDrop::OnTriggerEnter(Collider* other) {
    if (!other || taken_) return;
    OnContact(other);
}

bool InteractItemDrop::Take() {
    if (taken_) return false;
    taken_ = true;
    return true;
}
