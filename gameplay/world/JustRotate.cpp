/*
 * Lowers z by speed degrees per second, holding x and y at zero.
 */
#include "gameplay/world/JustRotate.h"

void JustRotate::LateUpdate() {
    float z = transform()->eulerAngles().z;
    transform()->SetEulerAngles(Vector3(0, 0, z - speed * Time::deltaTime()));
}
