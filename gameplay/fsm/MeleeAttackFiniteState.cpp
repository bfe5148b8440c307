/*
 * Runs a strike on top of the timer: Enter rearms it and turns the fighter, and DoUpdate lets the
 * timer advance before it tests for the moment to call OnAttack.
 */
#include "gameplay/fsm/MeleeAttackFiniteState.h"

#include "gameplay/fighters/Character.h"
#include "gameplay/fsm/FighterStateUtil.h"

MeleeAttackFiniteState::MeleeAttackFiniteState(Character* character, Character* ta, FiniteStateMachine* machine,
                                               AttackData ad)
    : TimerFiniteState(character, machine, ad.attackTiming + kExtraTime),
      OnAttack([] {}),
      meleeAttackParam(Animator::StringToHash("MeleeAttack")),
      attackTiming(ad.attackTiming),
      target_(ta) {}

void MeleeAttackFiniteState::Enter(const std::any& data) {
    TimerFiniteState::Enter(data);
    isAttacked = false;
    Character* c = character();
    Character* t = target();
    // The facing is set only here, so a target that moves afterwards is not followed.
    if (c && t)
        FighterStateUtil::Face(c->transform(),
                               FighterStateUtil::Flat(c->transform()->position(), t->transform()->position()));
}

void MeleeAttackFiniteState::DoUpdate() {
    if (!character()) return;
    TimerFiniteState::DoUpdate();
    if (isAttacked || process() < attackTiming) return;
    isAttacked = true;
    // The call runs on a copy, so a handler that replaces OnAttack does not destroy the function
    // being executed.
    if (std::function<void()> attack = OnAttack) attack();
}

void MeleeAttackFiniteState::Exit() { TimerFiniteState::Exit(); }
