#pragma once
// The purchase popup: the store's products as purchase buttons, coins for an ad, restore and back.
class PopupInApp;
class Transform;

namespace prefabs {
PopupInApp* CreateInAppPopup(Transform* canvas);
}  // namespace prefabs
