#pragma once
// A gold pickup: its amount goes to the coins earned in the fight.
#include "engine/core/Core.h"

class InteractGold : public MonoBehaviour {
public:
    int amount = 0;
};
