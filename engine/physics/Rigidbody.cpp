/*
 * Holds the request side of a body: setters validate and store settings, the Add and Move calls
 * store work, and integration is left to PhysicsWorld, which reads these private fields as a
 * friend. Forces and torques add up in force_ and torque_, while instant changes add up in deltaV_
 * and deltaW_, all kept until the next step. Bad numbers are logged and dropped, so the stored
 * state stays finite as far as the inputs decide it. Enabling registers the body with the world
 * and disabling unregisters it.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

using engine::physics::PhysicsWorld;

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Owner(const Component* c) { return c->gameObject() ? "'" + c->gameObject()->name + "'" : "a body"; }

bool CheckVector(const Component* c, const char* what, const Vector3& v) {
    if (Finite(v)) return true;
    Log::Warning(std::string(what) + " for the Rigidbody on " + Owner(c) + " is not finite; ignored");
    return false;
}

// The bound is inclusive, so drag 0 passes. The finite test is needed as well because infinity
// would satisfy v >= min.
bool CheckScalar(const Component* c, const char* what, float v, float min) {
    if (std::isfinite(v) && v >= min) return true;
    Log::Warning(std::string(what) + " of the Rigidbody on " + Owner(c) + " must be a number of at least " +
                 std::to_string(min) + "; got " + std::to_string(v) + ", kept as it was");
    return false;
}
}  // namespace

Rigidbody::~Rigidbody() {
    // Passing false skips the subtree walk, which must not run from a destructor.
    if (registered_) PhysicsWorld::Get().UnregisterBody(this, false);
}

void Rigidbody::EngineEnable() { PhysicsWorld::Get().RegisterBody(this); }
void Rigidbody::EngineDisable() { PhysicsWorld::Get().UnregisterBody(this); }

void Rigidbody::SetMass(float m) {
    // Zero is refused here, unlike in CheckScalar, because AddLinear divides impulses by the mass.
    if (!std::isfinite(m) || m <= 0) {
        Log::Warning("mass of the Rigidbody on " + Owner(this) + " must be positive; got " + std::to_string(m) +
                     ", kept as it was");
        return;
    }
    mass_ = m;
}

void Rigidbody::SetDrag(float d) {
    if (CheckScalar(this, "drag", d, 0)) drag_ = d;
}

void Rigidbody::SetAngularDrag(float d) {
    if (CheckScalar(this, "angularDrag", d, 0)) angularDrag_ = d;
}

void Rigidbody::SetMaxAngularVelocity(float v) {
    if (CheckScalar(this, "maxAngularVelocity", v, 0)) maxAngularVelocity_ = v;
}

void Rigidbody::SetUseGravity(bool v) {
    // Wakes only on a real change, so writing the same value every frame lets a resting body stay
    // asleep.
    if (v != useGravity_) sleeping_ = false;
    useGravity_ = v;
}

void Rigidbody::SetIsKinematic(bool v) {
    if (v != isKinematic_) sleeping_ = false;
    isKinematic_ = v;
}

void Rigidbody::SetDrivenByTransform(bool v) {
    if (v != driven_) sleeping_ = false;
    driven_ = v;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!CheckVector(this, "velocity", v)) return;
    velocity_ = v;
    // Setting zero leaves a sleeping body asleep.
    if (v != Vector3::zero()) sleeping_ = false;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!CheckVector(this, "angularVelocity", w)) return;
    angularVelocity_ = w;
    if (w != Vector3::zero()) sleeping_ = false;
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) { constraints_ = c; }

void Rigidbody::SetFreezeRotation(bool v) {
    // Clears all three rotation bits first, leaving the position bits alone. With FreezePositionY
    // (4) set, true gives 116 and false gives 4 again; false also drops an axis that was frozen
    // singly.
    int bits = static_cast<int>(constraints_) & ~static_cast<int>(RigidbodyConstraints::FreezeRotation);
    if (v) bits |= static_cast<int>(RigidbodyConstraints::FreezeRotation);
    constraints_ = static_cast<RigidbodyConstraints>(bits);
}

Vector3 Rigidbody::position() const { return transform()->position(); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }

void Rigidbody::MovePosition(const Vector3& p) {
    if (!CheckVector(this, "MovePosition", p)) return;
    // Only stored here; a second call before the step replaces the first target.
    movePosition_ = p;
    hasMovePosition_ = true;
    sleeping_ = false;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) {
        Log::Warning("MoveRotation for the Rigidbody on " + Owner(this) + " is not finite; ignored");
        return;
    }
    moveRotation_ = q.normalized();
    hasMoveRotation_ = true;
    sleeping_ = false;
}

// Uses the solid sphere formula, 2/5 of mass times radius squared: mass 1 and radius 0.5 give 0.1.
// The floor keeps AddAngular from dividing by zero when the radius is 0.
float Rigidbody::Inertia() const { return std::max(1e-4f, 0.4f * mass_ * radius_ * radius_); }

void Rigidbody::AddLinear(const Vector3& v, ForceMode mode) {
    // Each mode is converted so that force_ always holds a force and deltaV_ a velocity change.
    // With mass 2, an Acceleration of 3 adds 6 to force_, and an Impulse of 6 adds 3 to deltaV_.
    switch (mode) {
        case ForceMode::Force: force_ += v; break;
        case ForceMode::Acceleration: force_ += v * mass_; break;
        case ForceMode::Impulse: deltaV_ += v / mass_; break;
        case ForceMode::VelocityChange: deltaV_ += v; break;
    }
    sleeping_ = false;
}

void Rigidbody::AddAngular(const Vector3& v, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: torque_ += v; break;
        case ForceMode::Acceleration: torque_ += v * Inertia(); break;
        case ForceMode::Impulse: deltaW_ += v / Inertia(); break;
        case ForceMode::VelocityChange: deltaW_ += v; break;
    }
    sleeping_ = false;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic_ || !CheckVector(this, "AddForce", force)) return;
    AddLinear(force, mode);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddForce(transform()->TransformDirection(force), mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (isKinematic_ || !CheckVector(this, "AddTorque", torque)) return;
    AddAngular(torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& at, ForceMode mode) {
    // Both vectors are checked before either part is added, so a bad point cannot leave the push
    // without its turn.
    if (isKinematic_ || !CheckVector(this, "AddForceAtPosition", force) ||
        !CheckVector(this, "AddForceAtPosition", at))
        return;
    AddLinear(force, mode);
    // Lever arm cross force: a force of 3 along y applied 2 units along x from the centre gives a
    // torque of 6 about z.
    AddAngular(Vector3::Cross(at - worldCenterOfMass(), force), mode);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& at, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (isKinematic_ || !std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
        !CheckVector(this, "AddExplosionForce", at))
        return;
    // Lowering the source tilts the push upwards, and the distance for the fall-off is measured
    // from this lowered point too.
    Vector3 from = at - Vector3::up() * upwardsModifier;
    Vector3 delta = position() - from;
    float dist = delta.magnitude();
    if (radius > 0 && dist > radius) return;
    // With radius 10 and distance 4 the scale is 0.6, so a force of 100 pushes with 60.
    float scale = radius > 0 ? 1.0f - dist / radius : 1.0f;
    // A body right on the source has no direction to normalise, so it is pushed straight up.
    Vector3 dir = dist > 1e-6f ? delta / dist : Vector3::up();
    AddLinear(dir * (force * scale), mode);
}

void Rigidbody::Sleep() {
    sleeping_ = true;
    velocity_ = angularVelocity_ = Vector3::zero();
    // Drops what was queued as well, so that old forces do not act when the body wakes.
    force_ = torque_ = deltaV_ = deltaW_ = Vector3::zero();
}
