#pragma once
// The buff manager of the game scene with its timer entries, and the buff buttons' widgets.
#include "framework/EventID.h"

class GameObject;
class Transform;

namespace prefabs {
// Seconds each timed buff lasts.
constexpr float kBuffSeconds = 10.0f;

// The manager with one entry for each buff the pickups, buttons and cards start.
GameObject* CreateBuffManager(Transform* parent = nullptr);
// A buff button under a canvas object: the button with its icon, the draining bar and the suggestion mark.
GameObject* CreateBuffButton(Transform* parent, EventID kind, const char* icon);
}  // namespace prefabs
