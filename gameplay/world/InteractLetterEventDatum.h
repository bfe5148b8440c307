#pragma once
// A letter block touched by a fighter.
#include <string>

#include "engine/core/Core.h"

struct InteractLetterEventDatum {
    Handle<GameObject> target;  // who touched it
    Handle<GameObject> block;
    std::string mat;
};
