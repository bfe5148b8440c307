#pragma once
// An ally's sight trigger: a monster walking into it may be shot at.
#include "engine/core/Core.h"

class HumanController;

class InteractHumanRada : public MonoBehaviour {
public:
    Handle<HumanController> humanBot;

protected:
    void OnTriggerEnter(Collider* other) override;
};
