/*
 * Prepares spawned fighters and strings their patrol states into a loop. Each state's OnDone
 * starts the next, and the finish state starts the first again. MakeFinish must run before
 * BuildTour, which appends c.finish as the last state.
 */
#include "gameplay/fighters/SpawnedFighter.h"

#include "gameplay/fsm/CharacterStandingFiniteState.h"
#include "gameplay/fsm/WaitingFiniteState.h"

namespace SpawnedFighter {

// The result points into data, so it must not outlive it.
const CharacterInitStats* TakeStats(Character& c, const std::any& data) {
    const CharacterInitStats* stats = std::any_cast<CharacterInitStats>(&data);
    if (stats) {
        c.damageAdd = stats->damageAdd;
        c.maxHealth = stats->maxHealth;
        c.regenHPperSecond = stats->regenHealth;
    } else {
        Log::Error("[" + c.GetName() + "] Init expects the spawn statistics; the fighter keeps its own");
    }
    c.SetHealth(c.maxHealth);
    return stats;
}

void MakeFinish(Character& c) {
    c.finish = std::make_shared<WaitingFiniteState>(&c, c.machine(), kFinishWait);
    Character* owner = &c;
    c.finish->OnDone = [owner] {
        if (!owner->allStates.empty()) owner->machine()->Initialize(owner->allStates.front());
    };
}

// States are appended, so allStates should be empty beforehand. Two points and a waitRate of 0
// give wait, walk, walk, finish.
void BuildTour(Character& c, float stopDistance, float waitRate, const std::function<void()>& afterStep) {
    FiniteStateMachine* m = c.machine();
    auto& states = c.allStates;
    states.push_back(std::make_shared<WaitingFiniteState>(&c, m, kStartWait));
    for (const Handle<Transform>& point : c.schedules) {
        if (!point) continue;
        states.push_back(std::make_shared<CharacterStandingFiniteState>(&c, m, point->position(), stopDistance));
        if (Random::value() < waitRate)
            states.push_back(std::make_shared<WaitingFiniteState>(&c, m, Random::Range(0.5f, 1.0f)));
    }
    states.push_back(c.finish);
    for (size_t i = 0; i + 1 < states.size(); ++i) {
        // Held weakly, so a callback does not keep the next state alive; if that state is gone, no
        // change happens but afterStep still runs.
        std::weak_ptr<FiniteState> next = states[i + 1];
        states[i]->OnDone = [m, next, afterStep] {
            if (auto n = next.lock()) m->ChangeState(n);
            if (afterStep) afterStep();
        };
    }
}

void SetAgentDriving(NavMeshAgent* agent, bool driving) {
    if (!agent) return;
    agent->SetUpdatePosition(driving);
    agent->updateRotation = driving;
}

void FaceFlat(Transform* tf, const Vector3& point) {
    Vector3 dir = point - tf->position();
    dir.y = 0;
    // Skips distances up to a millionth of a unit, where no direction can be normalised reliably.
    if (dir.sqrMagnitude() > 1e-12f) tf->SetForward(dir.normalized());
}

}  // namespace SpawnedFighter
