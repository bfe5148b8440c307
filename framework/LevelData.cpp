/*
 * Works out how much progress the current level needs and, once the stored progress covers it,
 * advances one level and carries the surplus over.
 */
#include "framework/LevelData.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
int ClampToInt(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
}  // namespace

int LevelData::level() const { return std::min(_level, levelMax); }

int LevelData::processComplete() const {
    // The product is whole; the scaling is in single precision, floored before the addition.
    long long steps = static_cast<long long>(processStep) * static_cast<long long>(level());
    float scaled = processScale * static_cast<float>(steps);
    return ClampToInt(static_cast<double>(processBase) + std::floor(static_cast<double>(scaled)));
}

float LevelData::currentProcessPercent() const {
    int complete = processComplete();
    if (complete <= 0) return 1.0f;
    return process() / static_cast<float>(complete);
}

void LevelData::LevelUp() {
    if (!isLevelUp()) return;
    // Subtracted before the level changes, because processComplete depends on it. With base 1000,
    // step 100, scale 2 and level 1 the need is 1200, so 1500 leaves 300 at level 2.
    _process -= static_cast<float>(processComplete());
    _level = level() + (level() < INT_MAX ? 1 : 0);
}
