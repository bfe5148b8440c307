#pragma once
// World-space shapes and the tests between them. Spheres and capsules are both "round": a segment
// (a point for a sphere) grown by a radius; boxes are oriented.
#include <cstdint>

#include "engine/math/Math.h"

namespace engine::physics {

enum class ShapeKind : uint8_t { Round, Box };

struct Aabb {
    Vector3 min, max;
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
               max.z >= o.min.z;
    }
    Aabb Expanded(float m) const { return {min - Vector3(m, m, m), max + Vector3(m, m, m)}; }
    Aabb Swept(const Vector3& d) const {
        return {Vector3::Min(min, min + d), Vector3::Max(max, max + d)};
    }
    void Add(const Aabb& o) {
        min = Vector3::Min(min, o.min);
        max = Vector3::Max(max, o.max);
    }
};

struct Shape {
    ShapeKind kind = ShapeKind::Round;
    Vector3 center;
    // Round: the segment's ends (equal for a sphere) and the radius.
    Vector3 p0, p1;
    float radius = 0;
    // Box: unit axes in world space and half extents along them.
    Vector3 axis[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    Vector3 half;

    static Shape Sphere(const Vector3& c, float r);
    static Shape Capsule(const Vector3& a, const Vector3& b, float r);
    static Shape Box(const Vector3& c, const Quaternion& rotation, const Vector3& halfExtents);

    void Translate(const Vector3& d);
    Aabb Bounds() const;
    // Smallest radius-like size: how far it may move in one step without a sweep.
    float Thickness() const;
    // Box-local coordinates of a world point.
    Vector3 ToLocal(const Vector3& p) const;
    Vector3 FromLocal(const Vector3& l) const;
};

// Where two shapes meet: the signed gap (negative when they overlap), the direction that moves a out of b,
// and a point between them.
struct Contact {
    float separation = 0;
    Vector3 normal{0, 1, 0};
    Vector3 point;
};

Contact Separation(const Shape& a, const Shape& b);
bool Overlaps(const Shape& a, const Shape& b);

// A point counts as inside only when deeper than this: a ray starting on a surface still hits it.
constexpr float kInsideTolerance = 1e-4f;

bool ContainsPoint(const Shape& s, const Vector3& p, float tolerance = kInsideTolerance);
Vector3 ClosestPoint(const Shape& s, const Vector3& p);

// A ray (unit direction) entering the shape within maxDistance. A ray starting inside never hits.
bool RayCast(const Shape& s, const Vector3& origin, const Vector3& dir, float maxDistance, float& distance,
             Vector3& normal);

// The first fraction t of the motion d (0..1) at which a, moved by t·d, touches b. Shapes that already overlap,
// or touch and move apart, are not hit.
bool Sweep(const Shape& a, const Vector3& d, const Shape& b, float& t, Contact& contact);

}  // namespace engine::physics
