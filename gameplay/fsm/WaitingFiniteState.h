#pragma once
// A pause in a patrol tour: the fighter stops and waits out its time.
#include "gameplay/fsm/TimerFiniteState.h"

class WaitingFiniteState : public TimerFiniteState {
public:
    WaitingFiniteState(Character* character, FiniteStateMachine* machine, float duration);

    void Enter(const std::any& data) override;
};
