#pragma once
// The purchase popup: the store's products as purchase buttons, coins for an ad, restore and back.
class Button;
class PopupInApp;
class Transform;

namespace prefabs {
// The opener (the main screen's store button), when given, shows the popup.
PopupInApp* CreateInAppPopup(Transform* canvas, Button* opener = nullptr);
}  // namespace prefabs
