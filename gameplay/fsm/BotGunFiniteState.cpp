/*
 * Keeps a bot firing at one target for a limited time. The timer base ends the burst while the
 * attack cycle calls the shot callback, and the bot is turned to the target on entry and after
 * each step, so it follows a moving one.
 */
#include "gameplay/fsm/BotGunFiniteState.h"

#include "gameplay/fighters/Character.h"
#include "gameplay/fsm/FighterStateUtil.h"

BotGunFiniteState::BotGunFiniteState(Character* character, Character* ta, FiniteStateMachine* machine,
                                     AttackData ad)
    : TimerFiniteState(character, machine, ad.attackTiming + kExtraTime), attackTiming(ad.attackTiming),
      target_(ta) {}

void BotGunFiniteState::TurnToTarget() {
    Character* c = character();
    Character* t = target();
    // Losing the target stops only the turning. The cycle goes on, so the trigger callback can run
    // while target() is null.
    if (!c || !t) return;
    FighterStateUtil::Face(c->transform(), FighterStateUtil::Flat(c->transform()->position(), t->transform()->position()));
}

void BotGunFiniteState::Enter(const std::any& data) {
    TimerFiniteState::Enter(data);
    isAttacked = false;
    TurnToTarget();
    if (const MessageAttack* m = std::any_cast<MessageAttack>(&data))
        ResetCycle(*m, "BotGunFiniteState");
    else if (data.has_value())
        Log::Warning("BotGunFiniteState: entry data is not an attack record; the cycle resumes");
}

void BotGunFiniteState::DoUpdate() {
    if (!character()) return;
    // The cycle runs in the update that times out too, after the hand-over.
    TimerFiniteState::DoUpdate();
    // Uses the clock set by ResetCycle in Enter; an entry without a record continues the old one.
    StepCycle();
    TurnToTarget();
}

void BotGunFiniteState::Cancel() { TimerFiniteState::Cancel(); }
