#pragma once
// The monsters, one template per kind, registered with the resources.
#include <string>

#include "gameplay/fighters/MonsterController.h"

namespace prefabs {
// "Prefabs/Monster_<kind>".
std::string MonsterPath(eMonsterType type);
// Every kind's template. Safe to call again after an engine reset.
void RegisterMonsters();
}  // namespace prefabs
