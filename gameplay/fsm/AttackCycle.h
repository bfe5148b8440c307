#pragma once
// The repeating attack cycle shared by the player's attack and the bots' burst: one cycle of totalAnimTime
// seconds with one trigger at a fraction triggerAt of it, then a completion, again and again.
#include <functional>

#include "game/data/WeaponData.h"

class AttackCycle {
public:
    using Callback = std::function<void()>;

    float totalAnimTime = 0;  // seconds of one cycle at the current fire speed
    float triggerAt = 0;      // fraction of the cycle; 0 or less never triggers
    float elapsedTime = 0;
    bool isTrigger = false;  // triggered in this cycle
    float fireSpeed = 1;
    Callback OnAnimTrigger;
    Callback OnAnimComplete;

    // The shortest cycle a weapon record can ask for: a shorter one would fire every frame.
    static constexpr float kMinCycle = 0.05f;

protected:
    // Restarts the cycle from the record. A fire speed of 0 or less is taken as 1 and a cycle is never
    // shorter than kMinCycle; both are logged, as they come from weapon data.
    void ResetCycle(const MessageAttack& message, const char* who);
    // One frame: completion when the cycle is over, the trigger when its point is reached, then the frame's
    // scaled time.
    void StepCycle();
};
