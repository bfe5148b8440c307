/*
 * Logs when the player enters the trigger, looking for the PlayerController on the touching
 * collider and then on the rigidbody it is attached to.
 */
#include "gameplay/level/MissionReportPointController.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/fighters/PlayerController.h"

void MissionReportPointController::OnTriggerEnter(Collider* other) {
    if (!Alive(other)) return;
    Rigidbody* body = other->attachedRigidbody();
    const bool player = other->GetComponent<PlayerController>() || (body && body->GetComponent<PlayerController>());
    if (player) Log::Info("====> Player Go To Mission CheckPoint");
}
