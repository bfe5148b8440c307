/*
 * Runs the repeating clock behind attacks. ResetCycle turns a weapon record into a usable cycle
 * length, and StepCycle, called from the deriving state's update, compares the clock with that
 * length and calls the callbacks. ResetCycle has to come first, since totalAnimTime starts at 0.
 */
#include "gameplay/fsm/AttackCycle.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Core.h"

void AttackCycle::ResetCycle(const MessageAttack& message, const char* who) {
    isTrigger = false;
    elapsedTime = 0;
    fireSpeed = message.fireSpeed;
    // Written as a negation so that NaN, which fails every comparison, is caught together with
    // zero and negative speeds.
    if (!(fireSpeed > 0) || !std::isfinite(fireSpeed)) {
        Log::Warning(fmt::format("{}: fire speed {} is not positive; using 1", who, message.fireSpeed));
        fireSpeed = 1;
    }
    totalAnimTime = message.totalAnimTime / fireSpeed;
    if (!(totalAnimTime >= kMinCycle) || !std::isfinite(totalAnimTime)) {
        Log::Warning(fmt::format("{}: attack cycle of {} s is too short; using {} s", who, totalAnimTime, kMinCycle));
        totalAnimTime = kMinCycle;
    }
    triggerAt = message.triggerAt;
}

void AttackCycle::StepCycle() {
    if (elapsedTime >= totalAnimTime) {
        isTrigger = false;
        elapsedTime = 0;
        // Copies, so a callback may replace the callbacks or end the state.
        if (Callback done = OnAnimComplete) done();
    }
    if (triggerAt > 0 && !isTrigger && elapsedTime >= triggerAt * totalAnimTime) {
        isTrigger = true;
        if (Callback trigger = OnAnimTrigger) trigger();
    }
    // Time is added after the checks, so the first step after a reset still sees 0.
    elapsedTime += Time::deltaTime();
}
