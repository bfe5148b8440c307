#pragma once
// A body the physics step moves: gravity, forces, velocity, push-out from what it touches. Kinematic bodies
// (and bodies another module drives, such as navigation agents) are moved by their transform and only take
// part in contacts.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine::physics {
struct PhysicsWorld;
}

enum class ForceMode {
    Force,           // mass·distance/time², applied over the next step
    Acceleration,    // distance/time², ignores mass
    Impulse,         // mass·distance/time, at once at the next step
    VelocityChange,  // distance/time, ignores mass
};

enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool Has(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// Kept for the drawing side; the step itself does not interpolate.
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

// Continuous sweeps every motion; Discrete sweeps only a motion longer than the body's thinnest shape.
enum class CollisionDetectionMode { Discrete, Continuous };

class Rigidbody : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float m);
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float v);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool v);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool v);
    // Moved by another module through its transform (a navigation agent): treated as kinematic.
    bool drivenByTransform() const { return driven_; }
    void SetDrivenByTransform(bool v);
    // The step integrates it: neither kinematic nor driven.
    bool isDynamic() const { return !isKinematic_ && !driven_; }

    Vector3 velocity() const { return velocity_; }
    void SetVelocity(const Vector3& v);
    // Radians per second about each world axis.
    Vector3 angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const Vector3& w);

    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c);
    bool freezeRotation() const { return Has(constraints_, RigidbodyConstraints::FreezeRotation); }
    void SetFreezeRotation(bool v);
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }
    CollisionDetectionMode collisionDetectionMode() const { return detection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode m) { detection_ = m; }

    // The body's pose is its transform's.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 worldCenterOfMass() const { return position(); }
    // Applied at the next step: a kinematic body goes there (its motion sweeps when Continuous), a dynamic one is
    // placed there.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    // A push away from position, falling off linearly to nothing at radius (radius 0: no fall-off). The push
    // acts as if from upwardsModifier below the position.
    void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // A sleeping body keeps still until a force, a velocity, a move or a push wakes it.
    bool IsSleeping() const { return sleeping_; }
    void Sleep();
    void WakeUp() { sleeping_ = false; }

protected:
    void EngineEnable() override;
    void EngineDisable() override;

private:
    friend struct engine::physics::PhysicsWorld;
    void AddLinear(const Vector3& v, ForceMode mode);
    void AddAngular(const Vector3& v, ForceMode mode);
    float Inertia() const;

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool driven_ = false;
    bool sleeping_ = false;
    Vector3 velocity_;
    Vector3 angularVelocity_;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;

    // Accumulated until the next step.
    Vector3 force_, torque_, deltaV_, deltaW_;
    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vector3 movePosition_;
    Quaternion moveRotation_;

    // The world's bookkeeping.
    bool registered_ = false;
    int bodySlot_ = -1;           // its place in the world's list while registered
    bool hasPrevious_ = false;
    Vector3 previousPosition_;    // where the last step left it
    Vector3 motionVelocity_;      // how its transform moved over the last step
    std::vector<int> proxies_;    // its colliders, rebuilt every step
    float radius_ = 0.5f;         // around its colliders, for the turning inertia
};

// A link between two bodies. The link itself is not simulated; its flag is kept for the bodies' owners.
class CharacterJoint : public Component {
public:
    Handle<Rigidbody> connectedBody;
    bool enableCollision = false;
};
