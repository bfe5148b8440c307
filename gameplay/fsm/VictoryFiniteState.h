#pragma once
// The player's celebration after a won level: one of the victory animations, for as long as it lasts.
#include "gameplay/fsm/TimerFiniteState.h"

class VictoryFiniteState : public TimerFiniteState {
public:
    VictoryFiniteState(Character* character, FiniteStateMachine* machine, float duration);

    void Enter(const std::any& data) override;
    void Exit() override;
};
