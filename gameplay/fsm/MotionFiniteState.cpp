/*
 * Splits the movement by update: HandleInput stores the joystick reading, DoUpdate drives the
 * animation and footsteps from it, and DoFixedUpdate moves the fighter with the same values.
 */
#include "gameplay/fsm/MotionFiniteState.h"

#include <fmt/format.h>

#include "gameplay/fighters/Character.h"
#include "gameplay/fsm/FighterStateUtil.h"
#include "services/SoundManager.h"

namespace {
constexpr float kFootstepInterval = 0.4f;
}

MotionFiniteState::MotionFiniteState(Character* character, FiniteStateMachine* machine)
    : CharacterFinitState(character, machine) {}

void MotionFiniteState::Enter(const std::any& data) {
    CharacterFinitState::Enter(data);
    // Counting from entry keeps the first footstep at least 0.4 s away, so quick re-entries do not
    // stack sounds.
    lastStepTime = Time::time();
}

void MotionFiniteState::HandleInput() {
    JoystickReading r = FighterStateUtil::ReadJoystick();
    speed = r.speed;
    direction = r.direction;
}

void MotionFiniteState::DoUpdate() {
    Character* c = character();
    if (!c) return;
    c->SetAnimationFloat(AnimationConstant::speedParam, speed, false);
    // Standing still leaves lastStepTime alone, so after a pause longer than the interval the
    // first moving frame sounds at once.
    if (speed > 0 && Time::time() - lastStepTime >= kFootstepInterval) {
        SoundManager::Play(fmt::format("Footstep0{0}", Random::Range(1, 5)));
        lastStepTime = Time::time();
    }
}

void MotionFiniteState::DoFixedUpdate() {
    if (Character* c = character()) c->Move(direction, speed);
}

void MotionFiniteState::Exit() {
    CharacterFinitState::Exit();
    if (Character* c = character()) {
        c->Stop();
        c->SetAnimationFloat(AnimationConstant::speedParam, 0.0f, true);
    }
}
