#pragma once
// What a claimed card tells the bus: the kind of grant, its amount or buff, and the card it came from.
#include "engine/core/Core.h"
#include "framework/EventID.h"
#include "game/data/InteractData.h"

struct MessageInteractItem {
    InteractType interactType = InteractType::Cash;
    Handle<GameObject> source;
    int value = 0;
    EventID buffType = EventID::None;
    Vector3 position;
};
