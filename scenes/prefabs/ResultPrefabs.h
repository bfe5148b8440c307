#pragma once
// The result screen under the game scene's canvas: the revive offer, the win panel with its claim and the
// multiplier track, the lose panel, and the next and try-again buttons. Returned with its object inactive
// until the scene switches its screens on.
class Transform;
class UIGameOver;

namespace prefabs {
UIGameOver* CreateResultScreen(Transform* canvas);
}  // namespace prefabs
