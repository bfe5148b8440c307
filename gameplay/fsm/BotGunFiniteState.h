#pragma once
// A bot's burst at one target: for attackTiming + 0.5 s the bot faces the target and runs the weapon's
// attack cycle, whose trigger the bot binds to a shot. Entry data: the weapon's MessageAttack.
#include "game/data/WeaponData.h"
#include "gameplay/fsm/AttackCycle.h"
#include "gameplay/fsm/TimerFiniteState.h"

class BotGunFiniteState : public TimerFiniteState, public AttackCycle {
public:
    static constexpr float kExtraTime = 0.5f;

    BotGunFiniteState(Character* character, Character* ta, FiniteStateMachine* machine, AttackData ad);

    // Empty once the target is destroyed; the bot then keeps its facing.
    Character* target() const { return target_.get(); }
    bool isAttacked = false;
    float attackTiming = 0;

    void Enter(const std::any& data) override;
    void DoUpdate() override;
    void Cancel() override;

private:
    void TurnToTarget();
    Handle<Character> target_;
};
