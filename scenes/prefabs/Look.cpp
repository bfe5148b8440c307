/*
 * Gives game objects their visible form: colours for teams, skins, monsters and map geometry,
 * shapes drawn without colliders, effect components such as shadows and badges, and the jointed
 * figures of fighters. The boxes, lids and body capsules all end in AddShape, which makes the
 * child. For a fighter, HumanFigure or MonsterFigure first fills a FigureBuild with measures and
 * coloured parts hung on bones; DressFigure then attaches it to the body and links it to the
 * fighter's health. The colour functions keep no state, so the same input gives the same colour
 * each time.
 */
#include "scenes/prefabs/Look.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/core/GameObject.h"
#include "engine/render/Effects.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace look {
namespace {
// One row of the skin table. The name is a pointer to a literal, which lets the table be
// constexpr.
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
// Chosen by index modulo the table's length, so adding or reordering entries recolours existing
// bots.
constexpr Color kAllies[] = {{0.3f, 0.8f, 0.55f, 1}, {0.25f, 0.62f, 0.88f, 1}, {0.48f, 0.58f, 0.92f, 1}};
// The two ends of the range for skins missing from the table. Both are bluish, so every blend
// between them is too.
constexpr Color kCoolLow{0.15f, 0.55f, 0.75f, 1};
constexpr Color kCoolHigh{0.45f, 0.45f, 0.95f, 1};

// The 32-bit FNV-1a hash. Unlike std::hash, its result does not depend on the standard library, so
// an unknown skin keeps its colour on every platform. The multiplication relies on unsigned
// wrap-around, and reading bytes as unsigned char keeps those above 127 from being sign-extended.
uint32_t Fnv1a(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}
}  // namespace

// Any team other than Team2 gets the blue of the player's side.
Color TeamColor(eTeam team) {
    return team == eTeam::Team2 ? Color(0.9f, 0.25f, 0.15f, 1) : Color(0.2f, 0.45f, 0.95f, 1);
}

// Looks for an exact, case-sensitive match in the table, then falls back to the hash. The
// remainder runs from 0 to 1023, so dividing by 1023 covers 0 to 1 with both ends: remainder 0
// gives kCoolLow and 1023 gives kCoolHigh.
Color SkinColor(const std::string& skinName) {
    for (const Named& s : kSkins)
        if (skinName == s.name) return s.color;
    // A skin added to the catalogue later still reads as one of the player's side.
    return Color::Lerp(kCoolLow, kCoolHigh, static_cast<float>(Fnv1a(skinName) % 1024) / 1023.0f);
}

Color AllyColor(int model) {
    constexpr int n = static_cast<int>(std::size(kAllies));
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again. With three colours, -1 becomes -1 + 3 = 2, the last one, and 4 becomes 1.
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
    // Reached by a value that has no case above; it still reads as a monster.
    return TeamColor(eTeam::Team2);
}

Color GeometryColor(const std::string& tag) {
    if (tag == "Ground") return kFloor;
    if (tag == "Wall") return kWall;
    // Keeps 70 percent of the wall colour, so its red of 0.86 becomes about 0.6.
    return Color::Lerp(kWall, Color::black(), 0.3f);
}

GameObject* AddShape(Transform* parent, PrimitiveType shape, const Color& color, const Vector3& center,
                     const Vector3& size, const char* name) {
    GameObject* g = CreatePrimitive(shape, name, parent, color, false);
    // Without a parent the object keeps its own layer. The parent's layer is copied once, at this
    // moment, so set it before adding looks.
    if (parent) g->layer = parent->gameObject()->layer;
    g->transform()->SetLocalPosition(center);
    g->transform()->SetLocalScale(size);
    return g;
}

GameObject* AddBox(Transform* parent, const Color& color, const Vector3& center, const Vector3& size,
                   const char* name) {
    return AddShape(parent, PrimitiveType::Cube, color, center, size, name);
}

GameObject* AddGeometry(Transform* parent, const std::string& tag, const Vector3& size) {
    GameObject* g = AddBox(parent, GeometryColor(tag), Vector3::zero(), size);
    if (auto* r = g->GetComponent<MeshRenderer>()) {
        Material* m = r->material();
        // Only the exact tag "Ground" counts as floor. Any other tag is edged and fades like a
        // wall, even where GeometryColor gave it the darker colour.
        m->pattern = tag == "Ground" ? Material::Pattern::Checker : Material::Pattern::Edged;
        m->fadesInTheWay = tag != "Ground";
    }
    return g;
}

void AddDropShadow(GameObject* g, float radius) { g->AddComponent<DropShadow>(radius); }

void ShowPickup(GameObject* holder, float radius, const Color& glow) {
    holder->AddComponent<Spin>();
    auto* shadow = holder->AddComponent<DropShadow>(radius);
    // Only red, green and blue come from the caller. The alpha is fixed, so an opaque item colour
    // can be passed and still glows softly.
    shadow->glow = {glow.r, glow.g, glow.b, 0.45f};
}

void AddIcon(GameObject* g, const std::string& text, const Color& badge, float above) {
    auto* icon = g->AddComponent<Icon>();
    icon->text = text;
    icon->disc = badge;
    icon->above = above;
    // Two or more letters are drawn smaller to fit the badge: "P" gets 0.3 and "SG" 0.22. The size
    // counts bytes, so a single non-ASCII letter also gets the smaller height.
    icon->height = text.size() > 1 ? 0.22f : 0.3f;
}

void AddFaceLetters(GameObject* box, const std::string& text) {
    auto* icon = box->AddComponent<Icon>();
    icon->placement = Icon::Placement::OnFaces;
    icon->text = text;
    // Decided once from the text passed in; setting the text on the icon later does not change
    // this flag.
    icon->fromMaterial = text.empty();
    icon->height = 0.55f;
}

GameObject* AddLid(Transform* parent, const Color& color, const Vector3& boxCenter, const Vector3& boxSize) {
    // The lid is 12 percent of the box's height, but at least 0.06, which applies to boxes under
    // 0.5 tall. A unit crate centred at 0.5 gets a lid 0.12 thick, centred at 1.06, so it rests
    // exactly on the top at 1.0. It overhangs by 3 percent of the box on each side.
    const float thick = std::max(0.06f, boxSize.y * 0.12f);
    GameObject* lid = AddBox(parent, Color::Lerp(color, Color::black(), 0.25f),
                             boxCenter + Vector3(0, boxSize.y * 0.5f + thick * 0.5f, 0),
                             {boxSize.x * 1.06f, thick, boxSize.z * 1.06f}, "Lid");
    lid->AddComponent<Lid>();
    return lid;
}

void AddTracer(GameObject* bullet) { bullet->AddComponent<Tracer>(); }

void AddSparks(GameObject* efx) { efx->AddComponent<Sparks>(); }

// An unknown kind shows its first two characters. A shorter name is shown whole, and an empty one
// gives an empty string.
std::string WeaponLetters(const std::string& weaponKind) {
    if (weaponKind == "Pistol") return "P";
    if (weaponKind == "Shotgun") return "SG";
    if (weaponKind == "Rifle") return "AR";
    if (weaponKind == "Sniper") return "SR";
    if (weaponKind == "Gatling") return "MG";
    return weaponKind.substr(0, 2);
}

// A radius of 0.4 and a height of 1.8 give a scale of 0.8, 0.9, 0.8 centred at 0.9, so the capsule
// runs from the feet at 0 to 1.8.
GameObject* AddBody(Transform* parent, const Color& color, float radius, float height, const char* name) {
    // The stock capsule is 1 across and 2 tall about its centre.
    return AddShape(parent, PrimitiveType::Capsule, color, {0, height * 0.5f, 0},
                    {radius * 2, height * 0.5f, radius * 2}, name);
}
}  // namespace look

namespace look {
namespace {
// These four stay the same whatever the outfit or monster colour.
constexpr Color kFace{0.96f, 0.78f, 0.62f, 1};
constexpr Color kGun{0.13f, 0.13f, 0.15f, 1};
constexpr Color kEyes{1.0f, 0.95f, 0.35f, 1};
constexpr Color kTusk{0.98f, 0.96f, 0.86f, 1};

// Darkens for k below 1 and leaves the alpha alone. Nothing is clamped, so a k above 1 could push
// a channel past 1.
Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// Blends towards white instead of multiplying, so even a black channel gets lighter.
Color Tint(const Color& c, float k) { return Color::Lerp(c, Color::white(), k); }

// Adds one piece to the figure, its centre measured from the bone's joint.
void Part(FigureBuild& b, FigureBone bone, PrimitiveType shape, Vector3 center, Vector3 size, Color color,
          bool unlit = false) {
    b.parts.push_back({bone, shape, center, size, color, unlit});
}
// A capsule of this length and thickness hanging from its joint.
void Limb(FigureBuild& b, FigureBone bone, float length, float thickness, Color color) {
    // The stock capsule is 2 tall, so its y scale is half the length. A leg of 0.8 gets scale 0.4
    // and centre -0.4, and so runs from the joint at 0 down to -0.8.
    Part(b, bone, PrimitiveType::Capsule, {0, -length * 0.5f, 0}, {thickness, length * 0.5f, thickness}, color);
}

// What sets one monster kind apart: proportions in metres for a body of the template's height.
struct MonsterShape {
    // The shares multiply this, so changing it resizes legs, torso and arms together. Width, head
    // and limb thickness are absolute and have to be changed with it.
    float height;
    float hipShare;      // legs as a share of the height
    float torsoShare;
    float width;         // shoulders
    float armShare;      // arm length as a share of the height
    float hunch;
    PrimitiveType torso;
    PrimitiveType head;
    // Also drives the neck length and the size and place of the eyes, so the face follows the
    // head.
    float headSize;
    // Arms use this as it is, legs 1.2 times it and fists 1.5 times it.
    float limb;          // limb thickness
};

// The rows are filled by position in the order of the MonsterShape fields, so inserting or moving
// a field means editing every row.
MonsterShape ShapeOf(eMonsterType type) {
    switch (type) {
        case eMonsterType::NextBoss: return {4.0f, 0.36f, 0.42f, 1.7f, 0.5f, 18, PrimitiveType::Cube, PrimitiveType::Cube, 0.7f, 0.5f};
        case eMonsterType::Runeclaw: return {2.4f, 0.36f, 0.38f, 0.9f, 0.55f, 30, PrimitiveType::Capsule, PrimitiveType::Sphere, 0.42f, 0.2f};
        case eMonsterType::Blue: return {2.0f, 0.42f, 0.36f, 0.7f, 0.4f, 8, PrimitiveType::Capsule, PrimitiveType::Cube, 0.42f, 0.16f};
        case eMonsterType::Vesk: return {2.0f, 0.5f, 0.3f, 0.55f, 0.36f, 22, PrimitiveType::Capsule, PrimitiveType::Sphere, 0.26f, 0.12f};
        case eMonsterType::Green: return {2.0f, 0.3f, 0.46f, 0.95f, 0.34f, 10, PrimitiveType::Sphere, PrimitiveType::Sphere, 0.36f, 0.22f};
        case eMonsterType::Orange: return {2.0f, 0.38f, 0.4f, 0.9f, 0.42f, 16, PrimitiveType::Cube, PrimitiveType::Sphere, 0.34f, 0.2f};
        case eMonsterType::GobGobTusk: return {1.4f, 0.34f, 0.3f, 0.55f, 0.4f, 24, PrimitiveType::Capsule, PrimitiveType::Sphere, 0.46f, 0.13f};
        case eMonsterType::GobGobRig: return {1.4f, 0.36f, 0.3f, 0.5f, 0.38f, 20, PrimitiveType::Cube, PrimitiveType::Cube, 0.38f, 0.13f};
    }
    // A plain two-metre build for a value without a case.
    return {2.0f, 0.4f, 0.38f, 0.8f, 0.4f, 15, PrimitiveType::Capsule, PrimitiveType::Sphere, 0.34f, 0.18f};
}

// Searches from the body upwards for the fighter. It returns -1 when the body is gone or has no
// fighter, which stays distinct from a health of 0.
float HealthOf(const Handle<GameObject>& body) {
    const GameObject* g = body.get();
    const Character* c = g ? g->GetComponentInParent<Character>(true) : nullptr;
    return c ? static_cast<float>(c->Health()) : -1.0f;
}
}  // namespace

// Proportions are fixed and only the colour varies. Clothing shades are derived from the outfit,
// so one colour dresses the whole figure.
FigureBuild HumanFigure(const Color& outfit) {
    FigureBuild b;
    b.hipHeight = 0.86f;
    b.torsoLength = 0.6f;
    b.neck = 0.2f;
    b.shoulderWidth = 0.5f;
    b.hipWidth = 0.24f;
    b.armLength = 0.62f;
    b.armed = true;
    b.shadowRadius = 0.42f;
    const Color trousers = Shade(outfit, 0.55f);
    Part(b, FigureBone::Torso, PrimitiveType::Capsule, {0, 0.34f, 0}, {0.44f, 0.3f, 0.28f}, outfit);
    // Covers the hips: the capsule above starts at 0.04, while this block runs from -0.04 to 0.12
    // and closes the gap to the legs.
    Part(b, FigureBone::Torso, PrimitiveType::Cube, {0, 0.04f, 0}, {0.38f, 0.16f, 0.24f}, Shade(outfit, 0.4f));
    Part(b, FigureBone::Head, PrimitiveType::Sphere, {0, 0, 0}, {0.28f, 0.3f, 0.28f}, kFace);
    // A helmet in the outfit's colour over the top of the head.
    Part(b, FigureBone::Head, PrimitiveType::Sphere, {0, 0.06f, -0.01f}, {0.32f, 0.22f, 0.32f}, Tint(outfit, 0.1f));
    // The arm ends at 0.58 and the hand is centred at 0.62, so the two overlap slightly and no gap
    // shows at the wrist.
    for (FigureBone arm : {FigureBone::ArmL, FigureBone::ArmR}) {
        Limb(b, arm, 0.58f, 0.13f, Tint(outfit, 0.2f));
        Part(b, arm, PrimitiveType::Sphere, {0, -b.armLength, 0}, Vector3::one() * 0.11f, kFace);
    }
    for (FigureBone leg : {FigureBone::LegL, FigureBone::LegR}) {
        Limb(b, leg, 0.8f, 0.17f, trousers);
        // The shoe's underside is 0.82 + 0.045 = 0.865 below the joint, about the hip height of
        // 0.86, so the sole meets the ground. It is shifted forward to make toes.
        Part(b, leg, PrimitiveType::Cube, {0, -0.82f, 0.05f}, {0.16f, 0.09f, 0.27f}, Shade(outfit, 0.25f));
    }
    // The gun points along the arm, muzzle forward when the arm is raised.
    Part(b, FigureBone::Weapon, PrimitiveType::Cube, {0, -0.16f, 0.03f}, {0.08f, 0.52f, 0.13f}, kGun);
    // The grip, under the gun once it is raised.
    Part(b, FigureBone::Weapon, PrimitiveType::Cube, {0, -0.02f, -0.07f}, {0.06f, 0.1f, 0.12f}, kGun);
    return b;
}

// Turns the kind's proportions into measures, adds the torso, head, eyes and limbs that all
// monsters have, and then the details of that kind.
FigureBuild MonsterFigure(eMonsterType type) {
    const MonsterShape k = ShapeOf(type);
    const Color skin = MonsterColor(type);
    FigureBuild b;
    b.armed = false;
    b.roars = true;
    b.hunch = k.hunch;
    b.hipHeight = k.height * k.hipShare;
    b.torsoLength = k.height * k.torsoShare;
    b.neck = k.headSize * 0.55f;
    b.shoulderWidth = k.width;
    b.hipWidth = k.width * 0.45f;
    b.armLength = k.height * k.armShare;
    b.shadowRadius = k.width * 0.7f;
    // Front to back. The torso's front is at half of this, and the chest, belly and back pieces
    // below are placed from it.
    const float depth = k.width * 0.6f;
    // The capsule is 2 tall and the other shapes 1, so the capsule's y scale is half the torso
    // length and the others' is the full length plus 5 percent.
    if (k.torso == PrimitiveType::Capsule)
        Part(b, FigureBone::Torso, k.torso, {0, b.torsoLength * 0.5f, 0}, {k.width * 0.85f, b.torsoLength * 0.5f, depth}, skin);
    else
        Part(b, FigureBone::Torso, k.torso, {0, b.torsoLength * 0.5f, 0}, {k.width * 0.95f, b.torsoLength * 1.05f, depth}, skin);
    Part(b, FigureBone::Head, k.head, {0, 0, 0.04f}, Vector3::one() * k.headSize, Tint(skin, 0.15f));
    // Two bright eyes on the front of the head.
    const float eye = std::max(0.06f, k.headSize * 0.18f);
    for (float side : {-1.0f, 1.0f})
        Part(b, FigureBone::Head, PrimitiveType::Sphere, {side * k.headSize * 0.22f, k.headSize * 0.08f, k.headSize * 0.47f},
             Vector3::one() * eye, kEyes, true);
    for (FigureBone arm : {FigureBone::ArmL, FigureBone::ArmR}) {
        Limb(b, arm, b.armLength, k.limb, Shade(skin, 0.85f));
        Part(b, arm, PrimitiveType::Sphere, {0, -b.armLength, 0}, Vector3::one() * k.limb * 1.5f, Shade(skin, 0.6f));
    }
    // As long as the hips are high, so the legs reach the ground without separate feet.
    for (FigureBone leg : {FigureBone::LegL, FigureBone::LegR}) Limb(b, leg, b.hipHeight, k.limb * 1.2f, Shade(skin, 0.6f));
    // These only add to the common parts, and a kind without a case gets none. Many offsets are
    // fixed numbers fitted to the kind's row in ShapeOf, so check them when that row changes.
    switch (type) {
        case eMonsterType::NextBoss:
            // A crown of spikes and a dark plate on the chest.
            for (float x : {-0.25f, 0.0f, 0.25f})
                Part(b, FigureBone::Head, PrimitiveType::Cube, {x, k.headSize * 0.6f, 0}, {0.12f, 0.4f, 0.12f}, kTusk);
            // Centred on the torso's front face at 0.51, so half of its 0.1 thickness stands out.
            Part(b, FigureBone::Torso, PrimitiveType::Cube, {0, b.torsoLength * 0.6f, depth * 0.5f}, {k.width * 0.6f, 0.5f, 0.1f}, Shade(skin, 0.4f));
            break;
        case eMonsterType::Runeclaw:
            // Horns and long claws.
            for (float side : {-1.0f, 1.0f})
                Part(b, FigureBone::Head, PrimitiveType::Cube, {side * 0.17f, 0.22f, 0}, {0.07f, 0.32f, 0.07f}, kTusk);
            // With arms of 1.32 the claws run from 1.345 to 1.695 below the shoulder. They start
            // inside the fist, which ends at 1.47.
            for (FigureBone arm : {FigureBone::ArmL, FigureBone::ArmR})
                Part(b, arm, PrimitiveType::Cube, {0, -b.armLength - 0.2f, 0.05f}, {0.16f, 0.35f, 0.06f}, kTusk);
            break;
        case eMonsterType::Blue:
            Part(b, FigureBone::Head, PrimitiveType::Cube, {0, k.headSize * 0.55f, 0}, {0.16f, 0.3f, 0.16f}, Tint(skin, 0.5f));
            break;
        case eMonsterType::Vesk:
            // A long beak.
            Part(b, FigureBone::Head, PrimitiveType::Cube, {0, -0.03f, k.headSize * 0.7f}, {0.08f, 0.08f, 0.3f}, kTusk);
            break;
        case eMonsterType::Green:
            // A lighter belly as deep as the torso but shifted forward by a quarter of that depth,
            // so it bulges out in front.
            Part(b, FigureBone::Torso, PrimitiveType::Sphere, {0, b.torsoLength * 0.35f, depth * 0.25f}, {k.width * 0.9f, b.torsoLength * 0.7f, depth}, Tint(skin, 0.25f));
            break;
        case eMonsterType::Orange:
            // The block is as wide as the round fist, 0.2 * 1.5 = 0.3, and so encloses it.
            for (FigureBone arm : {FigureBone::ArmL, FigureBone::ArmR})
                Part(b, arm, PrimitiveType::Cube, {0, -b.armLength, 0}, Vector3::one() * 0.3f, Shade(skin, 0.5f));
            break;
        case eMonsterType::GobGobTusk:
            for (float side : {-1.0f, 1.0f})
                Part(b, FigureBone::Head, PrimitiveType::Cube, {side * 0.12f, -0.14f, 0.2f}, {0.05f, 0.16f, 0.05f}, kTusk);
            // Flattened spheres that stick out like ears: they span 0.15 to 0.37 to each side,
            // while the head ends at 0.23.
            for (float side : {-1.0f, 1.0f})
                Part(b, FigureBone::Head, PrimitiveType::Sphere, {side * 0.26f, 0.05f, 0}, {0.22f, 0.1f, 0.06f}, Shade(skin, 0.8f));
            break;
        case eMonsterType::GobGobRig:
            // A pack on the back with an antenna.
            Part(b, FigureBone::Torso, PrimitiveType::Cube, {0, b.torsoLength * 0.55f, -depth * 0.6f}, {0.36f, 0.4f, 0.22f}, Color(0.35f, 0.35f, 0.4f, 1));
            // Its foot is level with the torso's top at 0.42, just inside the pack, which ends at
            // 0.431.
            Part(b, FigureBone::Torso, PrimitiveType::Cube, {0.1f, b.torsoLength + 0.25f, -depth * 0.6f}, {0.03f, 0.5f, 0.03f}, kGun);
            break;
    }
    return b;
}

// Takes the build by value and moves it into the component, so a temporary can be passed directly.
// The player flag switches on both the camera focus and the ring.
Figure* DressFigure(GameObject* body, FigureBuild build, bool player) {
    auto* figure = body->AddComponent<Figure>();
    figure->build = std::move(build);
    figure->focus = player;
    figure->ring = player;
    figure->ringColor = Color(0.75f, 0.95f, 1.0f, 0.85f);
    // Holds a handle and not a raw pointer, so once the body is destroyed the reading becomes -1.
    // Health is looked up on each call and never cached here.
    figure->health = [owner = Handle<GameObject>(body)] { return HealthOf(owner); };
    return figure;
}
}  // namespace look
