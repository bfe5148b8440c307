#pragma once
// The player's attack: the weapon's cycle repeats for as long as the state is current, firing at the
// trigger point of each cycle. It never finishes on its own. Entry data: a MessageAttack restarts the cycle
// from that record; without one the cycle resumes where it was.
#include "engine/math/Math.h"
#include "gameplay/fsm/AttackCycle.h"
#include "gameplay/fsm/CharacterFinitState.h"

class AttackLoopFiniteState : public CharacterFinitState, public AttackCycle {
public:
    AttackLoopFiniteState(Character* character, FiniteStateMachine* machine);

    float speed = 0;
    Vector3 direction;

    void Enter(const std::any& data) override;
    void HandleInput() override;
    void DoUpdate() override;
    void DoFixedUpdate() override;
    void Exit() override;
};
