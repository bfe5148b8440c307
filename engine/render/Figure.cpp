#include "engine/render/Figure.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

namespace {
const int kSpeed = Animator::StringToHash("Speed");
const int kAiming = Animator::StringToHash("Aiming");
const int kFire = Animator::StringToHash("Fire");
const int kReload = Animator::StringToHash("Reload");
const int kAttack = Animator::StringToHash("Attack");
const int kDefeat = Animator::StringToHash("Defeat");
const int kAppear = Animator::StringToHash("Appear");

constexpr float kRecoilSeconds = 0.12f;
constexpr float kFlinchSeconds = 0.3f;
constexpr float kFlashSeconds = 0.1f;
constexpr float kRiseSeconds = 0.8f;
constexpr float kFallSeconds = 0.55f;
constexpr float kReloadSeconds = 1.0f;
constexpr float kRoarSeconds = 0.6f;
constexpr float kSwingSeconds = 0.7f;
// A figure not drawn for this long was away (pooled, hidden): what it lost meanwhile is no hit.
constexpr float kAwaySeconds = 0.5f;

float Approach(float from, float to, float step) {
    return from < to ? std::min(to, from + step) : std::max(to, from - step);
}

// A limb's swing (forward positive) and its roll outward, as a rotation of a bone hanging along -y.
Quaternion Limb(float forwardDeg, float rollDeg = 0, float yawDeg = 0) {
    return Quaternion::Euler(-forwardDeg, yawDeg, rollDeg);
}
}  // namespace

const FigureMotion& Figure::Sample(float now) {
    FigureMotion& m = motion_;
    const bool away = last_ < 0 || now - last_ > kAwaySeconds;
    const float dt = away ? 0.0f : std::clamp(now - last_, 0.0f, 0.1f);
    last_ = now;
    m.time = now;

    Animator* anim = gameObject()->GetComponentInParent<Animator>();
    float speed = 0;
    bool aiming = false, reloading = false, attacking = false, dead = false;
    if (anim) {
        speed = std::clamp(anim->GetFloat(kSpeed), 0.0f, 2.0f);
        aiming = anim->GetBool(kAiming);
        reloading = anim->GetBool(kReload);
        attacking = anim->GetBool(kAttack);
        dead = anim->GetBool(kDefeat) || !anim->enabled();
        // The triggers stay set until reset: each new write is one event.
        const auto& calls = anim->calls();
        const uint64_t fresh = std::min<uint64_t>(anim->callsRecorded() - seenCalls_, calls.size());
        seenCalls_ = anim->callsRecorded();
        for (size_t i = calls.size() - static_cast<size_t>(fresh); i < calls.size(); ++i) {
            const AnimatorCall& c = calls[i];
            if (c.kind != AnimatorCallKind::SetTrigger) continue;
            if (c.id == kFire) shotAt_ = now;
            if (c.id == kAppear) appearAt_ = now;
        }
    }
    if (dead && !wasDead_) deadAt_ = now;
    // Up again where it lay (a revival) gets up; back from the pool it comes in as its logic brings it.
    if (!dead && wasDead_ && !away) appearAt_ = now;
    wasDead_ = dead;

    const float h = health ? health() : -1;
    if (lastHealth_ >= 0 && h >= 0 && h < lastHealth_ - 1e-3f && !away) hitAt_ = now;
    lastHealth_ = h;

    m.speed = Approach(m.speed, dead ? 0.0f : speed, dt * 6);
    m.stridePhase = std::fmod(m.stridePhase + dt * 2 * Mathf::PI * (1.1f + 0.9f * m.speed), 2 * Mathf::PI);
    const bool armedAttack = build.armed && attacking;
    m.aim = Approach(m.aim, (aiming || armedAttack) && !dead ? 1.0f : 0.0f, dt * 8);
    const float shotAge = now - shotAt_;
    m.recoil = shotAge >= 0 && shotAge < kRecoilSeconds * 3 ? std::exp(-shotAge / kRecoilSeconds) : 0;

    if (reloading && !wasReloading_) reloadAt_ = now;
    wasReloading_ = reloading;
    m.reload = reloading && !dead ? std::fmod((now - reloadAt_) / kReloadSeconds, 1.0f) : -1;

    const bool swinging = attacking && !build.armed && !dead;
    if (swinging && !wasSwinging_) swingAt_ = now;
    wasSwinging_ = swinging;
    m.roar = 0;
    m.swing = -1;
    if (swinging) {
        const float t = now - swingAt_;
        const float roarLength = build.roars ? kRoarSeconds : 0.0f;
        if (t < roarLength)
            m.roar = std::sin(Mathf::PI * t / roarLength);
        else
            m.swing = std::fmod((t - roarLength) / kSwingSeconds, 1.0f);
    }

    const float hitAge = now - hitAt_;
    m.flinch = hitAge >= 0 && hitAge < kFlinchSeconds ? 1 - hitAge / kFlinchSeconds : 0;
    m.flash = hitAge >= 0 && hitAge < kFlashSeconds ? 1 : 0;
    const float riseAge = now - appearAt_;
    m.rise = riseAge >= 0 && riseAge < kRiseSeconds ? Mathf::SmoothStep(0, 1, riseAge / kRiseSeconds) : 1;
    if (dead) {
        const float age = now - deadAt_;
        m.fall = Mathf::SmoothStep(0, 1, std::clamp(age / kFallSeconds, 0.0f, 1.0f));
        m.rise = 1;
    } else {
        m.fall = 0;
    }
    // The dead lie where they fell; they go under the floor once recycled (the drawer's part).
    m.sink = 0;
    return m;
}

std::vector<Figure::PlacedPart> Figure::Pose(const Matrix4x4& root) const { return Pose(build, motion_, root); }

std::vector<Figure::PlacedPart> Figure::Pose(const FigureBuild& b, const FigureMotion& m, const Matrix4x4& root) {
    const float standing = b.hipHeight + b.torsoLength + b.neck;
    const float stride = std::min(m.speed, 1.2f);
    const float s = std::sin(m.stridePhase);
    const float sway = std::sin(m.time * 1.7f);

    // The whole body: rising from below the floor, falling back onto it, then sinking through it.
    Vector3 rootOffset{0, -(1 - m.rise) * (standing + 0.3f) - m.sink * (b.shoulderWidth + 0.6f), 0};
    rootOffset.y += 0.18f * m.fall;
    Matrix4x4 body = root * Matrix4x4::TRS(rootOffset, Quaternion::Euler(-88 * m.fall, 0, 0), Vector3::one());

    const float bob = stride * 0.06f * std::abs(s) + 0.01f * sway * (1 - stride);
    const Vector3 hip{0, b.hipHeight + bob, 0};
    float torsoPitch = b.hunch + stride * 10 - 14 * m.flinch - 20 * m.roar - 5 * m.recoil;
    if (m.swing >= 0) torsoPitch += m.swing < 0.35f ? -10 * (m.swing / 0.35f) : 25 * std::sin(Mathf::PI * m.swing);
    const Matrix4x4 torso =
        body * Matrix4x4::TRS(hip, Quaternion::Euler(torsoPitch, 3 * sway * (1 - stride), 2 * s * stride),
                              Vector3::one());
    const Matrix4x4 head =
        torso * Matrix4x4::TRS({0, b.torsoLength + b.neck, 0},
                               Quaternion::Euler(-b.hunch * 0.6f - 30 * m.roar - 10 * m.flinch, 0, 0), Vector3::one());

    // Legs from the hip, in the body's frame.
    const float legSwing = 38 * stride * s;
    float riseBend = (1 - m.rise) * 40;
    const Matrix4x4 legL = body * Matrix4x4::TRS({-b.hipWidth * 0.5f, hip.y, 0}, Limb(legSwing + riseBend), Vector3::one());
    const Matrix4x4 legR = body * Matrix4x4::TRS({b.hipWidth * 0.5f, hip.y, 0}, Limb(-legSwing + riseBend), Vector3::one());

    // Arms from the shoulders, in the torso's frame: hanging straight down despite the hunch at rest.
    const float hang = -torsoPitch * 0.6f;
    float leftSwing = hang - 30 * stride * s, rightSwing = hang + 30 * stride * s;
    float leftRoll = -6, rightRoll = 6, leftYaw = 0, rightYaw = 0;
    if (b.armed) {
        // The gun at the hip, raised to the eye while aiming; each shot kicks it up.
        const float hold = 35 + 55 * m.aim - torsoPitch * m.aim;
        rightSwing = hold + 18 * m.recoil;
        leftSwing = hold - 10 + 14 * m.recoil;
        leftRoll = 0;
        rightRoll = 0;
        leftYaw = 28;
        if (m.reload >= 0) {
            // The free hand goes down to the belt and back up to the gun.
            leftSwing = 20 + 45 * std::abs(std::sin(Mathf::PI * m.reload));
            leftYaw = 10;
            rightSwing = 45;
        }
    }
    if (m.roar > 0) {
        leftRoll = -75 * m.roar;
        rightRoll = 75 * m.roar;
        leftSwing = rightSwing = hang + 20 * m.roar;
    }
    if (m.swing >= 0) {
        // Up over the head, then down hard.
        const float a = m.swing < 0.35f ? 165 * (m.swing / 0.35f) : 165 - 175 * ((m.swing - 0.35f) / 0.65f);
        leftSwing = rightSwing = a;
    }
    if (m.fall > 0) {
        // Arms thrown out as the body goes down.
        leftRoll = Mathf::Lerp(leftRoll, -70, m.fall);
        rightRoll = Mathf::Lerp(rightRoll, 70, m.fall);
        leftSwing = Mathf::Lerp(leftSwing, 150, m.fall);
        rightSwing = Mathf::Lerp(rightSwing, 150, m.fall);
    }
    leftSwing -= 20 * m.flinch;
    rightSwing -= 20 * m.flinch;
    const float shoulderY = b.torsoLength * 0.92f;
    const Matrix4x4 armL = torso * Matrix4x4::TRS({-b.shoulderWidth * 0.5f, shoulderY, 0},
                                                  Limb(leftSwing, leftRoll, leftYaw), Vector3::one());
    const Matrix4x4 armR = torso * Matrix4x4::TRS({b.shoulderWidth * 0.5f, shoulderY, 0},
                                                  Limb(rightSwing, rightRoll, rightYaw), Vector3::one());
    // The gun sits in the right hand, along the arm.
    const Matrix4x4 weapon = armR * Matrix4x4::TRS({0, -b.armLength, 0}, Quaternion::identity(), Vector3::one());

    std::array<const Matrix4x4*, static_cast<size_t>(FigureBone::Count)> bones{&torso, &head, &armL, &armR,
                                                                               &legL,  &legR, &weapon};
    std::vector<PlacedPart> out;
    out.reserve(b.parts.size());
    for (const FigurePart& p : b.parts) {
        if (p.bone == FigureBone::Weapon && !b.armed) continue;
        const Matrix4x4& bone = *bones[static_cast<size_t>(p.bone)];
        out.push_back({&p, bone * Matrix4x4::TRS(p.center, Quaternion::identity(), p.size)});
    }
    return out;
}
