#pragma once
// A chest on the map; its value (damage) sizes the cash cards it offers.
#include "engine/core/Core.h"

class InteractChest : public MonoBehaviour {
public:
    int damage = 0;
};
