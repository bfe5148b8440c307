#pragma once
// Sizing of sprite drawings.
#include "engine/math/Math.h"
#include "engine/render/SpriteRenderer.h"

class SpriteRendererExtend {
public:
    // Switches to the sliced mode unless it already is, and sets the size.
    static void SetSize(SpriteRenderer* s, Vector2 size);
    static void SetSize(SpriteRenderer* s, float x, float y) { SetSize(s, Vector2(x, y)); }
    // Switches to the tiled mode only from the simple mode, and sets one side, keeping the other.
    static void SetSizeX(SpriteRenderer* s, float x);
    static void SetSizeY(SpriteRenderer* s, float y);
};
