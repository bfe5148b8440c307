#pragma once
// Small readings shared by the fighter states: the joystick as the states see it and flat directions.
#include "engine/math/Math.h"

class Transform;

struct JoystickReading {
    float speed = 0;
    Vector3 direction;
};

namespace FighterStateUtil {

// Below this joystick speed a fighter state reads no input at all.
inline constexpr float kJoystickDeadZone = 0.05f;

// The joystick's strength and normalised direction; zero for both inside the dead zone.
JoystickReading ReadJoystick();

// The difference to - from with its vertical part removed.
inline Vector3 Flat(const Vector3& from, const Vector3& to) { return {to.x - from.x, 0.0f, to.z - from.z}; }

// Turns the transform to face along the flat direction; a direction too short to have one changes nothing.
void Face(Transform* tf, const Vector3& direction);

}  // namespace FighterStateUtil
