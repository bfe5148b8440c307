#pragma once
// A timed melee strike at one target: the fighter turns to it and strikes once per entry, when the state's
// progress reaches attackTiming. Lasts attackTiming + 0.5 s.
#include <functional>

#include "game/data/WeaponData.h"
#include "gameplay/fsm/TimerFiniteState.h"

class MeleeAttackFiniteState : public TimerFiniteState {
public:
    static constexpr float kExtraTime = 0.5f;

    MeleeAttackFiniteState(Character* character, Character* ta, FiniteStateMachine* machine, AttackData ad);

    // Called at the strike; does nothing until an owner sets it.
    std::function<void()> OnAttack;
    const int meleeAttackParam;
    Character* target() const { return target_.get(); }
    bool isAttacked = false;
    float attackTiming = 0;

    void Enter(const std::any& data) override;
    void DoUpdate() override;
    void Exit() override;

private:
    Handle<Character> target_;
};
