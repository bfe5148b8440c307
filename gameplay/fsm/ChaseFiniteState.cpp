/*
 * Makes a monster pursue and strike one target until the timer ends or the target is lost. Each
 * update measures the flat distance afresh, then either strikes, stands still or runs on,
 * depending on the reach and the time since the last strike.
 */
#include "gameplay/fsm/ChaseFiniteState.h"

#include "framework/GameStateManager.h"
#include "gameplay/fighters/Character.h"
#include "gameplay/fighters/MonsterController.h"
#include "gameplay/fsm/FighterStateUtil.h"

ChaseFiniteState::ChaseFiniteState(Character* character, FiniteStateMachine* machine, float duration,
                                   Character* ta, float atkDis)
    : TimerFiniteState(character, machine, duration), attackDistance(atkDis), target_(ta) {
    if (ta) point = ta->transform()->position();
}

void ChaseFiniteState::Enter(const std::any& data) { TimerFiniteState::Enter(data); }

void ChaseFiniteState::DoUpdate() {
    Character* c = character();
    if (!c || c->isDead || GameStateManager::CurrentState() != GameState::Play) return;
    // The steps below still run in the update that times out.
    TimerFiniteState::DoUpdate();
    // The time-out callback may have destroyed the fighter, so the handle is read again.
    if (!(c = character())) return;
    Character* t = target();
    if (!t || t->IsHide() || t->isDead) {
        CallDone();
        return;
    }
    Transform* tf = c->transform();
    point = t->transform()->position();
    offset = FighterStateUtil::Flat(tf->position(), point);
    distance = offset.magnitude();
    float now = Time::time();
    // With attackWait at 1, a strike at 10.0 s allows the next at 11.0 s. The monster stands until
    // 10.5 s and then walks on, even if the target is still within reach.
    if (distance <= attackDistance && now - lastimeAttack >= attackWait) {
        if (auto* monster = dynamic_cast<MonsterController*>(c)) monster->DoMeleeAttack(t);
        lastimeAttack = now;
        return;
    }
    if (now - lastimeAttack >= kStandAfterStrike) {
        FighterStateUtil::Face(tf, offset);
        c->GoToPoint(point);
    } else {
        c->Stop();
    }
}
