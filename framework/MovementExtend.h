#pragma once
// Jump and curve formulas. A square root of a negative number gives not-a-number, which they pass on.
#include <span>

#include "engine/math/Math.h"

struct JumpData {
    float gravity = 0;
    float initialVelocity = 0;
};

struct JumpData3D {
    Vector3 gravity;
    Vector3 initialVelocity;
};

class VectorExtend {
public:
    static Vector3 Multi(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Multi(const Vector3& a, float x, float y, float z) { return {a.x * x, a.y * y, a.z * z}; }
    static Vector2 Multi(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
};

class JumpDataExtend {
public:
    // u*t + g*t^2/2, per component.
    static Vector3 GetPositionAtTime(const JumpData3D& j, float t);
};

class MovementExtend {
public:
    // Rises by h and comes down to height p (relative to the start) in the total time t.
    static JumpData CalculateJumpData(float h, float p, float t);
    // Rises h above start under the vertical gravity g (negative) and lands at end.
    static JumpData3D CalculateJumpData(const Vector3& start, const Vector3& end, float h, float g, float& time);
    // A flight of t seconds, axis by axis, bent by offset.
    static JumpData3D CalculateJumpData(const Vector3& start, const Vector3& end, const Vector3& offset, float t);
    // The velocity on a quadratic curve at t (clamped to [0, 1]).
    static Vector3 CalculateQuadraticVelocity(float t, const Vector3& p0, const Vector3& p1, const Vector3& p2);
    // The Bezier curve of the points at t: Bernstein weights of degree n - 1. Zero for no points.
    static float CalculateBezier(float t, std::span<const float> points);
    static Vector2 CalculateBezier(float t, std::span<const Vector2> points);
    static Vector3 CalculateBezier(float t, std::span<const Vector3> points);
    // The weight of point i among n.
    static float BezierWeight(float t, int i, int n);
};
