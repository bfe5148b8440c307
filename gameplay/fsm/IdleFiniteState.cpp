/*
 * Posts the idle event on entry and, for a monster, keeps firing a trigger with a random variant,
 * setting the next due time after each one.
 */
#include "gameplay/fsm/IdleFiniteState.h"

#include "framework/EventDispatcher.h"
#include "gameplay/fighters/Character.h"
#include "gameplay/fighters/MonsterController.h"

IdleFiniteState::IdleFiniteState(Character* character, FiniteStateMachine* machine)
    : CharacterFinitState(character, machine),
      FunParam(Animator::StringToHash("Fun")),
      RandomVictoryParam(AnimationConstant::randomVictoryParam),
      isMonster(dynamic_cast<MonsterController*>(character) != nullptr) {}

// The due time is absolute game time: at 20 s, a draw of 7 makes the next animation due at 27 s.
void IdleFiniteState::ScheduleNextAnim() { lastTimeChangeAnim = Time::time() + static_cast<float>(Random::Range(4, 10)); }

void IdleFiniteState::Enter(const std::any& data) {
    CharacterFinitState::Enter(data);
    if (Character* c = character()) EventDispatcherExtension::PostEvent(c, EventID::OnIdle, c);
    ScheduleNextAnim();
}

void IdleFiniteState::DoUpdate() {
    Character* c = character();
    if (!isMonster || !c || Time::time() < lastTimeChangeAnim) return;
    // The variant goes in before the trigger, so it is in place when the animation starts.
    c->SetAnimationFloat(RandomVictoryParam, static_cast<float>(Random::Range(0, 5)), true);
    c->ResetTriggerAnimation({FunParam});
    c->TriggerAnimation(FunParam);
    ScheduleNextAnim();
}

void IdleFiniteState::Exit() {
    CharacterFinitState::Exit();
    // A trigger not yet consumed must not fire in the next state.
    if (Character* c = character()) c->ResetTriggerAnimation({FunParam});
}
