#pragma once
// The three-card popup of the fight: three card slots side by side, each with its one claim button, and a
// close button under them.
class PopupSkillSelect;
class Transform;

namespace prefabs {
PopupSkillSelect* CreateCardPopup(Transform* canvas);
}  // namespace prefabs
