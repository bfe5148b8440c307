/*
 * Casts a flat ray at a target and stores the hit point for HumanController::Shoot to fire at; a
 * failed check keeps the former point.
 */
#include "gameplay/fighters/HumanBotAttackField.h"

#include "engine/physics/Physics.h"

bool HumanBotAttackField::CheckToAttack(GameObject* target) {
    if (!Alive(target)) return false;
    const Vector3 origin = transform()->position() + rayStartOffset;
    Vector3 dir = target->transform()->position() - origin;
    dir.y = 0;
    if (dir.sqrMagnitude() <= 1e-12f) return false;
    RaycastHit hit;
    if (!Physics::Raycast(origin, dir.normalized(), hit, gunAttackRange, Physics::DefaultRaycastLayers)) return false;
    // A collider on a child of the target does not count.
    if (!hit.collider || hit.collider->gameObject() != target) return false;
    targetPos = hit.point;
    return true;
}
