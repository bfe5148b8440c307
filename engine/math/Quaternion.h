/*
 * Holds a rotation as four floats and turns vectors with it, as Matrix4x4::TRS does to build its
 * columns. A default-constructed value is the identity, so it leaves vectors unchanged. The
 * constructor stores its arguments as given, without normalizing, while the comparisons count on
 * unit length.
 */
#pragma once
// Rotations. The convention: y up, +z forward, x right (left-handed); Euler angles apply z, then x, then y,
// and read back in 0..360.
#include "engine/math/Vector.h"

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(const Vector3& deg) { return Euler(deg.x, deg.y, deg.z); }
    static Quaternion AngleAxis(float deg, const Vector3& axis);
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion Inverse(const Quaternion& q);
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
    static float Angle(const Quaternion& a, const Quaternion& b);
    // For unit quaternions this is the cosine of half the angle between the two rotations, with
    // the sign flipped if one of them is negated.
    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    Vector3 eulerAngles() const;
    Quaternion normalized() const;
    void ToAngleAxis(float& deg, Vector3& axis) const;

    Quaternion operator*(const Quaternion& o) const;
    Vector3 operator*(const Vector3& v) const;
    // Same rotation (q and -q included), as the platform compares.
    bool operator==(const Quaternion& o) const { return Dot(*this, o) > 0.999999f || Dot(*this, o) < -0.999999f; }
    // The 0.999999 limit in the equality test makes rotations less than about 0.16 degrees apart
    // count as equal.
    bool operator!=(const Quaternion& o) const { return !(*this == o); }
    std::string ToString() const;
};
