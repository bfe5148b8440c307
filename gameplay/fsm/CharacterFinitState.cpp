/*
 * Binds a state to a fighter and announces its entry and exit as events sent by that fighter.
 * Derived states call these Enter and Exit versions from their own, which keeps the announcements
 * going.
 */
#include "gameplay/fsm/CharacterFinitState.h"

#include "framework/EventDispatcher.h"
#include "gameplay/fighters/Character.h"

CharacterFinitState::CharacterFinitState(Character* character, FiniteStateMachine* machine)
    : FiniteState(Alive(character) ? character->gameObject() : nullptr, machine), character_(character) {}

CharacterFinitState::CharacterFinitState(Character* character, FiniteStateMachine* machine, DoneCallback onDone)
    : FiniteState(Alive(character) ? character->gameObject() : nullptr, machine, std::move(onDone)),
      character_(character) {}

void CharacterFinitState::Enter(const std::any& data) {
    FiniteState::Enter(data);
    if (Character* c = character())
        EventDispatcherExtension::PostEvent(c, EventID::OnFSMStateEnter, static_cast<FiniteState*>(this));
}

void CharacterFinitState::Exit() {
    FiniteState::Exit();
    if (Character* c = character())
        EventDispatcherExtension::PostEvent(c, EventID::OnFSMStateExit, static_cast<FiniteState*>(this));
}
