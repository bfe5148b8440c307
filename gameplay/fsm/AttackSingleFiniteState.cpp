/*
 * Plays one attack animation per entry and reports the moment of the hit through OnAttackTrigger.
 * Enter rearms the trigger and starts the animation, DoUpdate compares the timer's progress with
 * triggerAt, and Exit clears what is left. The super attack reuses all of this and changes only
 * the animation id.
 */
#include "gameplay/fsm/AttackSingleFiniteState.h"

#include "gameplay/fighters/Character.h"

AttackSingleFiniteState::AttackSingleFiniteState(Character* character, FiniteStateMachine* machine,
                                                 float duration, float triggerProgress)
    : TimerFiniteState(character, machine, duration),
      AttackParam(AnimationConstant::attackParam),
      triggerAt(triggerProgress) {}

void AttackSingleFiniteState::Enter(const std::any& data) {
    TimerFiniteState::Enter(data);
    isTrigger = false;
    Character* c = character();
    if (!c) return;
    // The count is shared by all instances, so variants rotate across fighters: counts 0 to 5 give
    // variants 0 to 5, and count 6 gives 0 again.
    c->SetAnimationFloat(AnimationConstant::randomAttackParam, static_cast<float>(attackCount % kVariants), true);
    ++attackCount;
    c->ResetTriggerAnimation({AttackParam});
    c->TriggerAnimation(AttackParam);
}

void AttackSingleFiniteState::DoUpdate() {
    if (!character()) return;
    if (!isTrigger && process() >= triggerAt) {
        // Set before the call, so a callback that leads back into this update does not trigger
        // twice.
        isTrigger = true;
        // A copy runs, so the callback may replace OnAttackTrigger while it is executing.
        if (std::function<void()> trigger = OnAttackTrigger) trigger();
    }
    TimerFiniteState::DoUpdate();
}

void AttackSingleFiniteState::Exit() {
    TimerFiniteState::Exit();
    isTrigger = false;
    if (Character* c = character()) c->ResetTriggerAnimation({AttackParam});
}

SuperAttackFiniteState::SuperAttackFiniteState(Character* character, FiniteStateMachine* machine, float duration,
                                               float triggerProgress)
    : AttackSingleFiniteState(character, machine, duration, triggerProgress) {
    // Drawn once per object: entering the same state again repeats the same move. Enter and Exit
    // read AttackParam when they run, so they use this value and not the base's.
    AttackParam = Random::value() < 0.5f ? AnimationConstant::superKick : AnimationConstant::superPunch;
}
