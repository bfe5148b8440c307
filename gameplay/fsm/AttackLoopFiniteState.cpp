/*
 * Drives the player's repeating attack by joining the shared attack cycle to a fighter state.
 * HandleInput stores the joystick reading, DoFixedUpdate moves the fighter with it if the fighter
 * may move while attacking, and DoUpdate advances the cycle that calls the callbacks.
 */
#include "gameplay/fsm/AttackLoopFiniteState.h"

#include "gameplay/fighters/Character.h"
#include "gameplay/fsm/FighterStateUtil.h"

AttackLoopFiniteState::AttackLoopFiniteState(Character* character, FiniteStateMachine* machine)
    : CharacterFinitState(character, machine) {}

void AttackLoopFiniteState::Enter(const std::any& data) {
    CharacterFinitState::Enter(data);
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. Empty data
    // takes neither branch, so the cycle keeps its clock.
    if (const MessageAttack* m = std::any_cast<MessageAttack>(&data))
        ResetCycle(*m, "AttackLoopFiniteState");
    else if (data.has_value())
        Log::Warning("AttackLoopFiniteState: entry data is not an attack record; the cycle resumes");
}

void AttackLoopFiniteState::HandleInput() {
    JoystickReading r = FighterStateUtil::ReadJoystick();
    speed = r.speed;
    direction = r.direction;
}

void AttackLoopFiniteState::DoUpdate() {
    if (!character()) return;
    StepCycle();
}

void AttackLoopFiniteState::DoFixedUpdate() {
    Character* c = character();
    if (c && c->MoveWhileAttacking()) c->Move(direction, speed);
}

void AttackLoopFiniteState::Exit() { CharacterFinitState::Exit(); }
