/*
 * Serves every clock reading from one shared state, switching time() and deltaTime() to the fixed
 * clock during a fixed step.
 */
#include "engine/core/Time.h"

Time::State& Time::S() {
    static State s;
    return s;
}

// A fixed step keeps its full length at any positive time scale; a scale of 0 gives 0.
float Time::deltaTime() { return S().inFixed ? S().fixedDeltaTime * (S().timeScale > 0 ? 1.0f : 0.0f) : S().deltaTime; }
float Time::time() { return S().inFixed ? S().fixedTime : S().time; }
float Time::unscaledDeltaTime() { return S().unscaledDeltaTime; }
float Time::unscaledTime() { return S().unscaledTime; }
float Time::fixedDeltaTime() { return S().fixedDeltaTime; }
void Time::setFixedDeltaTime(float v) {
    // Zero and negative steps are ignored, keeping the previous value.
    if (v > 0) S().fixedDeltaTime = v;
}
float Time::fixedTime() { return S().fixedTime; }
float Time::maximumDeltaTime() { return S().maximumDeltaTime; }
void Time::setMaximumDeltaTime(float v) {
    if (v > 0) S().maximumDeltaTime = v;
}
float Time::timeScale() { return S().timeScale; }
void Time::setTimeScale(float v) { S().timeScale = v < 0 ? 0 : v; }
int64_t Time::frameCount() { return S().frameCount; }
float Time::realtimeSinceStartup() { return static_cast<float>(S().realtime); }
bool Time::inFixedTimeStep() { return S().inFixed; }
