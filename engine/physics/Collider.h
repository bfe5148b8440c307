#pragma once
// Colliders: a sphere, a capsule or a box in the local frame of their object, scaled by its lossy scale and
// turned with it. They take part in the world while enabled on an active object.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Geometry.h"

class Rigidbody;
class Collider;

namespace engine::physics {
struct PhysicsWorld;
}

enum class ColliderType { Sphere, Capsule, Box };

// A box in world space: centre, half extents along its own axes, rotation.
struct OrientedBox {
    Vector3 center;
    Vector3 halfExtents;
    Quaternion rotation;

    // The eight corners: bottom four (-y) then top four, each ring in the order (-x,-z), (+x,-z), (+x,+z), (-x,+z).
    void GetCorners(Vector3 out[8]) const;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    // The attached body's transform when there is one, else the collider's.
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject() const;
};

class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool v);
    // Surface response for bodies that touch it: friction takes the average of both sides, bounciness the larger.
    float friction() const { return friction_; }
    void SetFriction(float v);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float v);

    // The nearest body on this object or up its parent chain.
    Rigidbody* attachedRigidbody() const;
    // The world-space box around the shape.
    Bounds bounds() const;
    // The point of the shape nearest to position (position itself when inside).
    Vector3 ClosestPoint(const Vector3& position) const;
    // This collider alone, with the same rules as Physics::Raycast.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance) const;

    virtual ColliderType type() const = 0;
    // The shape in world space, read from the transform now.
    virtual engine::physics::Shape WorldShape() const = 0;
    // A world-space box: the shape itself for a box, the tightest box around it otherwise.
    OrientedBox GetWorldBox() const;
    // Registered with the world: enabled on an active object.
    bool inWorld() const { return proxy_ >= 0; }

protected:
    Collider() = default;
    void EngineEnable() override;
    void EngineDisable() override;
    // Called by the setters of the shape's parameters.
    void ShapeChanged();

private:
    friend struct engine::physics::PhysicsWorld;
    bool isTrigger_ = false;
    float friction_ = 0;
    float bounciness_ = 0;
    int proxy_ = -1;       // slot in the world while registered
    uint32_t epoch_ = 0;   // bumped at every registration; events from an older one are dropped
};

class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius, const Vector3& center = {});

    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);

    ColliderType type() const override { return ColliderType::Sphere; }
    engine::physics::Shape WorldShape() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, int direction = 1, const Vector3& center = {});

    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    // End to end, caps included; never less than the diameter.
    float height() const { return height_; }
    void SetHeight(float h);
    // The local axis it lies along: 0 x, 1 y, 2 z.
    int direction() const { return direction_; }
    void SetDirection(int axis);

    ColliderType type() const override { return ColliderType::Capsule; }
    engine::physics::Shape WorldShape() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(const Vector3& size, const Vector3& center = {});

    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c);
    Vector3 size() const { return size_; }
    void SetSize(const Vector3& s);

    ColliderType type() const override { return ColliderType::Box; }
    engine::physics::Shape WorldShape() const override;
    // The eight world corners, in OrientedBox::GetCorners order.
    void GetWorldCorners(Vector3 out[8]) const;

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one();
};
