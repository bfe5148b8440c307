/*
 * Lets a tween move the transform while the timer only measures it; both take their duration from
 * the entry data, so they run for the same time.
 */
#include "gameplay/fsm/MoveFiniteState.h"

#include "engine/tween/Tweens.h"
#include "gameplay/fighters/Character.h"
#include "gameplay/fsm/FighterStateUtil.h"

MoveFiniteState::MoveFiniteState(Character* character, FiniteStateMachine* machine, float duration)
    : TimerFiniteState(character, machine, duration) {}

void MoveFiniteState::Enter(const std::any& data) {
    TimerFiniteState::Enter(data);
    Character* c = character();
    if (!c) return;
    const EntryData* move = std::any_cast<EntryData>(&data);
    // Without a pair the timer keeps the total it had, so the state still runs out and finishes.
    if (!move) {
        Log::Warning("MoveFiniteState: entry data is not a (position, duration) pair; the fighter stays");
        return;
    }
    SetTotalTime(move->second);
    Transform* tf = c->transform();
    // A tween still running on this transform would compete with the new one for the position.
    Tweens::Kill(tf);
    Tweens::DOMove(tf, move->first, move->second)->SetEase(Ease::Linear);
    FighterStateUtil::Face(tf, FighterStateUtil::Flat(tf->position(), move->first));
    c->SetAnimationFloat(AnimationConstant::speedParam, 1.0f, true);
}

void MoveFiniteState::Exit() {
    TimerFiniteState::Exit();
    Character* c = character();
    if (!c) return;
    // On an early exit the tween would otherwise go on moving the fighter under the next state.
    Tweens::Kill(c->transform());
    c->SetAnimationFloat(AnimationConstant::speedParam, 0.0f, true);
}
