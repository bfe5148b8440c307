/*
 * Runs a gift from placement to its return to the pool. Enabling it starts the countdown with the
 * collider off, and Init grows it and switches the collider on at the end. After that either a
 * touch or the countdown returns it.
 */
#include "gameplay/world/ItemOnRoad.h"

#include <string>

#include "engine/tween/Tweens.h"
#include "framework/EventDispatcher.h"
#include "gameplay/world/InteractItemDrop.h"

void ItemOnRoad::SetColliderEnabled(bool on) {
    if (SphereCollider* c = col.get()) c->SetEnabled(on);
}

void ItemOnRoad::OnEnable() {
    SetColliderEnabled(false);
    StartCoroutine(ScheduledOff());
}

// Its routine stops with it.
void ItemOnRoad::OnDisable() { SetColliderEnabled(false); }

Routine ItemOnRoad::ScheduledOff() {
    co_await WaitForSeconds(aliveTime);
    InteractItemDrop::ReturnToPool(gameObject());
}

void ItemOnRoad::Init(Vector3 to) {
    SetColliderEnabled(false);
    // A tween left from an earlier use would fight the new growth over the scale.
    Tweens::Kill(transform());
    transform()->SetPosition(to);
    transform()->SetLocalScale(Vector3::zero());
    Handle<ItemOnRoad> self(this);
    // Growth takes half of animTime, 0.25 seconds by default.
    Tweens::DOScale(transform(), 1.0f, animTime * 0.5f)->OnComplete([self] {
        if (ItemOnRoad* g = self.get()) g->SetColliderEnabled(true);
    });
}

void ItemOnRoad::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag(kPlayerTag)) return;
    // Off first: a second collider of the player in the same step takes nothing.
    SetColliderEnabled(false);
    // Listeners run during the post and may destroy the gift, so it is looked up again afterwards
    // through the handle.
    Handle<GameObject> self(gameObject());
    EventDispatcherExtension::PostEvent(this, EventID::OnGiftPickup, std::string(gameObject()->name));
    InteractItemDrop::ReturnToPool(self.get());
}
