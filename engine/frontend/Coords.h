#pragma once
// Conversions between the window's pixels (origin top-left, y down, as SDL reports and draws them) and the
// UI's screen pixels (origin bottom-left, y up), and the top-down map of the world. Pure: tests use them.
#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"

namespace frontend {

// A rectangle of whole window pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

// A mouse position in window coordinates as a screen point at the centre of the pixel under it. The
// window may report coordinates in points while the renderer draws in pixels (high-density displays):
// windowSize is in the mouse's units, outputSize in drawn pixels (the UI's screen size).
inline Vector2 WindowToScreen(float x, float y, Vector2 windowSize, Vector2 outputSize) {
    float sx = windowSize.x > 0 ? outputSize.x / windowSize.x : 1.0f;
    float sy = windowSize.y > 0 ? outputSize.y / windowSize.y : 1.0f;
    float px = std::floor(x * sx), py = std::floor(y * sy);
    return {px + 0.5f, outputSize.y - (py + 0.5f)};
}

// The largest area of the drawable with the picture's aspect (width / height), centred: the picture is
// drawn there and the rest stays black.
inline PixelRect Letterbox(int drawableWidth, int drawableHeight, float aspect) {
    if (drawableWidth < 1 || drawableHeight < 1 || !(aspect > 0)) return {0, 0, 1, 1};
    int w = drawableWidth, h = static_cast<int>(std::lround(static_cast<float>(w) / aspect));
    if (h > drawableHeight) {
        h = drawableHeight;
        w = static_cast<int>(std::lround(static_cast<float>(h) * aspect));
    }
    w = std::max(1, w);
    h = std::max(1, h);
    return {(drawableWidth - w) / 2, (drawableHeight - h) / 2, w, h};
}

// A mouse position in window coordinates as a screen point of the letterboxed picture (pixel centres,
// origin bottom-left); the bars beyond it map to the picture's nearest edge pixels.
inline Vector2 WindowToPicture(float x, float y, Vector2 windowSize, Vector2 drawableSize, const PixelRect& box) {
    float sx = windowSize.x > 0 ? drawableSize.x / windowSize.x : 1.0f;
    float sy = windowSize.y > 0 ? drawableSize.y / windowSize.y : 1.0f;
    float px = std::clamp(std::floor(x * sx) - static_cast<float>(box.x), 0.0f, static_cast<float>(box.w - 1));
    float py = std::clamp(std::floor(y * sy) - static_cast<float>(box.y), 0.0f, static_cast<float>(box.h - 1));
    return {px + 0.5f, static_cast<float>(box.h) - (py + 0.5f)};
}

// The window pixels whose centres lie inside a screen rect (edges rounded to the nearest pixel boundary).
inline PixelRect ScreenToWindow(const Rect& r, float outputHeight) {
    int x0 = static_cast<int>(std::lround(r.xMin()));
    int x1 = static_cast<int>(std::lround(r.xMax()));
    int top = static_cast<int>(std::lround(outputHeight - r.yMax()));
    int bottom = static_cast<int>(std::lround(outputHeight - r.yMin()));
    return {x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
}

// The overlap of two pixel rects (empty when they do not meet).
inline PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The ground seen from above: world x to the right, world z up the window (north at the top). Fits a
// world box into a window area keeping its proportions, centred.
struct TopDownView {
    float scale = 1;           // window pixels per metre
    float originX = 0;         // window pixel of world x = 0
    float originY = 0;         // window pixel of world z = 0

    static TopDownView Fit(float minX, float minZ, float maxX, float maxZ, const PixelRect& area) {
        TopDownView v;
        float w = std::max(maxX - minX, 1e-3f), d = std::max(maxZ - minZ, 1e-3f);
        v.scale = std::max(1e-3f, std::min(area.w / w, area.h / d));
        float cx = (minX + maxX) * 0.5f, cz = (minZ + maxZ) * 0.5f;
        v.originX = area.x + area.w * 0.5f - cx * v.scale;
        v.originY = area.y + area.h * 0.5f + cz * v.scale;
        return v;
    }
    Vector2 ToWindow(const Vector3& world) const {
        return {originX + world.x * scale, originY - world.z * scale};
    }
};

}  // namespace frontend
