#pragma once
// A timed state that plays one animation trigger, optionally ended early by joystick input (the player's
// power-up). Entry data may be a pair (duration in seconds, trigger id) replacing both.
#include <utility>

#include "gameplay/fsm/TimerFiniteState.h"

class DefaultFiniteState : public TimerFiniteState {
public:
    using EntryData = std::pair<float, int>;

    DefaultFiniteState(Character* character, FiniteStateMachine* machine, float duration);
    DefaultFiniteState(Character* character, FiniteStateMachine* machine, float duration, int animHash,
                       bool cancelByInput);

    // The trigger played on entry; 0 for none. Cleared on exit, so a later entry without data plays none.
    int currentAnimParam = 0;
    bool cancelByInput = false;

    void Enter(const std::any& data) override;
    void HandleInput() override;
    void Exit() override;
};
