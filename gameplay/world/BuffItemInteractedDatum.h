#pragma once
// A buff item touched by a fighter.
#include "engine/core/Core.h"
#include "framework/EventID.h"

struct BuffItemInteractedDatum {
    Handle<GameObject> character;
    Handle<GameObject> item;
    EventID buffType = EventID::None;
};
