/*
 * Stores the parameters of the sphere, capsule and box shapes, checks them as they are set, and
 * builds the matching world-space shape on request. Setters refuse or mend bad values, then report
 * the change to the physics world through ShapeChanged. No world shape is kept here: WorldShape
 * reads the transform each time, and the base class's bounds, closest point, raycast and world box
 * all start from it.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/physics/PhysicsWorld.h"

using engine::physics::PhysicsWorld;
using engine::physics::Shape;

namespace {
Vector3 AbsV(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Owner(const Component* c) { return c->gameObject() ? "'" + c->gameObject()->name + "'" : "a collider"; }

// A size that must be finite and not negative: logged and mended, or false to keep the old one.
bool CheckLength(const Component* c, const char* what, float& v) {
    // NaN has to be caught first, because the v < 0 test below is false for it and would let it
    // through.
    if (!std::isfinite(v)) {
        Log::Warning(std::string(what) + " of the collider on " + Owner(c) + " is not a number; kept as it was");
        return false;
    }
    if (v < 0) {
        Log::Warning(std::string(what) + " of the collider on " + Owner(c) + " is negative; using 0");
        // v refers to the setter's own copy, so the setter stores this 0: a radius of -2 ends up
        // as 0.
        v = 0;
    }
    return true;
}

// One bad component refuses the whole vector. Negative components pass, so SetSize deals with them
// itself.
bool CheckVector(const Component* c, const char* what, const Vector3& v) {
    if (Finite(v)) return true;
    Log::Warning(std::string(what) + " of the collider on " + Owner(c) + " is not finite; kept as it was");
    return false;
}
}  // namespace

// ---------------------------------------------------------------- OrientedBox, RaycastHit

void OrientedBox::GetCorners(Vector3 out[8]) const {
    // Walking the signs round the ring makes consecutive corners share an edge, and corner i + 4
    // lies across the box's y from corner i: index 6 is (+x, +y, +z).
    static const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int ring = 0; ring < 2; ++ring) {
        float y = ring == 0 ? -1.0f : 1.0f;
        for (int i = 0; i < 4; ++i) {
            Vector3 local(signs[i][0] * halfExtents.x, y * halfExtents.y, signs[i][1] * halfExtents.z);
            out[ring * 4 + i] = center + rotation * local;
        }
    }
}

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

// ---------------------------------------------------------------- Collider

Collider::~Collider() {
    if (proxy_ >= 0) PhysicsWorld::Get().Unregister(this);
}

void Collider::EngineEnable() { PhysicsWorld::Get().Register(this); }
void Collider::EngineDisable() { PhysicsWorld::Get().Unregister(this); }

void Collider::ShapeChanged() { PhysicsWorld::Get().MarkShapeDirty(this); }

void Collider::SetIsTrigger(bool v) {
    isTrigger_ = v;
    PhysicsWorld::Get().TriggerChanged(this);
}

void Collider::SetFriction(float v) {
    if (CheckLength(this, "friction", v)) friction_ = v;
}

void Collider::SetBounciness(float v) {
    if (!CheckLength(this, "bounciness", v)) return;
    bounciness_ = std::min(v, 1.0f);
}

Rigidbody* Collider::attachedRigidbody() const {
    // A registered collider takes the world's answer; one outside the world searches the
    // hierarchy.
    if (proxy_ >= 0) return PhysicsWorld::Get().FindBody(this);
    return GetComponentInParent<Rigidbody>(true);
}

Bounds Collider::bounds() const {
    auto box = WorldShape().Bounds();
    Bounds b;
    b.SetMinMax(box.min, box.max);
    return b;
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
    return engine::physics::ClosestPoint(WorldShape(), position);
}

bool Collider::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance) const {
    // Written as !(maxDistance > 0) so that NaN is refused too; an infinite distance passes.
    if (!inWorld() || !Finite(origin) || !Finite(direction) || !(maxDistance > 0)) return false;
    float len = direction.magnitude();
    if (len < 1e-6f) return false;
    // With a unit direction, d is a length in world units, whatever the length of the vector
    // passed in.
    Vector3 dir = direction / len;
    float d;
    Vector3 n;
    if (!engine::physics::RayCast(WorldShape(), origin, dir, maxDistance, d, n)) return false;
    // Reached only on a hit, so a miss leaves the caller's hit as it was.
    hit = RaycastHit{};
    hit.collider = const_cast<Collider*>(this);
    hit.point = origin + dir * d;
    hit.normal = n;
    hit.distance = d;
    hit.rigidbody = attachedRigidbody();
    hit.transform = hit.rigidbody ? hit.rigidbody->transform() : transform();
    return true;
}

OrientedBox Collider::GetWorldBox() const {
    Shape s = WorldShape();
    OrientedBox box;
    box.center = s.center;
    if (s.kind == engine::physics::ShapeKind::Box) {
        box.halfExtents = s.half;
        // The rotation comes from the transform, the same one WorldShape built the box axes from.
        box.rotation = transform()->rotation();
        return box;
    }
    Vector3 axis = s.p1 - s.p0;
    float len = axis.magnitude();
    // No axis to line up with: a sphere, or a capsule no taller than its diameter. Either gets a
    // cube.
    if (len < 1e-6f) {
        box.halfExtents = Vector3(s.radius, s.radius, s.radius);
        box.rotation = Quaternion::identity();
    } else {
        // The box's y runs along the segment and covers both caps: a segment of 2 with radius 0.5
        // gives 1.5. The turn about that axis doesn't matter, since x and z are equal.
        box.halfExtents = Vector3(s.radius, len * 0.5f + s.radius, s.radius);
        box.rotation = Quaternion::FromToRotation(Vector3::up(), axis / len);
    }
    return box;
}

// ---------------------------------------------------------------- SphereCollider

SphereCollider::SphereCollider(float radius, const Vector3& center) {
    // Going through the setters applies their checks; a refused value leaves the member's default.
    SetRadius(radius);
    SetCenter(center);
}

void SphereCollider::SetCenter(const Vector3& c) {
    if (!CheckVector(this, "center", c)) return;
    center_ = c;
    ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    if (!CheckLength(this, "radius", r)) return;
    radius_ = r;
    ShapeChanged();
}

Shape SphereCollider::WorldShape() const {
    Transform* t = transform();
    Vector3 s = AbsV(t->lossyScale());
    // The largest scale keeps it a sphere under uneven scaling: radius 0.5 with scale (1, 3, 2)
    // gives 1.5.
    return Shape::Sphere(t->TransformPoint(center_), radius_ * std::max(s.x, std::max(s.y, s.z)));
}

// ---------------------------------------------------------------- CapsuleCollider

CapsuleCollider::CapsuleCollider(float radius, float height, int direction, const Vector3& center) {
    SetRadius(radius);
    SetHeight(height);
    SetDirection(direction);
    SetCenter(center);
}

void CapsuleCollider::SetCenter(const Vector3& c) {
    if (!CheckVector(this, "center", c)) return;
    center_ = c;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
    if (!CheckLength(this, "radius", r)) return;
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    if (!CheckLength(this, "height", h)) return;
    height_ = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Warning("direction of the capsule on " + Owner(this) + " must be 0, 1 or 2; got " +
                     std::to_string(axis) + ", kept as it was");
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

Shape CapsuleCollider::WorldShape() const {
    Transform* t = transform();
    Vector3 s = AbsV(t->lossyScale());
    int dir = (direction_ >= 0 && direction_ <= 2) ? direction_ : 1;
    Vector3 local = dir == 0 ? Vector3::right() : (dir == 1 ? Vector3::up() : Vector3::forward());
    // The two axes across the capsule: for direction 1 these are z and x. The larger scale sets
    // the radius.
    float r = radius_ * std::max(s[(dir + 1) % 3], s[(dir + 2) % 3]);
    // Keeps halfSegment from going negative: radius 0.5 with height 0.6 gives h = 1 and a
    // zero-length segment, which is a sphere.
    float h = std::max(height_ * s[dir], 2 * r);
    float halfSegment = h * 0.5f - r;
    Vector3 c = t->TransformPoint(center_);
    Vector3 axis = (t->rotation() * local).normalized();
    return Shape::Capsule(c - axis * halfSegment, c + axis * halfSegment, r);
}

// ---------------------------------------------------------------- BoxCollider

BoxCollider::BoxCollider(const Vector3& size, const Vector3& center) {
    SetSize(size);
    SetCenter(center);
}

void BoxCollider::SetCenter(const Vector3& c) {
    if (!CheckVector(this, "center", c)) return;
    center_ = c;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& s) {
    if (!CheckVector(this, "size", s)) return;
    if (s.x < 0 || s.y < 0 || s.z < 0)
        Log::Warning("size of the box on " + Owner(this) + " has a negative side; using its length");
    // Unlike CheckLength, which turns a negative into 0, this keeps the length: (-2, 1, 1) is
    // stored as (2, 1, 1).
    size_ = AbsV(s);
    ShapeChanged();
}

Shape BoxCollider::WorldShape() const {
    Transform* t = transform();
    // Absolute values drop the sign of a mirrored scale: size 2 with scale -3 gives a half extent
    // of 3.
    Vector3 half = AbsV(Vector3::Scale(size_, t->lossyScale())) * 0.5f;
    return Shape::Box(t->TransformPoint(center_), t->rotation(), half);
}

void BoxCollider::GetWorldCorners(Vector3 out[8]) const { GetWorldBox().GetCorners(out); }
