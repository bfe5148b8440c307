#pragma once
// One timed attack animation: each entry plays the next of six attack variants and calls the trigger
// callback once, when the state's progress reaches triggerAt. SuperAttackFiniteState plays a super kick or
// punch instead.
#include <functional>

#include "gameplay/fsm/TimerFiniteState.h"

class AttackSingleFiniteState : public TimerFiniteState {
public:
    static constexpr int kVariants = 6;

    AttackSingleFiniteState(Character* character, FiniteStateMachine* machine, float duration,
                            float triggerProgress);

    int AttackParam;
    bool isTrigger = false;
    float triggerAt = 0;  // fraction of the duration
    std::function<void()> OnAttackTrigger;
    // Entries of every attack state so far; picks the variant.
    static inline int attackCount = 0;

    void Enter(const std::any& data) override;
    void DoUpdate() override;
    void Exit() override;
};

class SuperAttackFiniteState : public AttackSingleFiniteState {
public:
    // Picks a super kick or a super punch, evens.
    SuperAttackFiniteState(Character* character, FiniteStateMachine* machine, float duration, float triggerProgress);
};
