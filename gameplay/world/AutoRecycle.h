#pragma once
// Returns its pooled object to the pool a while after each time it is shown (bullets, effects).
#include "engine/core/Core.h"

class AutoRecycle : public MonoBehaviour {
public:
    // Seconds of game time; 0 or less returns the object one frame after it is shown.
    float ScheduledOffTime = 5;
    bool recycleInInitState = false;

protected:
    void OnEnable() override;

private:
    Routine _ScheduledOff();
    Coroutine routine_;
};
