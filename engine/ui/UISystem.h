#pragma once
// The widget layer's frame work and shared internals. Not for game code.
#include <typeinfo>

#include "engine/core/Transform.h"

namespace engine::detail {

// Registers the UI frame hook and reset handler (once).
void EnsureUiSystem();
// Canvas roots, layouts, scroll notifications.
void RunUiFrame();
// Rebuilds the layout of a subtree, top-down.
void LayoutTree(RectTransform* root);
// A transform made by CreateUI (checked without a dynamic cast: this runs for every node of every pass).
inline RectTransform* AsRect(Transform* t) {
    return t && typeid(*t) == typeid(RectTransform) ? static_cast<RectTransform*>(t) : nullptr;
}
// A rect's rect() from its parent's rect() (saves walking up for the parent).
Rect RectIn(const RectTransform* r, const Rect& parent);
// A point in a parent's local space taken into the child's (as InverseTransformPoint does, one level).
Vector3 ToChildLocal(const Transform* child, const Vector3& parentLocal);

// Clears widget-layer state on engine reset (registered by EnsureUiSystem).
void ResetUiState();
void ResetEventSystem();
void ResetCanvasState();

}  // namespace engine::detail
