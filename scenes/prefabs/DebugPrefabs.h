#pragma once
// The testers' tools: the hidden button in the lower left corner, the debug strip on the left edge shown
// only in debug mode (its switch, the menu button and the frame-rate figures), the debug menu with the log,
// the cheats, the camera mode and the ad switches, the ad layer's own notice panel and the banner
// placeholder along the bottom edge.
class DebugMode;
class Transform;

namespace prefabs {
// The hidden button's place and size on the reference canvas.
inline constexpr float kHiddenDebugButtonX = -468, kHiddenDebugButtonY = -888, kHiddenDebugButtonSize = 144;
// Taps beyond this many on the hidden button switch debug mode on.
inline constexpr int kDebugModeTaps = 7;

DebugMode* CreateDebugTools(Transform* canvas);
}  // namespace prefabs
