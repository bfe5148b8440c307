/*
 * Blends the facing by the timer's progress, so a small and a large turn both take the whole time
 * of the state.
 */
#include "gameplay/fsm/LookAtFiniteState.h"

#include "gameplay/fighters/Character.h"
#include "gameplay/fsm/FighterStateUtil.h"

LookAtFiniteState::LookAtFiniteState(Character* character, FiniteStateMachine* machine, float duration)
    : TimerFiniteState(character, machine, duration) {}

void LookAtFiniteState::Enter(const std::any& data) {
    TimerFiniteState::Enter(data);
    Character* c = character();
    if (!c) return;
    // Both ends start as the current facing, so without a usable position the blend is constant.
    begin = c->transform()->forward();
    forward = begin;
    if (const Vector3* p = std::any_cast<Vector3>(&data)) {
        Vector3 flat = FighterStateUtil::Flat(c->transform()->position(), *p);
        // A position with no flat distance from the fighter gives no direction to normalize.
        if (flat.sqrMagnitude() > 1e-12f) forward = flat.normalized();
    } else {
        Log::Warning("LookAtFiniteState: entry data is not a position; the fighter keeps its facing");
    }
}

void LookAtFiniteState::DoUpdate() {
    Character* c = character();
    if (!c) return;
    // Through a zero direction (a half turn at its midpoint) the facing holds for that frame.
    FighterStateUtil::Face(c->transform(), begin + (forward - begin) * process());
    // The timer runs last: with a positive total, the finishing update first faces exactly
    // forward, then calls OnDone.
    TimerFiniteState::DoUpdate();
}
