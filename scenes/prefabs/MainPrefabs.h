#pragma once
// The home screen under the game scene's canvas: the level label, the stage row, the four stat upgrades,
// play, income, skins, the lucky wheel and the store button; and the weapon choice popup that play opens,
// whose confirm hands over to the mission panel. Both objects stay inactive until shown.
class Transform;
class UIInfo;
class UIMainScreen;

namespace prefabs {
inline constexpr const char* kRoleCell = "UI/RoleCell";

// The weapon choice is the screen's roleSelectPopup, built right after it so that it lies on top.
UIMainScreen* CreateMainScreen(Transform* canvas, UIInfo* missionPanel);
}  // namespace prefabs
