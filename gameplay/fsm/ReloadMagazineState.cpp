/*
 * Keeps the reloading flag on from Enter to Exit, while the joystick reading stored by HandleInput
 * feeds the physics steps.
 */
#include "gameplay/fsm/ReloadMagazineState.h"

#include "gameplay/fighters/Character.h"
#include "gameplay/fsm/FighterStateUtil.h"

ReloadMagazineState::ReloadMagazineState(Character* character, FiniteStateMachine* machine, float duration)
    : TimerFiniteState(character, machine, duration) {}

void ReloadMagazineState::Enter(const std::any& data) {
    TimerFiniteState::Enter(data);
    if (Character* c = character()) c->SetAnimationBool(AnimationConstant::reloadingParam, true);
}

void ReloadMagazineState::HandleInput() {
    TimerFiniteState::HandleInput();
    JoystickReading r = FighterStateUtil::ReadJoystick();
    speed = r.speed;
    direction = r.direction;
}

void ReloadMagazineState::DoFixedUpdate() {
    TimerFiniteState::DoFixedUpdate();
    Character* c = character();
    // The permission is asked at each step, so a change during the reload takes effect at once.
    if (c && c->MoveWhileAttacking()) c->Move(direction, speed);
}

void ReloadMagazineState::Exit() {
    TimerFiniteState::Exit();
    // Cleared here and not at the timeout, so an interrupted reload also ends its animation.
    if (Character* c = character()) c->SetAnimationBool(AnimationConstant::reloadingParam, false);
}
