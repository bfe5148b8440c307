#pragma once
// A state bound to one fighter: its entry and exit are announced on the event bus with the fighter as
// sender. Once the fighter is destroyed the state does nothing more.
#include "gameplay/fsm/FiniteState.h"

class Character;

class CharacterFinitState : public FiniteState {
public:
    CharacterFinitState(Character* character, FiniteStateMachine* machine);
    CharacterFinitState(Character* character, FiniteStateMachine* machine, DoneCallback onDone);

    Character* character() const { return character_.get(); }

    void Enter(const std::any& data) override;
    void Exit() override;

private:
    Handle<Character> character_;
};
