#pragma once
// A flat picture facing the camera, centred on its object and turned by the object's roll (z angle). No
// pictures ship, so a sprite is a name: it is drawn as a quad in the sprite's stand-in colour (tinted by
// `color`) with the name as its label.
#include <string>

#include "engine/math/Math.h"
#include "engine/render/Renderer.h"

enum class SpriteDrawMode { Simple, Sliced, Tiled };

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::string spriteName, const Color& tint = Color::white())
        : sprite(std::move(spriteName)), color(tint) {}

    // The picture's name; empty draws a plain quad.
    std::string sprite;
    Color color = Color::white();
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    // The size drawn in the sliced and tiled modes, world units.
    Vector2 size{1, 1};
    bool flipX = false;
    bool flipY = false;

    // The sprite's own size in the simple mode (stand-in pictures are one unit square), `size` otherwise;
    // both times the object's scale in x and y.
    Vector2 drawnSize() const;
    // The quad's colour: the stand-in colour of the sprite's name times `color` (only `color` without one).
    Color drawnColor() const;
    Bounds bounds() const override;

    // A colour that stays the same for the same name, bright enough to read a label on.
    static Color StandInColor(const std::string& name);
};
