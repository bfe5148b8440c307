/*
 * Solves the ray equation for the wanted z, and logs a warning with a fallback point when it has
 * no usable answer.
 */
#include "engine/input/Finger.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"

Vector3 ScreenDepth::Convert(Vector2 screen, const Camera* camera) const {
    if (!camera) camera = Camera::main();
    if (!camera) {
        Log::Warning("ScreenDepth: no camera to convert a screen point with");
        return Vector3(0, 0, distance);
    }
    Ray ray = camera->ScreenPointToRay(Vector3(screen.x, screen.y, 0));
    if (std::fabs(ray.direction.z) < 1e-6f) {
        Log::Warning("ScreenDepth: the camera looks along the conversion plane");
        return Vector3(ray.origin.x, ray.origin.y, distance);
    }
    // From z = -10 with direction z 0.5 to distance 0, t is 20.
    float t = (distance - ray.origin.z) / ray.direction.z;
    return ray.GetPoint(t);
}
