#pragma once
// The enemy fighter. So far only its melee strike, which the chase state calls.
#include "gameplay/fighters/Character.h"

class MonsterController : public Character {
public:
    MonsterController() { team = eTeam::Team2; }

    // One strike at t for this monster's damageAdd; nothing when t is missing or dead.
    void DoMeleeAttack(Character* t);
};
