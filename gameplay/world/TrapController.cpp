/*
 * Filters trigger contacts by the player's tag and posts OnHit with two handles, the trap first
 * and the player second.
 */
#include "gameplay/world/TrapController.h"

#include <utility>

#include "framework/EventDispatcher.h"
#include "gameplay/world/DoorController.h"

void TrapController::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag(DoorController::kPlayerTag)) return;
    EventDispatcherExtension::PostEvent(
        this, EventID::OnHit, std::pair<Handle<GameObject>, Handle<GameObject>>(gameObject(), other->gameObject()));
}
