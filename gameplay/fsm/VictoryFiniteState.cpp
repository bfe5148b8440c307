/*
 * Starts one random victory animation on entry and leaves the length of the celebration to the
 * timer.
 */
#include "gameplay/fsm/VictoryFiniteState.h"

#include "gameplay/fighters/Character.h"

VictoryFiniteState::VictoryFiniteState(Character* character, FiniteStateMachine* machine, float duration)
    : TimerFiniteState(character, machine, duration) {}

void VictoryFiniteState::Enter(const std::any& data) {
    TimerFiniteState::Enter(data);
    Character* c = character();
    if (!c) return;
    // The variant must be set before the trigger that starts the animation.
    c->SetAnimationFloat(AnimationConstant::randomVictoryParam, static_cast<float>(Random::Range(0, 4)), true);
    c->ResetTriggerAnimation({AnimationConstant::victoryParam});
    c->TriggerAnimation(AnimationConstant::victoryParam);
}

void VictoryFiniteState::Exit() {
    TimerFiniteState::Exit();
    // A trigger still pending here could start the celebration in a later state.
    if (Character* c = character()) c->ResetTriggerAnimation({AnimationConstant::victoryParam});
}
