#include "gameplay/fighters/MonsterController.h"

void MonsterController::OnHitHandle(const std::any& obj) {
    if (!isActive) return;
    Character::OnHitHandle(obj);
    // A corpse does not heal.
    if (!isDead) ReGenHp(nullptr);
}

void MonsterController::Dead() {
    if (isDead) return;
    Character::Dead();
    if (BoxCollider* c = col.get()) c->SetEnabled(false);
    if (BoxCollider* c = colHitBox.get()) c->SetEnabled(false);
}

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
