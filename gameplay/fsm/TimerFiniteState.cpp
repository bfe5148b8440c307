/*
 * Keeps the clock that timed states share: Enter rewinds it and DoUpdate advances it, so an
 * override must call both base methods.
 */
#include "gameplay/fsm/TimerFiniteState.h"

#include <algorithm>

#include "framework/EventDispatcher.h"
#include "gameplay/fighters/Character.h"
#include "gameplay/fsm/MessageFSMUpdate.h"

TimerFiniteState::TimerFiniteState(Character* character, FiniteStateMachine* machine, float totalTime)
    : CharacterFinitState(character, machine), totalTime_(totalTime) {}

float TimerFiniteState::process() const {
    float total = totalTime_ > 0 ? totalTime_ : 1.0f;
    return std::clamp(elapsedTime_ / total, 0.0f, 1.0f);
}

void TimerFiniteState::Enter(const std::any& data) {
    CharacterFinitState::Enter(data);
    isTimeOut = false;
    elapsedTime_ = 0;
}

void TimerFiniteState::HandleInput() { CharacterFinitState::HandleInput(); }

void TimerFiniteState::DoUpdate() {
    if (isTimeOut) return;
    // A state outliving its fighter neither counts nor finishes.
    Character* c = character();
    if (!c) return;
    // Tested before time is added: with a total of 0.5 s and frames of 0.2 s, three updates post
    // progress 0, 0.4 and 0.8, and the fourth finishes without a post.
    if (elapsedTime_ >= totalTime_) {
        // Set before the call, because the handler may enter this state again and Enter must have
        // the last word on the flag.
        isTimeOut = true;
        CallDone();
        return;
    }
    EventDispatcherExtension::PostEvent(c, EventID::OnFSMStateUpdate,
                                        MessageFSMUpdate(this, process(), elapsedTime_, totalTime_));
    elapsedTime_ += Time::deltaTime();
}

void TimerFiniteState::DoFixedUpdate() { CharacterFinitState::DoFixedUpdate(); }

void TimerFiniteState::Exit() { CharacterFinitState::Exit(); }
