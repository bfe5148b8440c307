#pragma once
// The skin shop: its popup with the back and coin buttons, a scrolling grid for the cells, and the cell
// template, whose buttons are bound to the cell's own operations.
class Transform;
class UIPopupSkin;

namespace prefabs {
constexpr const char* kSkinCell = "UI/UISkinChild";

// Registers the cell template (again, when it is already registered).
void RegisterSkinCell();
// Builds the shop under the canvas, hidden until its show; the show fills the cells.
UIPopupSkin* CreateSkinShop(Transform* canvas);
}  // namespace prefabs
