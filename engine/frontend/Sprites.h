#pragma once
// What a sprite name draws, in one table: the interface's shapes (panel, button, badge), icons of the icon
// font, and vector pictures of our own (coin, gem, the skins' figures, the weapons, the lucky wheel's
// parts). A name the table does not know draws nothing but a thin frame and is reported, never a blank
// square that passes for a picture.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace frontend {

class Painter;

enum class ArtKind {
    Panel,       // rounded (16 px), bordered, with a soft shadow: a popup's card
    Button,      // rounded (12 px) with a subtle shade
    Badge,       // fully round ends
    Icon,        // a glyph of the icon font, on an optional round backing
    Coin,        // a gold disc with a darker ring
    Gem,
    Figure,      // a standing person in the art's colour
    Weapon,      // a weapon's silhouette (variant: which)
    WheelDisc,   // the wheel's rim and hub
    WheelSlice,  // a sector about its parent's centre, through the rect's outer corners
    Pointer,     // a downward triangle
    Ring,        // a ring (radial fills draw the filled arc)
    Card,        // a card's frame: a panel with a gold edge
    Plain,       // a flat rectangle in the image's colour
};

enum class WeaponShape { Pistol, Rifle, Shotgun, Sniper, Gatling };

struct SpriteArt {
    ArtKind kind = ArtKind::Plain;
    uint32_t icon = 0;        // code point, for icons
    Color color{1, 1, 1, 1};  // the glyph's or figure's own colour (tinted by the image's colour)
    bool backing = false;     // icons: drawn on a dark round backing
    int variant = 0;          // weapons: a WeaponShape
};

// The art of a sprite name, null when the table has none.
const SpriteArt* FindSpriteArt(std::string_view sprite);

// Where an image lies in window pixels (top-left origin): its axis-aligned box and its corners
// (bottom-left, top-left, top-right, bottom-right, which a rotated rect turns), and its parent's centre.
struct ArtPlace {
    float x = 0, y = 0, w = 0, h = 0;
    Vector2 corners[4];
    Vector2 parentCentre;
};

// Draws the art at the place, tinted by the image's colour; fill is the image's radial fill (1 = whole).
void DrawArt(Painter& p, const SpriteArt& art, const ArtPlace& at, const Color& tint, float fill = 1);

// Shapes the art is made of, in window pixels.
void RoundRect(Painter& p, float x, float y, float w, float h, float radius, const Color& c);
void Polygon(Painter& p, const std::vector<Vector2>& points, const Color& c);  // convex, as a fan
// A pie of the rect from 12 o'clock clockwise over fill (0..1) of the turn, cut by the rect's edges.
void Pie(Painter& p, float x, float y, float w, float h, float fill, const Color& c);

}  // namespace frontend
