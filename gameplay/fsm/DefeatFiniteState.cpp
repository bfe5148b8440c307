/*
 * Starts the defeat animation on entry, clearing its trigger before setting it, and leaves the
 * timing to the base class.
 */
#include "gameplay/fsm/DefeatFiniteState.h"

#include "gameplay/fighters/Character.h"

DefeatFiniteState::DefeatFiniteState(Character* character, FiniteStateMachine* machine, float duration)
    : TimerFiniteState(character, machine, duration), DefeatParam(AnimationConstant::defeatParam) {}

void DefeatFiniteState::Enter(const std::any& data) {
    TimerFiniteState::Enter(data);
    Character* c = character();
    if (!c) return;
    c->ResetTriggerAnimation({DefeatParam});
    c->TriggerAnimation(DefeatParam);
}
