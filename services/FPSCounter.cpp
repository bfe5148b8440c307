#include "services/FPSCounter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

int FPSCounter::RateOf(float dt) {
    if (!(dt > 0)) return 0;
    // A frame stored as a float of 1/60 s reads a hair under 60; that is 60, not 59.
    const double rate = 1.0 / static_cast<double>(dt) + 1e-3;
    if (!std::isfinite(rate) || rate >= kMaxFPS) return kMaxFPS;
    return static_cast<int>(rate);
}

void FPSCounter::Awake() { nextMark_ = Time::realtimeSinceStartup() + 0.5f; }

void FPSCounter::LateUpdate() {
    const int range = std::max(frameRange, 1);
    if (static_cast<int>(fpsBuffer_.size()) != range) {
        fpsBuffer_.assign(static_cast<size_t>(range), 0);
        fpsBufferIndex_ = 0;
    }
    // A frame without duration has no rate; it is left out rather than divided by.
    const float dt = Time::unscaledDeltaTime();
    if (dt > 0) {
        fpsBuffer_[static_cast<size_t>(fpsBufferIndex_)] = RateOf(dt);
        if (++fpsBufferIndex_ >= range) fpsBufferIndex_ = 0;
    }
    int64_t sum = 0;
    int highest = fpsBuffer_[0], lowest = fpsBuffer_[0];
    for (int v : fpsBuffer_) {
        sum += v;
        highest = std::max(highest, v);
        lowest = std::min(lowest, v);
    }
    HighestFPS = highest;
    LowestFPS = lowest;
    AverageFPS = static_cast<int>(sum / range);

    ++accumulator_;
    if (Time::realtimeSinceStartup() > nextMark_) {
        CurentFPS = accumulator_ * 2;
        accumulator_ = 0;
        nextMark_ += 0.5f;
    }
}
