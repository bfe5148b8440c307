#pragma once
// The payload of the buff events: which buff, and how far it has run. Start and end messages carry only
// the kind.
#include "framework/EventID.h"

struct MessageBuff {
    EventID eventID = EventID::None;
    float process = 0;    // elapsed / totalTime, 0..1
    float elapsed = 0;    // seconds
    float totalTime = 0;  // seconds
};
