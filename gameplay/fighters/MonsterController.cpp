#include "gameplay/fighters/MonsterController.h"

void MonsterController::DoMeleeAttack(Character* t) {
    if (!Alive(t) || t->isDead) return;
    ResetTriggerAnimation({AnimationConstant::attackParam});
    SetAnimationBool(AnimationConstant::attackParam, true);
    HitMessage hit;
    hit.attacker = gameObject();
    hit.victim = t->gameObject();
    hit.damage = damageAdd;
    t->OnHitHandle(hit);
}
