/*
 * Picks colours for teams, skins, allies, monsters and map geometry, and adds coloured primitive
 * children to objects. The colour functions keep no state, so the same input gives the same colour
 * every time. Boxes and bodies both go through AddShape, which sets layer, position and scale; a
 * body first has its radius and height turned into a capsule's scale.
 */
#include "scenes/prefabs/Look.h"

#include <cstdint>
#include <iterator>

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

namespace look {
namespace {
struct Named {
    const char* name;
    Color color;
};
// The shipped skins, each its own cool shade.
constexpr Named kSkins[] = {
    {"Soldier", {0.2f, 0.45f, 0.95f, 1}},   {"Ranger", {0.1f, 0.68f, 0.7f, 1}},
    {"Medic", {0.55f, 0.85f, 0.98f, 1}},    {"Veteran", {0.22f, 0.28f, 0.65f, 1}},
    {"Commando", {0.2f, 0.58f, 0.45f, 1}},  {"Ghost", {0.72f, 0.74f, 0.98f, 1}},
};
constexpr Color kAllies[] = {{0.3f, 0.8f, 0.55f, 1}, {0.25f, 0.62f, 0.88f, 1}, {0.48f, 0.58f, 0.92f, 1}};
constexpr Color kCoolLow{0.15f, 0.55f, 0.75f, 1};
constexpr Color kCoolHigh{0.45f, 0.45f, 0.95f, 1};

// FNV-1a over the bytes of the name, which gives the same value in every run, so an unlisted skin
// keeps its colour. Unsigned overflow wraps by definition, and the unsigned char keeps bytes above
// 127 from turning negative.
uint32_t Fnv1a(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}
}  // namespace

Color TeamColor(eTeam team) {
    return team == eTeam::Team2 ? Color(0.9f, 0.25f, 0.15f, 1) : Color(0.2f, 0.45f, 0.95f, 1);
}

// Listed names must match exactly, case included. Otherwise the hash modulo 1024 gives 0 to 1023,
// and dividing by 1023 spreads that over the whole range from kCoolLow to kCoolHigh, both ends
// included.
Color SkinColor(const std::string& skinName) {
    for (const Named& s : kSkins)
        if (skinName == s.name) return s.color;
    // A skin added to the catalogue later still reads as one of the player's side.
    return Color::Lerp(kCoolLow, kCoolHigh, static_cast<float>(Fnv1a(skinName) % 1024) / 1023.0f);
}

Color AllyColor(int model) {
    constexpr int n = static_cast<int>(std::size(kAllies));
    // The second remainder keeps negative indices in range: with three colours, -1 gives -1, then
    // 2, then 2, while 4 gives 1.
    return kAllies[((model % n) + n) % n];
}

Color MonsterColor(eMonsterType type) {
    switch (type) {
        case eMonsterType::Runeclaw: return {0.75f, 0.18f, 0.12f, 1};
        case eMonsterType::NextBoss: return {0.6f, 0.05f, 0.15f, 1};
        case eMonsterType::Blue: return {0.88f, 0.35f, 0.5f, 1};
        case eMonsterType::Vesk: return {0.92f, 0.55f, 0.12f, 1};
        case eMonsterType::Green: return {0.82f, 0.75f, 0.15f, 1};
        case eMonsterType::Orange: return {1.0f, 0.45f, 0.05f, 1};
        case eMonsterType::GobGobTusk: return {0.7f, 0.42f, 0.18f, 1};
        case eMonsterType::GobGobRig: return {0.92f, 0.3f, 0.28f, 1};
    }
    // Reached only by a value outside the kinds listed above.
    return TeamColor(eTeam::Team2);
}

Color GeometryColor(const std::string& tag) {
    if (tag == "Ground") return kFloor;
    if (tag == "Wall") return kWall;
    return Color::Lerp(kWall, Color::black(), 0.3f);
}

GameObject* AddShape(Transform* parent, PrimitiveType shape, const Color& color, const Vector3& center,
                     const Vector3& size, const char* name) {
    GameObject* g = CreatePrimitive(shape, name, parent, color, false);
    // Without a parent the shape keeps the layer it was created with.
    if (parent) g->layer = parent->gameObject()->layer;
    g->transform()->SetLocalPosition(center);
    g->transform()->SetLocalScale(size);
    return g;
}

GameObject* AddBox(Transform* parent, const Color& color, const Vector3& center, const Vector3& size,
                   const char* name) {
    return AddShape(parent, PrimitiveType::Cube, color, center, size, name);
}

// A radius of 0.5 and a height of 2 give a scale of (1, 1, 1) centred at y = 1, which puts the
// feet at the parent's origin.
GameObject* AddBody(Transform* parent, const Color& color, float radius, float height, const char* name) {
    // The stock capsule is 1 across and 2 tall about its centre.
    return AddShape(parent, PrimitiveType::Capsule, color, {0, height * 0.5f, 0},
                    {radius * 2, height * 0.5f, radius * 2}, name);
}
}  // namespace look
