#pragma once
// The enemy fighter (team 2). So far: what bullets and the chase need of it, its hit rule while it takes
// part in the fight, its melee strike and its death that takes its colliders out of the fight.
#include "engine/physics/Collider.h"
#include "gameplay/fighters/Character.h"

class MonsterController : public Character {
public:
    MonsterController() { team = eTeam::Team2; }

    // Body and hit box: off while the monster is inactive or dead.
    Handle<BoxCollider> col;
    Handle<BoxCollider> colHitBox;

    // Ignored while the monster does not take part in the fight; otherwise the fighter's hit rule, then
    // regeneration restarts.
    void OnHitHandle(const std::any& obj) override;
    void Dead() override;

    // One strike at t for this monster's damageAdd; nothing when t is missing or dead.
    void DoMeleeAttack(Character* t);
};
