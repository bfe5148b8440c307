#pragma once
// The widget layer's frame work and shared internals. Not for game code.
#include "engine/core/Transform.h"

namespace engine::detail {

// Registers the UI frame hook and reset handler (once).
void EnsureUiSystem();
// Canvas roots, layouts, scroll notifications.
void RunUiFrame();
// Rebuilds the layout of a subtree, top-down.
void LayoutTree(RectTransform* root);
// Clears widget-layer state on engine reset (registered by EnsureUiSystem).
void ResetUiState();
void ResetEventSystem();
void ResetCanvasState();

}  // namespace engine::detail
