#pragma once
// A monster's sight trigger: a visible fighter of the player's side walking into it is chased.
#include "engine/core/Core.h"

class MonsterController;

class InteractMonsterRada : public MonoBehaviour {
public:
    Handle<MonsterController> monster;

protected:
    void OnTriggerEnter(Collider* other) override;
};
