/*
 * Stops the fighter once on entry and leaves the length and end of the wait to the timer.
 */
#include "gameplay/fsm/WaitingFiniteState.h"

#include "gameplay/fighters/Character.h"

WaitingFiniteState::WaitingFiniteState(Character* character, FiniteStateMachine* machine, float duration)
    : TimerFiniteState(character, machine, duration) {}

void WaitingFiniteState::Enter(const std::any& data) {
    TimerFiniteState::Enter(data);
    if (Character* c = character()) c->Stop();
}
