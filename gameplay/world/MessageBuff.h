#pragma once
// The payload of the buff events: which buff, and how far it has run.
#include "framework/EventID.h"

struct MessageBuff {
    EventID eventID = EventID::None;
    float process = 0;  // 0..1
    float elapsed = 0;  // seconds
    float total = 0;    // seconds
};
