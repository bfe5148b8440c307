#pragma once
// Frame rates from real (unscaled) frame times: the highest, lowest and average over the last frames, and
// the current rate counted over half-second marks.
#include <vector>

#include "engine/core/Core.h"

class FPSCounter : public MonoBehaviour {
public:
    // Rates above this are taken as this, so a very short frame cannot overflow the figure.
    static constexpr int kMaxFPS = 9999;

    int frameRange = 60;
    int AverageFPS = 0;
    int HighestFPS = 0;
    int LowestFPS = 0;
    int CurentFPS = 0;

    // The whole part of 1 / dt, clamped to 0..kMaxFPS; 0 for a frame without duration.
    static int RateOf(float unscaledDeltaTime);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    std::vector<int> fpsBuffer_;
    int fpsBufferIndex_ = 0;
    int accumulator_ = 0;
    float nextMark_ = 0;
};
