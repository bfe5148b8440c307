#pragma once
// The tracking-authorisation step of start-up. This platform asks the player nothing: the step ends
// after one frame.
#include "engine/core/Routine.h"

class ATTHelper {
public:
    static Routine DOCheckATT();
};
