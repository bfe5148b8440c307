/*
 * Solves flights under constant acceleration for their gravity and starting velocity, and
 * evaluates Bezier curves. The solvers work on the difference between end and start, so
 * GetPositionAtTime yields a displacement to which the caller adds the start. The point curves
 * share BezierWeight, and the offset flight treats x and z alike through OffsetAxis. No state is
 * kept between calls.
 */
#include "framework/MovementExtend.h"

#include <cmath>

namespace {
float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }

double Binomial(int n, int k) {
    double r = 1;
    // Multiplying before dividing keeps each intermediate result whole: for n = 4, k = 2 it goes
    // 1, 3, 6.
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
}

// One axis of the offset flight.
void OffsetAxis(float delta, float offset, float t, float& gravity, float& velocity) {
    // Without an offset the axis moves at constant speed; the formula below would divide by zero.
    if (offset == 0) {
        gravity = 0;
        velocity = delta / t;
        return;
    }
    // r is the ratio of the time back from the turning point to the time out to it. For delta 0,
    // offset 2 and t 2, r is 1 and t1 is 1, giving gravity -4 and velocity 4: at 2 after one
    // second, back at 0 after two.
    float r = std::sqrt(std::fabs((delta - offset) / offset));
    float t1 = t / (r + 1);
    gravity = -2 * Sign(offset) * std::fabs(offset) / (t1 * t1);
    velocity = Sign(offset) * std::sqrt(std::fabs(-2 * offset * gravity));
}
}  // namespace

Vector3 JumpDataExtend::GetPositionAtTime(const JumpData3D& j, float t) {
    const Vector3& u = j.initialVelocity;
    const Vector3& g = j.gravity;
    return {(u.x + (u.x + g.x * t)) * t * 0.5f, (u.y + (u.y + g.y * t)) * t * 0.5f,
            (u.z + (u.z + g.z * t)) * t * 0.5f};
}

JumpData MovementExtend::CalculateJumpData(float h, float p, float t) {
    // Fall time over rise time, so the rise takes t / (r + 1). For h = 4, p = 3, t = 3: r = 0.5,
    // t1 = 2, gravity -2 and velocity 4, which gives 12 - 9 = 3 at the end.
    float r = std::sqrt((h - p) / h);
    float t1 = t / (r + 1);
    JumpData j;
    j.gravity = -2 * h / (t1 * t1);
    j.initialVelocity = std::sqrt(-2 * h * j.gravity);
    return j;
}

JumpData3D MovementExtend::CalculateJumpData(const Vector3& start, const Vector3& end, float h, float g,
                                             float& time) {
    Vector3 d = end - start;
    // Rise time plus fall time. An end more than h above start makes the second root not-a-number,
    // and the horizontal velocities with it.
    time = std::sqrt(-2 * h / g) + std::sqrt(2 * (d.y - h) / g);
    JumpData3D j;
    j.gravity = {0, g, 0};
    j.initialVelocity = {d.x / time, -Sign(g) * std::sqrt(-2 * g * h), d.z / time};
    return j;
}

JumpData3D MovementExtend::CalculateJumpData(const Vector3& start, const Vector3& end, const Vector3& offset,
                                             float t) {
    Vector3 d = end - start;
    JumpData3D j;
    j.gravity.y = -2 * (start.y + offset.y) / (t * t);
    // Solved from d.y = v*t + g*t^2/2, so the flight reaches the height of end at t under the
    // gravity just set.
    j.initialVelocity.y = (d.y - 0.5f * j.gravity.y * t * t) / t;
    OffsetAxis(d.x, offset.x, t, j.gravity.x, j.initialVelocity.x);
    OffsetAxis(d.z, offset.z, t, j.gravity.z, j.initialVelocity.z);
    return j;
}

Vector3 MovementExtend::CalculateQuadraticVelocity(float t, const Vector3& p0, const Vector3& p1, const Vector3& p2) {
    t = Mathf::Clamp01(t);
    // The curve's derivative: 2 * (p1 - p0) at t = 0, blending to 2 * (p2 - p1) at t = 1.
    return (p1 - p0) * (2 * (1 - t)) + (p2 - p1) * (2 * t);
}

float MovementExtend::BezierWeight(float t, int i, int n) {
    if (n <= 0 || i < 0 || i >= n) return 0;
    int degree = n - 1;
    // For three points at t = 0.5 the weights are 0.25, 0.5 and 0.25. Here t is not clamped, so
    // values outside [0, 1] extend the curve.
    double w = Binomial(degree, i) * std::pow(1.0 - t, degree - i) * std::pow(static_cast<double>(t), i);
    return static_cast<float>(w);
}

float MovementExtend::CalculateBezier(float t, std::span<const float> points) {
    int n = static_cast<int>(points.size());
    float sum = 0;
    for (int i = 0; i < n; ++i) sum += BezierWeight(t, i, n) * points[static_cast<size_t>(i)];
    return sum;
}

Vector2 MovementExtend::CalculateBezier(float t, std::span<const Vector2> points) {
    int n = static_cast<int>(points.size());
    Vector2 sum;
    for (int i = 0; i < n; ++i) sum += points[static_cast<size_t>(i)] * BezierWeight(t, i, n);
    return sum;
}

Vector3 MovementExtend::CalculateBezier(float t, std::span<const Vector3> points) {
    int n = static_cast<int>(points.size());
    Vector3 sum;
    for (int i = 0; i < n; ++i) sum += points[static_cast<size_t>(i)] * BezierWeight(t, i, n);
    return sum;
}
