#include "engine/frontend/Draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/frontend/Font.h"

namespace frontend {
namespace {
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

void Painter::SetColor(const Color& c) { SDL_SetRenderDrawColor(r_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)); }

void Painter::FillRect(float x, float y, float w, float h, const Color& c) {
    if (w <= 0 || h <= 0 || c.a <= 0) return;
    SetColor(c);
    SDL_FRect rect{x, y, w, h};
    SDL_RenderFillRectF(r_, &rect);
}

void Painter::OutlineRect(float x, float y, float w, float h, const Color& c) {
    if (w <= 0 || h <= 0 || c.a <= 0) return;
    SetColor(c);
    SDL_FRect rect{x, y, w, h};
    SDL_RenderDrawRectF(r_, &rect);
}

void Painter::Line(Vector2 a, Vector2 b, const Color& c) {
    if (c.a <= 0) return;
    SetColor(c);
    SDL_RenderDrawLineF(r_, a.x, a.y, b.x, b.y);
}

void Painter::Circle(Vector2 centre, float radius, const Color& c, bool filled) {
    if (radius <= 0 || c.a <= 0) return;
    SetColor(c);
    if (filled) {
        // Horizontal spans, one per pixel row.
        std::vector<SDL_FRect> rows;
        for (float dy = -radius; dy <= radius; dy += 1.0f) {
            float half = std::sqrt(std::max(0.0f, radius * radius - dy * dy));
            rows.push_back({centre.x - half, centre.y + dy, 2 * half, 1.0f});
        }
        SDL_RenderFillRectsF(r_, rows.data(), static_cast<int>(rows.size()));
        return;
    }
    int segments = std::clamp(static_cast<int>(radius), 12, 64);
    std::vector<SDL_FPoint> ring;
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        ring.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    SDL_RenderDrawLinesF(r_, ring.data(), static_cast<int>(ring.size()));
}

void Painter::Text(std::string_view utf8, float x, float y, float pixel, const Color& c) {
    Text(DecodeUtf8(utf8), x, y, pixel, c);
}

void Painter::Text(const std::vector<uint32_t>& codePoints, float x, float y, float pixel, const Color& c) {
    if (c.a <= 0 || pixel <= 0) return;
    std::vector<SDL_FRect> ink;
    float penX = x;
    for (uint32_t cp : codePoints) {
        const Glyph& g = GlyphFor(cp);
        for (int row = 0; row < kGlyphHeight; ++row)
            for (int col = 0; col < kGlyphWidth; ++col)
                if (g[row] & (1u << (kGlyphWidth - 1 - col)))
                    ink.push_back({penX + col * pixel, y + row * pixel, pixel, pixel});
        penX += kCellWidth * pixel;
    }
    if (ink.empty()) return;
    SetColor(c);
    SDL_RenderFillRectsF(r_, ink.data(), static_cast<int>(ink.size()));
}

}  // namespace frontend
