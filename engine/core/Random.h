#pragma once
// The one seedable generator of the game.
#include <cstdint>

#include "engine/math/Math.h"

class Random {
public:
    static void InitState(uint32_t seed);
    static uint32_t seed();
    // Whole numbers in [min, max); max itself only when min == max.
    static int Range(int min, int max);
    // Inclusive of both ends.
    static float Range(float min, float max);
    // In [0, 1].
    static float value();
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Quaternion rotation();
    static uint32_t NextUInt();
};
