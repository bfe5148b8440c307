#pragma once
// One finger on the screen as gesture code sees it, and the conversion of its screen points into world
// points at a chosen depth.
#include "engine/math/Math.h"

class Camera;

struct Finger {
    int index = 0;
    // Pixels, origin bottom-left.
    Vector2 startScreenPosition;
    Vector2 screenPosition;
    // Went down over an interface object.
    bool isOverGui = false;
};

// Screen point to world point: the ray from the camera through the point, cut by the world plane
// z = distance.
struct ScreenDepth {
    float distance = 0;

    // The main camera's when camera is null. Without any camera, or for a ray along the plane, the result
    // is logged and falls back to (0, 0, distance) or the ray's origin on the plane.
    Vector3 Convert(Vector2 screen, const Camera* camera = nullptr) const;
};
