#pragma once
// The window's picture of a frame (internal to the front end).
#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace frontend {

// Draws into a renderer whose output is width x height pixels: fills, outlines, circles, bitmap text.
class Painter {
public:
    Painter(SDL_Renderer* renderer, int width, int height) : r_(renderer), w_(width), h_(height) {}
    int width() const { return w_; }
    int height() const { return h_; }
    SDL_Renderer* renderer() const { return r_; }

    void SetColor(const Color& c);
    void FillRect(float x, float y, float w, float h, const Color& c);
    void OutlineRect(float x, float y, float w, float h, const Color& c);
    void Line(Vector2 a, Vector2 b, const Color& c);
    void Circle(Vector2 centre, float radius, const Color& c, bool filled);
    // Text with its top-left corner at (x, y); pixel is the size of one font pixel.
    void Text(const std::vector<uint32_t>& codePoints, float x, float y, float pixel, const Color& c);
    void Text(std::string_view utf8, float x, float y, float pixel, const Color& c);

private:
    SDL_Renderer* r_;
    int w_, h_;
};

// The world from above, over the whole window.
void DrawWorld(Painter& p);
// Every screen-space canvas, back to front.
void DrawCanvases(Painter& p);

}  // namespace frontend
