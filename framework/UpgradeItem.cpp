/*
 * Derives an upgrade's price from its current level, and the value gained per level from its
 * range.
 */
#include "framework/UpgradeItem.h"

#include <algorithm>
#include <climits>
#include <cmath>

int UpgradeItem::price() {
    // Multiplied in 64 bits, so a large level does not overflow int.
    float steps = static_cast<float>(static_cast<long long>(currentLevel()) * priceStep);
    float value = std::floor(static_cast<float>(priceBase) + priceScale * steps);
    // NaN is caught first because clamping would let it through to an undefined cast. The limits
    // are compared as double, since float cannot hold INT_MAX exactly.
    _price = std::isnan(value) ? 0
                               : static_cast<int>(std::clamp(static_cast<double>(value), static_cast<double>(INT_MIN),
                                                             static_cast<double>(INT_MAX)));
    return _price;
}

float UpgradeItem::valueStep() const {
    // Guards the division. With base 10, maximum 60 and 5 levels the step is 10.
    if (maxLevel <= 0) return 0;
    return (valueMax - valueBase) / static_cast<float>(maxLevel);
}
