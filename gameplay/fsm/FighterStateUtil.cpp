/*
 * Gives the fighter states a joystick reading without drift and a way to turn a transform about
 * the vertical only.
 */
#include "gameplay/fsm/FighterStateUtil.h"

#include "engine/core/Core.h"
#include "gameplay/world/InputManager.h"

namespace FighterStateUtil {

JoystickReading ReadJoystick() {
    float speed = InputManager::Speed();
    if (speed < kJoystickDeadZone) return {};
    return {speed, InputManager::Director().normalized()};
}

void Face(Transform* tf, const Vector3& direction) {
    Vector3 flat(direction.x, 0.0f, direction.z);
    // A purely vertical direction such as (0, 3, 0) flattens to zero and cannot be normalised.
    if (!tf || flat.sqrMagnitude() <= 1e-12f) return;
    tf->SetForward(flat.normalized());
}

}  // namespace FighterStateUtil
