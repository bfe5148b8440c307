/*
 * Turns sprite names into pictures made of flat shapes and icon glyphs. A caller such as DrawImage
 * looks a name up with FindSpriteArt, which returns a recipe from a constant table, and hands that
 * to DrawArt with a place, a tint and a fill. DrawArt picks the branch for the recipe's kind and
 * paints it back to front, so the order of calls inside a branch is what puts one layer over
 * another. The larger shapes come down to triangle lists for the Painter, in window pixels with y
 * pointing down. Nothing is remembered between calls.
 */
#include "engine/frontend/Sprites.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/frontend/Draw.h"
#include "engine/frontend/Text.h"

namespace frontend {
namespace {

// Splits 0xRRGGBB into channels from 0 to 1: 0xFFC633 gives 1.0, 198/255 = 0.78 and 51/255 = 0.2.
// Bits above the low 24 are ignored, so alpha has to come through the second argument.
constexpr Color Hex(uint32_t rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

constexpr Color kGold = Hex(0xFFC633), kGoldRim = Hex(0xB45309), kGoldRing = Hex(0xE0A526);
constexpr Color kLight = Hex(0xF4F6FA), kBacking = Hex(0x1B2130, 0.85f), kEdge = Hex(0x2E3A52);
constexpr Color kMetal = Hex(0xD6DCE8), kMetalDark = Hex(0x8A94A8);

SpriteArt Icon(uint32_t cp, Color c = kLight, bool backing = false) { return {ArtKind::Icon, cp, c, backing, 0}; }
// The colour matters only to Figure, Weapon and Pointer among the kinds built here, and the
// variant only to Weapon, which stores a WeaponShape in it as an int.
SpriteArt Kind(ArtKind k, Color c = {1, 1, 1, 1}, int variant = 0) { return {k, 0, c, false, variant}; }

// The name is a view, not a copy, so it must refer to text that outlives the table; string
// literals do.
struct Entry {
    std::string_view name;
    SpriteArt art;
};

// Code points of the icon font (its _variables.scss).
enum : uint32_t {
    kPause = 0xe034, kPlay = 0xe037, kRefresh = 0xe5d5, kClose = 0xe5cd, kStore = 0xea12, kGift = 0xe8f6,
    kStar = 0xe838, kVideo = 0xe63a, kBolt = 0xea0b, kShield = 0xe9e0, kHeal = 0xe3f3, kSpeed = 0xe9e4,
    kLock = 0xe897, kLockOpen = 0xe898, kCheck = 0xe86c, kPerson = 0xe7fd, kSchedule = 0xe8b5,
    kAim = 0xe1b3, kAutorenew = 0xe863, kBox = 0xe1a1, kWarning = 0xe002, kNotice = 0xe004, kError = 0xe000,
    kArrowDown = 0xe5c5, kPlace = 0xe55f, kCase = 0xeb3f, kBoss = 0xe99a, kHidden = 0xe8f5, kAddBox = 0xe146,
    kCape = 0xf19e, kPower = 0xe80e, kSavings = 0xe2eb, kMilitary = 0xea3f, kGroup = 0xe7ef,
};

// Names are compared exactly, case and folder prefix included, and the first match wins, so a
// second entry with the same name would never be reached. A sprite name absent from here is
// outlined in pink by DrawImage and listed in the UI report.
const Entry kTable[] = {
    // The interface's shapes (the style sheet's names).
    {"ui/panel", Kind(ArtKind::Panel)},
    {"ui/button", Kind(ArtKind::Button)},
    {"ui/badge", Kind(ArtKind::Badge)},
    {"ui/plain", Kind(ArtKind::Plain)},
    // Icons of the menus and the fight.
    {"ic_ads", Icon(kVideo, kLight, true)},
    {"ic_aim", Icon(kAim, kLight)},
    {"ic_close", Icon(kClose, kLight)},
    {"ic_reload", Icon(kRefresh, kLight)},
    {"ic_notice", Icon(kNotice, Hex(0xFFC633))},
    {"ic_unlock", Icon(kLockOpen, Hex(0x4ADE80))},
    {"ic_lock", Icon(kLock, kLight)},
    {"ic_tick", Icon(kCheck, Hex(0x4ADE80))},
    {"ic_loading", Icon(kAutorenew, kLight)},
    {"ic_error", Icon(kError, Hex(0xFB7185))},
    {"ic_clock", Icon(kSchedule, kLight)},
    {"ic_box", Icon(kBox, kLight)},
    {"ic_alert", Icon(kWarning, Hex(0xFB7185), true)},
    {"ic_human", Icon(kGroup, kLight)},
    {"ic_kill_all", Icon(kMilitary, Hex(0xFB7185))},
    {"ic_arrow_down", Icon(kArrowDown, kLight)},
    {"ic_marker", Icon(kPlace, Hex(0xFFC633))},
    {"ic_stage_money", Kind(ArtKind::Coin)},
    {"ic_stage_boss", Icon(kBoss, Hex(0xFB7185))},
    {"ic_gift", Icon(kGift, Hex(0xF472B6))},
    {"ic_coin", Kind(ArtKind::Coin)},
    {"ic_gem", Kind(ArtKind::Gem)},
    {"ic_speed", Icon(kSpeed, Hex(0x60A5FA))},
    {"ic_skin", Icon(kPerson, Hex(0x93C5FD))},
    {"ic_shield", Icon(kShield, Hex(0x4ADE80))},
    {"ic_magnet", Icon(kAddBox, Hex(0xF87171))},
    {"ic_heal", Icon(kHeal, Hex(0xFB7185))},
    {"gift_box", Icon(kGift, Hex(0xF472B6), true)},
    {"cash_case", Icon(kCase, kGold)},
    {"ring", Kind(ArtKind::Ring)},
    {"wheel_disc", Kind(ArtKind::WheelDisc)},
    {"wheel_slice", Kind(ArtKind::WheelSlice)},
    {"wheel_pointer", Kind(ArtKind::Pointer, Hex(0xFB7185))},
    // The fight's buttons.
    {"UI/BuffSpeed", Icon(kSpeed, kLight, true)},
    {"UI/BuffBullet", Icon(kAddBox, kLight, true)},
    {"UI/BuffHiden", Icon(kHidden, kLight, true)},
    {"UI/Sugguest", Icon(kStar, kGold)},
    // The card popup's pictures.
    {"Cards/Frame", Kind(ArtKind::Card)},
    {"Cards/Speed", Icon(kSpeed, Hex(0x60A5FA))},
    {"Cards/Shield", Icon(kShield, Hex(0x4ADE80))},
    {"Cards/Power", Icon(kPower, Hex(0xFB923C))},
    {"Cards/Coin", Kind(ArtKind::Coin)},
    {"Cards/CoinBag", Icon(kSavings, kGold)},
    {"Cards/CoinChest", Icon(kBox, kGold)},
    {"Cards/Cape", Icon(kCape, Hex(0xC4B5FD))},
    {"Cards/Ammo", Icon(kAddBox, kGold)},
    // The skins: figures in their own colours.
    {"Skins/Soldier", Kind(ArtKind::Figure, {0.2f, 0.45f, 0.95f, 1})},
    {"Skins/Ranger", Kind(ArtKind::Figure, {0.1f, 0.68f, 0.7f, 1})},
    {"Skins/Medic", Kind(ArtKind::Figure, {0.55f, 0.85f, 0.98f, 1})},
    {"Skins/Veteran", Kind(ArtKind::Figure, {0.22f, 0.28f, 0.65f, 1})},
    {"Skins/Commando", Kind(ArtKind::Figure, {0.2f, 0.58f, 0.45f, 1})},
    {"Skins/Ghost", Kind(ArtKind::Figure, {0.72f, 0.74f, 0.98f, 1})},
    // The weapons: silhouettes.
    {"Icons/Pistol", Kind(ArtKind::Weapon, kMetal, static_cast<int>(WeaponShape::Pistol))},
    {"Icons/Rifle", Kind(ArtKind::Weapon, kMetal, static_cast<int>(WeaponShape::Rifle))},
    {"Icons/Shotgun", Kind(ArtKind::Weapon, kMetal, static_cast<int>(WeaponShape::Shotgun))},
    {"Icons/Sniper", Kind(ArtKind::Weapon, kMetal, static_cast<int>(WeaponShape::Sniper))},
    {"Icons/Gatling", Kind(ArtKind::Weapon, kMetal, static_cast<int>(WeaponShape::Gatling))},
};

// Multiplies channel by channel, alpha included. A tint of {1, 1, 1, a} therefore fades a colour
// without changing its hue: kBacking at a = 0.5 ends up with alpha 0.85 * 0.5 = 0.425.
Color Tinted(Color c, const Color& tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }
Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Fills the band between radii r0 and r1 as a strip of quads; r0 = 0 gives a solid sector. The
// step count follows the sweep, about 72 for a full turn and 18 for a quarter, with at least 6 so
// that short arcs still look curved.
void Arc(Painter& p, Vector2 c, float r0, float r1, float from, float to, const Color& col) {
    // Angles in radians from 12 o'clock, clockwise (y down in window pixels).
    int n = std::max(6, static_cast<int>(std::fabs(to - from) / (Mathf::PI * 2) * 72));
    std::vector<Vertex2> tri;
    auto at = [&](float r, float a) { return Vector2{c.x + r * std::sin(a), c.y - r * std::cos(a)}; };
    // Both ends of a step come from the same formula, so the end of one quad is exactly the start
    // of the next and no seam opens between them.
    for (int i = 0; i < n; ++i) {
        float a0 = from + (to - from) * static_cast<float>(i) / static_cast<float>(n);
        float a1 = from + (to - from) * static_cast<float>(i + 1) / static_cast<float>(n);
        Vector2 p0 = at(r0, a0), p1 = at(r1, a0), p2 = at(r1, a1), p3 = at(r0, a1);
        for (Vector2 v : {p0, p1, p2, p0, p2, p3}) tri.push_back({v.x, v.y, 0, 0, col.r, col.g, col.b, col.a});
    }
    p.Triangles(tri);
}

// Only alpha comes from the caller's tint; the body colour is the skin's own.
void DrawFigure(Painter& p, float x, float y, float w, float h, Color body, float alpha) {
    // A person facing us: head, torso, arms and legs, with a darker outline so any skin reads on any card.
    float s = std::min(w / 0.6f, h);
    // The figure is laid out in a space 0.6 wide and 1 high, scaled by s to fit and centred. A 60
    // x 200 rect gives s = min(100, 200) = 100 and 50 pixels of space above and below. Horizontal
    // part offsets count from cx, vertical ones from top.
    float cx = x + w / 2, top = y + (h - s) / 2;
    Color line = Darker(body, 0.45f);
    // Must come before the parts are drawn: Darker keeps alpha, so the legs inherit the value set
    // here.
    line.a = body.a = alpha;
    Color skin{0.96f, 0.8f, 0.66f, alpha};
    // Paints each part twice, first in the outline colour and 0.01 larger on every side, then in
    // its own colour on top.
    auto box = [&](float bx, float by, float bw, float bh, float r, const Color& c) {
        RoundRect(p, cx + bx * s - 0.01f * s, top + by * s - 0.01f * s, bw * s + 0.02f * s, bh * s + 0.02f * s, r * s,
                  line);
        RoundRect(p, cx + bx * s, top + by * s, bw * s, bh * s, r * s, c);
    };
    box(-0.09f, 0.60f, 0.08f, 0.38f, 0.03f, Darker(body, 0.7f));  // legs
    box(0.01f, 0.60f, 0.08f, 0.38f, 0.03f, Darker(body, 0.7f));
    box(-0.24f, 0.28f, 0.07f, 0.32f, 0.03f, body);  // arms
    box(0.17f, 0.28f, 0.07f, 0.32f, 0.03f, body);
    // Drawn after the limbs so that it hides the tops of the legs, which start at 0.60 while the
    // torso reaches down to 0.65. The head follows for the same reason and overlaps the torso's
    // upper edge.
    box(-0.16f, 0.25f, 0.32f, 0.40f, 0.08f, body);  // torso
    p.Circle({cx, top + 0.14f * s}, 0.125f * s, line, true);
    p.Circle({cx, top + 0.14f * s}, 0.11f * s, skin, true);
}

void DrawWeapon(Painter& p, float x, float y, float w, float h, WeaponShape shape, Color c) {
    // Side views, muzzle to the right, in a 1 x 0.5 box.
    float s = std::min(w, h * 2), ox = x + (w - s) / 2, oy = y + (h - s / 2) / 2;
    Color dark = Darker(c, 0.62f);
    dark.a = c.a;
    auto r = [&](float bx, float by, float bw, float bh, const Color& col) {
        RoundRect(p, ox + bx * s, oy + by * s, bw * s, bh * s, 0.012f * s, col);
    };
    switch (shape) {
        case WeaponShape::Pistol:
            r(0.25f, 0.12f, 0.5f, 0.11f, c);   // slide
            r(0.28f, 0.2f, 0.13f, 0.25f, dark);  // grip
            r(0.42f, 0.22f, 0.08f, 0.07f, dark);
            break;
        case WeaponShape::Rifle:
            r(0.06f, 0.18f, 0.2f, 0.11f, dark);  // stock
            r(0.24f, 0.16f, 0.42f, 0.12f, c);
            r(0.64f, 0.19f, 0.3f, 0.05f, c);  // barrel
            r(0.44f, 0.26f, 0.08f, 0.17f, dark);  // magazine
            r(0.3f, 0.26f, 0.06f, 0.12f, dark);
            break;
        case WeaponShape::Shotgun:
            r(0.04f, 0.19f, 0.22f, 0.1f, dark);
            r(0.24f, 0.17f, 0.3f, 0.1f, c);
            r(0.5f, 0.17f, 0.45f, 0.06f, c);
            r(0.5f, 0.24f, 0.3f, 0.05f, dark);  // pump
            r(0.3f, 0.26f, 0.06f, 0.1f, dark);
            break;
        case WeaponShape::Sniper:
            r(0.02f, 0.2f, 0.2f, 0.1f, dark);
            r(0.2f, 0.19f, 0.36f, 0.09f, c);
            r(0.54f, 0.21f, 0.44f, 0.04f, c);
            r(0.3f, 0.1f, 0.22f, 0.07f, dark);  // scope
            r(0.28f, 0.27f, 0.06f, 0.11f, dark);
            break;
        case WeaponShape::Gatling:
            r(0.08f, 0.12f, 0.34f, 0.24f, dark);  // body
            // Three barrels 0.07 apart and 0.045 thick, which leaves gaps of 0.025. They start at
            // 0.40, inside the body that ends at 0.42, so no gap shows at the joint.
            for (int i = 0; i < 3; ++i) r(0.4f, 0.14f + 0.07f * static_cast<float>(i), 0.54f, 0.045f, c);
            r(0.16f, 0.34f, 0.08f, 0.1f, dark);
            break;
    }
}

}  // namespace

// The result points into the constant table: the caller must not free it and may keep it. Null
// means the name is unknown.
const SpriteArt* FindSpriteArt(std::string_view sprite) {
    for (const Entry& e : kTable)
        if (e.name == sprite) return &e.art;
    return nullptr;
}


void RoundRect(Painter& p, float x, float y, float w, float h, float radius, const Color& c) {
    // Callers inset their rects by a border width, which can turn a tiny rect's size negative;
    // such a layer is simply left out. The check also keeps the upper bound of the clamp below
    // from dropping under zero.
    if (w <= 0 || h <= 0 || c.a <= 0) return;
    // A radius that is too large becomes half the shorter side, giving a pill: 100 x 40 with
    // radius 30 uses 20.
    float r = std::clamp(radius, 0.0f, std::min(w, h) / 2);
    if (r < 0.5f) {
        p.FillRect(x, y, w, h, c);
        return;
    }
    std::vector<Vector2> pts;
    // Listed clockwise from the top right to match the angle in the loop, which advances a quarter
    // turn per corner. Another order would make the outline cross itself.
    const Vector2 centres[4] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
    // Larger corners get more points: radius 12 takes 6 steps, while radius 2 is raised to 3 and
    // radius 40 held at 10.
    const int steps = std::clamp(static_cast<int>(r / 2), 3, 10);
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= steps; ++i) {
            // From 12 o'clock clockwise: top-right corner first.
            float a = Mathf::PI / 2 * (static_cast<float>(corner) + static_cast<float>(i) / static_cast<float>(steps));
            pts.push_back({centres[corner].x + r * std::sin(a), centres[corner].y - r * std::cos(a)});
        }
    Polygon(p, pts, c);
}

// Builds a fan from the first point, n - 2 triangles for n points, so the outline has to be
// convex, with its points in order around it.
void Polygon(Painter& p, const std::vector<Vector2>& pts, const Color& c) {
    // Has to precede the reserve: with fewer than two points the unsigned size() - 2 would wrap
    // round to a huge number.
    if (pts.size() < 3 || c.a <= 0) return;
    std::vector<Vertex2> tri;
    tri.reserve((pts.size() - 2) * 3);
    for (size_t i = 1; i + 1 < pts.size(); ++i)
        for (const Vector2& v : {pts[0], pts[i], pts[i + 1]}) tri.push_back({v.x, v.y, 0, 0, c.r, c.g, c.b, c.a});
    p.Triangles(tri);
}

// Reveals a rectangle clockwise from 12 o'clock, as a radial fill does. A fill of 0.25 covers the
// top right quarter, in 24 wedges.
void Pie(Painter& p, float x, float y, float w, float h, float fill, const Color& c) {
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (fill <= 0 || w <= 0 || h <= 0) return;
    if (fill >= 1) {
        p.FillRect(x, y, w, h, c);
        return;
    }
    // Rays from the centre, each cut where it leaves the rect.
    Vector2 centre{x + w / 2, y + h / 2};
    auto edge = [&](float a) {
        Vector2 d{std::sin(a), -std::cos(a)};
        // Distance along the ray to the left or right side; the nearer of this and the top or
        // bottom distance is where the ray leaves. In a 100 x 50 rect at 45 degrees, tx is 70.7
        // and ty 35.4, so the ray ends on the top edge, 25 right of the centre. A ray parallel to
        // a side gets a huge distance instead of a division by zero.
        float tx = std::fabs(d.x) > 1e-6f ? (w / 2) / std::fabs(d.x) : 1e9f;
        float ty = std::fabs(d.y) > 1e-6f ? (h / 2) / std::fabs(d.y) : 1e9f;
        float t = std::min(tx, ty);
        return Vector2{centre.x + d.x * t, centre.y + d.y * t};
    };
    const int n = std::max(2, static_cast<int>(fill * 96));
    std::vector<Vertex2> tri;
    for (int i = 0; i < n; ++i) {
        float a0 = 2 * Mathf::PI * fill * static_cast<float>(i) / static_cast<float>(n);
        float a1 = 2 * Mathf::PI * fill * static_cast<float>(i + 1) / static_cast<float>(n);
        for (Vector2 v : {centre, edge(a0), edge(a1)}) tri.push_back({v.x, v.y, 0, 0, c.r, c.g, c.b, c.a});
    }
    p.Triangles(tri);
}

// The tint plays different parts. Plain, Panel, Button, Badge, WheelSlice and Ring take it as
// their colour, Icon, Card and Pointer multiply their own colour by it, and the rest use only its
// alpha. A partial fill shows only in Plain and Ring; other kinds are drawn whole for any fill
// above zero. For horizontal and vertical fills DrawImage shrinks the place beforehand.
void DrawArt(Painter& p, const SpriteArt& art, const ArtPlace& at, const Color& tint, float fill) {
    const float x = at.x, y = at.y, w = at.w, h = at.h;
    const float a = tint.a;
    if (a <= 0 || w <= 0 || h <= 0 || fill <= 0) return;
    const Vector2 centre{x + w / 2, y + h / 2};
    // Round art is sized by the shorter side, so it stays circular in a rect that is not square.
    const float m = std::min(w, h);
    // Radii are the house style's in the 540 x 960 picture.
    const float k = static_cast<float>(p.height()) / 960.0f;
    switch (art.kind) {
        case ArtKind::Plain: Pie(p, x, y, w, h, fill, tint); break;
        case ArtKind::Panel: {
            // A soft shadow below, then the bordered card.
            for (int i = 0; i < 4; ++i) {
                // Four layers grow by 4, 7, 10 and 13 units, each at a tenth of the alpha. Where
                // they overlap they add up, so the shadow is darkest near the card and fades
                // outwards.
                float grow = (4.0f + 3.0f * static_cast<float>(i)) * k;
                RoundRect(p, x - grow / 2, y + 6 * k - grow / 2, w + grow, h + grow, 16 * k + grow / 2,
                          Color(0, 0, 0, 0.1f * a));
            }
            // The border is a full-size shape with the face laid over it one unit in; its radius
            // is one less too, which keeps the border even round the corners. A translucent tint
            // lets the edge colour show through.
            RoundRect(p, x, y, w, h, 16 * k, Tinted(kEdge, {1, 1, 1, a}));
            RoundRect(p, x + k, y + k, w - 2 * k, h - 2 * k, 15 * k, tint);
            break;
        }
        case ArtKind::Button: {
            // Limited here as well as in RoundRect because the highlight line below uses r to stay
            // on the straight part of the top edge.
            const float r = std::min(12.0f * k, h / 2);
            RoundRect(p, x, y + 2, w, h, r, Color(0, 0, 0, 0.3f * a));  // a drop under the button
            RoundRect(p, x, y, w, h, r, tint);
            // The lower half a shade darker, as if lit from above.
            RoundRect(p, x, y + h * 0.55f, w, h * 0.45f, r, Color(0, 0, 0, 0.12f * a));
            p.FillRect(x + r, y + 1, w - 2 * r, 1, Color(1, 1, 1, 0.18f * a));
            break;
        }
        case ArtKind::Badge: RoundRect(p, x, y, w, h, m / 2, tint); break;
        case ArtKind::Card:
            RoundRect(p, x, y, w, h, 16 * k, Tinted(kGoldRim, {1, 1, 1, a}));
            RoundRect(p, x + 3 * k, y + 3 * k, w - 6 * k, h - 6 * k, 13 * k, Tinted(Hex(0x1B2130), tint));
            break;
        case ArtKind::Icon:
            // With a disc behind it the glyph shrinks to fit inside: a 50 pixel icon is drawn at
            // 31 with backing and at 45 without. The disc follows only the tint's alpha.
            if (art.backing) p.Circle(centre, m / 2, Tinted(kBacking, {1, 1, 1, a}), true);
            Fonts::Icon(p, art.icon, centre.x, centre.y, art.backing ? m * 0.62f : m * 0.9f, Tinted(art.color, tint));
            break;
        case ArtKind::Coin:
            // Discs from the outside in: the face at 0.42 over the rim at 0.5 leaves a rim 0.08 of
            // the side wide, then come the inner ring and an off-centre glint.
            p.Circle(centre, m / 2, Color(kGoldRim.r, kGoldRim.g, kGoldRim.b, a), true);
            p.Circle(centre, m * 0.42f, Color(kGold.r, kGold.g, kGold.b, a), true);
            Arc(p, centre, m * 0.26f, m * 0.32f, 0, 2 * Mathf::PI, Color(kGoldRing.r, kGoldRing.g, kGoldRing.b, a));
            p.Circle({centre.x - m * 0.14f, centre.y - m * 0.16f}, m * 0.06f, Color(1, 1, 1, 0.55f * a), true);
            break;
        case ArtKind::Gem:
            // The whole stone first, then a paler upper facet sharing its top and side points. It
            // scales with width and height separately, so it stretches with the rect.
            Polygon(p, {{centre.x, y + h * 0.1f}, {x + w * 0.9f, y + h * 0.38f}, {centre.x, y + h * 0.92f},
                        {x + w * 0.1f, y + h * 0.38f}},
                    Color(0.2f, 0.8f, 0.95f, a));
            Polygon(p, {{centre.x, y + h * 0.1f}, {x + w * 0.9f, y + h * 0.38f}, {centre.x, y + h * 0.45f},
                        {x + w * 0.1f, y + h * 0.38f}},
                    Color(0.7f, 0.95f, 1, a));
            break;
        case ArtKind::Figure: DrawFigure(p, x, y, w, h, art.color, a); break;
        case ArtKind::Weapon:
            DrawWeapon(p, x, y, w, h, static_cast<WeaponShape>(art.variant), Tinted(art.color, {1, 1, 1, a}));
            break;
        case ArtKind::WheelDisc: {
            p.Circle(centre, m / 2, Color(kGoldRim.r, kGoldRim.g, kGoldRim.b, a), true);
            p.Circle(centre, m * 0.47f, Color(0.1f, 0.12f, 0.18f, a), true);
            // Sixteen studs, 22.5 degrees apart, centred at 0.485 in the middle of the rim that
            // runs from 0.47 to 0.5.
            for (int i = 0; i < 16; ++i) {
                float ang = 2 * Mathf::PI * static_cast<float>(i) / 16;
                p.Circle({centre.x + m * 0.485f * std::sin(ang), centre.y - m * 0.485f * std::cos(ang)}, m * 0.012f,
                         Color(1, 0.95f, 0.7f, a), true);
            }
            break;
        }
        // Works from the turned corners and the parent's centre instead of the box, which is why
        // DrawImage does not straighten the place of this kind.
        case ArtKind::WheelSlice: {
            // The sector about the wheel's centre through the rect's outer corners (top-left, top-right).
            Vector2 o = at.parentCentre;
            Vector2 l = at.corners[1], r = at.corners[2];
            float radius = std::hypot(l.x - o.x, l.y - o.y);
            // The swapped, negated arguments measure angles from 12 o'clock clockwise, as Arc
            // expects.
            float a0 = std::atan2(l.x - o.x, -(l.y - o.y)), a1 = std::atan2(r.x - o.x, -(r.y - o.y));
            // The angle jumps from 180 to -180 degrees at 6 o'clock. A slice from 170 to -170
            // becomes 170 to 190 and sweeps 20 degrees, not 340 the wrong way round.
            if (a1 < a0) a1 += 2 * Mathf::PI;
            Arc(p, o, 0, radius, a0, a1, tint);
            // A thin light edge between slices.
            Arc(p, o, radius * 0.98f, radius, a0, a1, Color(1, 1, 1, 0.35f * a));
            break;
        }
        case ArtKind::Pointer: {
            Color c = Tinted(art.color, tint);
            // A white triangle pointing down, with a smaller coloured one over it, leaves a white
            // outline.
            Polygon(p, {{x, y}, {x + w, y}, {centre.x, y + h}}, Color(1, 1, 1, a));
            Polygon(p, {{x + w * 0.12f, y + h * 0.06f}, {x + w * 0.88f, y + h * 0.06f}, {centre.x, y + h * 0.86f}}, c);
            break;
        }
        case ArtKind::Ring:
            // The dark track always goes full circle and the tinted part covers it clockwise up to
            // the fill; 0.25 ends at 3 o'clock. At a fill of zero the check at the top has already
            // returned, so the track is not drawn either.
            Arc(p, centre, m * 0.38f, m / 2, 0, 2 * Mathf::PI, Color(0, 0, 0, 0.35f * a));
            Arc(p, centre, m * 0.38f, m / 2, 0, 2 * Mathf::PI * std::clamp(fill, 0.0f, 1.0f), tint);
            break;
    }
}

}  // namespace frontend
