/*
 * Plays one animation for a set time and can be cut short by the joystick. Enter takes the
 * duration and trigger from its entry data or keeps those it has, HandleInput ends the state
 * early, and Exit clears the trigger. An early end and a time-out share the isTimeOut flag and the
 * same done callback.
 */
#include "gameplay/fsm/DefaultFiniteState.h"

#include "gameplay/fighters/Character.h"
#include "gameplay/fsm/FighterStateUtil.h"
#include "gameplay/world/InputManager.h"

DefaultFiniteState::DefaultFiniteState(Character* character, FiniteStateMachine* machine, float duration)
    : TimerFiniteState(character, machine, duration) {}

DefaultFiniteState::DefaultFiniteState(Character* character, FiniteStateMachine* machine, float duration,
                                       int animHash, bool cancel)
    : TimerFiniteState(character, machine, duration), currentAnimParam(animHash), cancelByInput(cancel) {}

void DefaultFiniteState::Enter(const std::any& data) {
    TimerFiniteState::Enter(data);
    if (const EntryData* d = std::any_cast<EntryData>(&data)) {
        // Applied before the trigger is read below, so a pair (2.0, id) plays id for 2 s on this
        // very entry.
        SetTotalTime(d->first);
        currentAnimParam = d->second;
    } else if (data.has_value()) {
        Log::Warning("DefaultFiniteState: entry data is not a (duration, trigger) pair; ignored");
    }
    Character* c = character();
    if (c && currentAnimParam != 0) {
        c->ResetTriggerAnimation({currentAnimParam});
        c->TriggerAnimation(currentAnimParam);
    }
}

void DefaultFiniteState::HandleInput() {
    TimerFiniteState::HandleInput();
    // Once per entry, like the time-out itself.
    if (!cancelByInput || isTimeOut || !character()) return;
    // The dead zone is the one ReadJoystick uses: a speed of 0.04 is ignored, while 0.05 cancels.
    if (InputManager::Speed() >= FighterStateUtil::kJoystickDeadZone) {
        // Marked before the callback, so input handled again afterwards does not hand over twice.
        isTimeOut = true;
        CallDone();
    }
}

void DefaultFiniteState::Exit() {
    TimerFiniteState::Exit();
    if (currentAnimParam == 0) return;
    // Needs the id, so it must come before the id is zeroed.
    if (Character* c = character()) c->ResetTriggerAnimation({currentAnimParam});
    currentAnimParam = 0;
}
