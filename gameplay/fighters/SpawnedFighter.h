#pragma once
// What the spawned fighters (monsters and allies) share: their preparation from the spawn statistics, their
// patrol tour, and the switch of the agent that walks them.
#include <any>
#include <functional>

#include "engine/navigation/NavMeshAgent.h"
#include "gameplay/fighters/Character.h"

namespace SpawnedFighter {
constexpr float kStartWait = 3.0f;
constexpr float kFinishWait = 1.0f;

// Takes maximum health, damage and regeneration from the spawn statistics and fills the health; without
// them (logged) the fighter keeps its own. The statistics, or none.
const CharacterInitStats* TakeStats(Character& c, const std::any& data);
// The tour's last state: a short wait after which the tour starts again from its first state.
void MakeFinish(Character& c);
// The fighter's tour over its shuffled schedule: a wait, then each point walked to (stopping within
// stopDistance), each followed by a short wait with the chance waitRate, then the finish. Every state but
// the finish hands over to the next and then calls afterStep, if given.
void BuildTour(Character& c, float stopDistance, float waitRate, const std::function<void()>& afterStep);
// The agent moves and turns the fighter's transform, or only simulates.
void SetAgentDriving(NavMeshAgent* agent, bool driving);
// Turns the fighter flat towards a point; nothing when it stands on it.
void FaceFlat(Transform* tf, const Vector3& point);
}  // namespace SpawnedFighter
