#pragma once
// The game camera rig: it follows the player's camera-follow point from behind and above, and holds the
// main camera, which looks down at that point.
#include "engine/math/Math.h"

class GameObject;
class Transform;

namespace prefabs {
// From the followed point to the camera: behind and above it, so that the camera looks down at about 56
// degrees, and far enough that a portrait screen shows a room around the player.
constexpr Vector3 kCameraOffset{0, 11, -7.5f};
constexpr float kCameraFieldOfView = 60;
// The menus look at the character from nearer and lower; the end of a fight lower still, close up.
constexpr Vector3 kCameraMainOffset{0, 5.5f, -6.5f};
constexpr Vector3 kCameraEndOffset{0, 3.5f, -4.5f};

// The rig with its CameraController, CameraInGame and the framing states its triggers lead to (following `follow`, framing the object tagged as the
// player), and under it the camera tagged "MainCamera". Placed at once where it follows, so the first
// frame already shows the fight. `follow` may be null (the rig then waits at the offset from the origin).
GameObject* CreateCameraRig(Transform* follow, Transform* parent = nullptr);
}  // namespace prefabs
