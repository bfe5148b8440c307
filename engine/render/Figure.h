#pragma once
// An articulated stand-in body drawn in place of its object's own mesh: parts of stock shapes hung on a
// few bones, posed every drawn frame from the animator of the object's parent (the model root). Nothing
// here moves a transform or touches the logic: the pose exists only in the picture.
//
// The figure's frame is its parent's: feet at the origin, +z forward, y up, in metres before the parent's
// scale. The animator parameters read are plain names: "Speed" (stride), "Aiming", "Fire" (a shot per
// trigger), "Reload", "Attack" (the melee swing, opened by a roar when the build roars), "Defeat" (the
// death fall; a disabled animator, as a switched-on ragdoll leaves it, is a fall too), "Appear" (the
// rise; a figure that comes back from death where it lay gets up too); a drop of the health reading is
// a hit (flinch and flash).
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Effects.h"
#include "engine/render/Mesh.h"

enum class FigureBone { Torso, Head, ArmL, ArmR, LegL, LegR, Weapon, Count };

// One shape on a bone: its centre and size in the bone's frame (limbs hang from their joint along -y).
struct FigurePart {
    FigureBone bone = FigureBone::Torso;
    PrimitiveType shape = PrimitiveType::Cube;
    Vector3 center;
    Vector3 size = Vector3::one();
    Color color = Color::white();
    bool unlit = false;  // eyes and such glow
};

struct FigureBuild {
    float hipHeight = 0.9f;       // leg length
    float torsoLength = 0.6f;     // hip to shoulders
    float shoulderWidth = 0.5f;
    float hipWidth = 0.25f;
    float armLength = 0.65f;
    float neck = 0.2f;            // shoulders to the head's centre
    float hunch = 0;              // forward lean of the torso at rest, degrees
    bool armed = true;            // holds a gun forward in the right hand
    bool roars = false;           // a melee attack opens with a roar
    float shadowRadius = 0.45f;
    std::vector<FigurePart> parts;
};

// What the animator and the hits say at one moment, each 0..1 unless noted.
struct FigureMotion {
    float time = 0;        // seconds, for the idle sway
    float speed = 0;       // stride amount
    float stridePhase = 0; // radians
    float aim = 0;
    float recoil = 0;      // 1 at a shot, fading
    float reload = -1;     // progress through a reload, -1 none
    float swing = -1;      // progress through a melee swing, -1 none
    float roar = 0;
    float flinch = 0;      // 1 at a hit, fading
    float flash = 0;       // the white flash of a hit
    float rise = 1;        // 0 under the floor, 1 standing (a get-up; a monster rises by its transform)
    float fall = 0;        // 0 standing, 1 lying
    float sink = 0;        // 0..1 of the way under the floor (a recycled body, drawn on for a moment)
};

class Figure : public Shown<Figure> {
public:
    FigureBuild build;
    // The body the camera keeps in view (walls in the way are drawn faded).
    bool focus = false;
    // A light ring on the floor under the figure (the player's).
    bool ring = false;
    Color ringColor = Color::white();
    // A reading that drops on a hit (the fighter's health); none shows no hits.
    std::function<float()> health;

    // Reads the animator and the health reading at `now` (seconds) and steps the motion kept between reads.
    const FigureMotion& Sample(float now);
    const FigureMotion& motion() const { return motion_; }

    // The drawn frame of each part at the last sample: the figure's frame carried by `root` (the parent's
    // transform matrix).
    struct PlacedPart {
        const FigurePart* part;
        Matrix4x4 model;
    };
    std::vector<PlacedPart> Pose(const Matrix4x4& root) const;
    // The pose of one motion, for pictures and checks without an animator.
    static std::vector<PlacedPart> Pose(const FigureBuild& build, const FigureMotion& m, const Matrix4x4& root);

private:
    FigureMotion motion_;
    float last_ = -1;
    uint64_t seenCalls_ = 0;
    float lastHealth_ = -1;
    float shotAt_ = -100, hitAt_ = -100, swingAt_ = -100, reloadAt_ = -100, appearAt_ = -100, deadAt_ = -100;
    bool wasReloading_ = false, wasSwinging_ = false, wasDead_ = false;
};

// A soft dark disc on the ground under its object (pickups, boxes); figures cast their own.
class DropShadow : public Shown<DropShadow> {
public:
    DropShadow() = default;
    explicit DropShadow(float r) : radius(r) {}
    float radius = 0.4f;
    // A soft light of this colour on the ground around the shadow, pulsing (pickups); none when clear.
    Color glow{0, 0, 0, 0};
};
