/*
 * Declares a timed state that adds only an animation trigger on entry.
 */
#pragma once
// A timed defeat animation.
#include "gameplay/fsm/TimerFiniteState.h"

class DefeatFiniteState : public TimerFiniteState {
public:
    DefeatFiniteState(Character* character, FiniteStateMachine* machine, float duration);

    const int DefeatParam;

    void Enter(const std::any& data) override;
};
