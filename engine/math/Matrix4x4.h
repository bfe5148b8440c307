#pragma once
// A 4x4 matrix, column-major (m[column * 4 + row]) as OpenGL takes it; points are columns (M * p).
#include <array>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

struct Matrix4x4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }

    // Translation, then rotation, then scale applied first.
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
    // Clip space of OpenGL (x, y, z in -1..1 after the divide) from a view space looking down -z.
    static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    // With the perspective divide.
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine only (w taken as 1, no divide).
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    Vector3 MultiplyVector(const Vector3& v) const;
    // The general inverse; the identity for a singular matrix.
    Matrix4x4 inverse() const;
};
