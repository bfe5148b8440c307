/*
 * Sets a sprite renderer's size after making sure its draw mode fits: the whole-size setter forces
 * Sliced, while the one-side setters leave a Sliced or Tiled renderer in its mode.
 */
#include "framework/SpriteRendererExtend.h"

void SpriteRendererExtend::SetSize(SpriteRenderer* s, Vector2 size) {
    if (!s) return;
    if (s->drawMode != SpriteDrawMode::Sliced) s->drawMode = SpriteDrawMode::Sliced;
    s->size = size;
}

void SpriteRendererExtend::SetSizeX(SpriteRenderer* s, float x) {
    if (!s) return;
    if (s->drawMode == SpriteDrawMode::Simple) s->drawMode = SpriteDrawMode::Tiled;
    s->size.x = x;
}

void SpriteRendererExtend::SetSizeY(SpriteRenderer* s, float y) {
    if (!s) return;
    if (s->drawMode == SpriteDrawMode::Simple) s->drawMode = SpriteDrawMode::Tiled;
    s->size.y = y;
}
