#pragma once
// A constant spin about the z axis (loading and highlight icons).
#include "engine/core/Core.h"

class JustRotate : public MonoBehaviour {
public:
    // Degrees per second, clockwise.
    float speed = 35;

protected:
    void LateUpdate() override;
};
