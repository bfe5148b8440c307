#pragma once
// An ally's line of fire: a level ray from its gun height towards an object, which must be the first thing
// the ray meets.
#include "engine/core/Core.h"

class HumanController;

class HumanBotAttackField : public MonoBehaviour {
public:
    Handle<HumanController> controller;
    Vector3 rayStartOffset;  // added to this object's position
    float gunAttackRange = 100;
    Vector3 targetPos;  // where the last successful check hit

    bool CheckToAttack(GameObject* target);
};
