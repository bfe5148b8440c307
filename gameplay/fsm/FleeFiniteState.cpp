/*
 * Makes a fighter run from the scene object given on entry. At intervals of coolDownFlee it picks
 * a point on the far side from the threat, snaps it to the navigation mesh and walks there. The
 * threat is forgotten when no real distance can be gained.
 */
#include "gameplay/fsm/FleeFiniteState.h"

#include "engine/navigation/NavMesh.h"
#include "gameplay/fighters/Character.h"
#include "gameplay/fsm/FighterStateUtil.h"

FleeFiniteState::FleeFiniteState(Character* character, FiniteStateMachine* machine, float duration)
    : TimerFiniteState(character, machine, duration), tf(character ? character->transform() : nullptr) {}

void FleeFiniteState::Enter(const std::any& data) {
    TimerFiniteState::Enter(data);
    target_ = nullptr;
    // The cast needs the exact stored type: the caller must pass a plain GameObject*, not a
    // pointer to const.
    if (GameObject* const* g = std::any_cast<GameObject*>(&data))
        target_ = *g;
    else if (data.has_value())
        Log::Warning("FleeFiniteState: entry data is not a scene object; nothing to flee from");
    // Zero lets the first update choose a point at once.
    interval = 0;
    if (Character* c = character()) newPos = c->transform()->position();
}

void FleeFiniteState::DoUpdate() {
    TimerFiniteState::DoUpdate();
    Character* c = character();
    GameObject* threat = target();
    if (!c || !threat) return;
    if (interval > 0) {
        interval -= Time::deltaTime();
        return;
    }
    interval = coolDownFlee;
    angle = 5.0f * static_cast<float>(Random::Range(-6, 7));

    Vector3 here = c->transform()->position();
    Vector3 away = FighterStateUtil::Flat(threat->transform()->position(), here);
    // The step is as long as the present distance: with the threat at x = 0, the fighter at x = 4
    // and angle 0, the goal is x = 8.
    Vector3 flight = here + Quaternion::AngleAxis(angle, Vector3::up()) * away;
    NavMeshHit hit;
    // If no mesh point is found, the unsnapped goal is kept.
    if (NavMesh::SamplePosition(flight, hit, kSnapDistance, NavMesh::AllAreas)) flight = hit.position;
    newPos = flight;

    if (Vector3::Distance(newPos, here) < kArrivedDistance) {
        // With no target, later updates return early, until an entry supplies a new one.
        target_ = nullptr;
        c->Stop();
    } else {
        FighterStateUtil::Face(c->transform(), FighterStateUtil::Flat(here, newPos));
        c->GoToPoint(newPos);
    }
}
