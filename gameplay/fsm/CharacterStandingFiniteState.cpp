#include "gameplay/fsm/CharacterStandingFiniteState.h"

#include <algorithm>

#include "gameplay/fighters/Character.h"
#include "gameplay/fsm/FighterStateUtil.h"

CharacterStandingFiniteState::CharacterStandingFiniteState(Character* character, FiniteStateMachine* machine,
                                                           Vector3 dest, float stopDis)
    : CharacterFinitState(character, machine),
      destination(dest),
      stoppingDistance(std::max(stopDis, kMinStoppingDistance)) {}

void CharacterStandingFiniteState::Enter(const std::any& data) {
    CharacterFinitState::Enter(data);
    isReachedDestination = false;
    if (Character* c = character()) c->GoToPoint(destination);
}

void CharacterStandingFiniteState::DoUpdate() {
    Character* c = character();
    if (!c) return;
    if (!isReachedDestination &&
        FighterStateUtil::Flat(c->transform()->position(), destination).magnitude() <= stoppingDistance) {
        // Marked before the hand-over, so an owner that re-enters this same state gets a fresh walk.
        isReachedDestination = true;
        CallDone();
    }
    // The hand-over may have destroyed or killed the fighter; it is still there until the frame ends.
    if ((c = character())) c->GoToPoint(destination);
}
