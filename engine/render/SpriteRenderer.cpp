/*
 * Turns the sprite's fields and its object's transform into the size, colour and box of a quad,
 * storing nothing. bounds() builds on drawnSize(), and drawnColor() on StandInColor().
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/core/GameObject.h"

Vector2 SpriteRenderer::drawnSize() const {
    Vector2 base = drawMode == SpriteDrawMode::Simple ? Vector2(1, 1) : size;
    Vector3 scale = transform()->lossyScale();
    // A negative scale mirrors the object, so the absolute value keeps the size from going below
    // zero.
    return {std::fabs(base.x * scale.x), std::fabs(base.y * scale.y)};
}

Color SpriteRenderer::drawnColor() const { return sprite.empty() ? color : StandInColor(sprite) * color; }

Bounds SpriteRenderer::bounds() const {
    // It turns to face the camera: any direction may show its largest side.
    Vector2 s = drawnSize();
    float d = std::sqrt(s.x * s.x + s.y * s.y);
    return Bounds(transform()->position(), Vector3(d, d, d));
}

Color SpriteRenderer::StandInColor(const std::string& name) {
    // FNV-1a, then a hue around the wheel at a fixed, light saturation.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // For h % 360 = 90, hue is 1.5 and x is 0.5; sector 1 gives (0.5, 1, 0), returned as (0.65,
    // 0.95, 0.35).
    float hue = static_cast<float>(h % 360u) / 60.0f;
    float x = 1 - std::fabs(std::fmod(hue, 2.0f) - 1);
    const float lo = 0.35f, span = 0.6f;
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
        case 0: r = 1, g = x; break;
        case 1: r = x, g = 1; break;
        case 2: g = 1, b = x; break;
        case 3: g = x, b = 1; break;
        case 4: r = x, b = 1; break;
        default: r = 1, b = x; break;
    }
    return {lo + span * r, lo + span * g, lo + span * b, 1};
}
