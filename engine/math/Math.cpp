/*
 * Implements the longer vector, quaternion and colour operations. Angles are in degrees except
 * where a parameter says radians, and quaternion products apply the right-hand factor first, so
 * Euler turns about z, then x, then y, and eulerAngles undoes that order. Degenerate input, such
 * as a zero vector or quaternion, is generally caught before a division and gets a fallback such
 * as identity, zero or a straight blend. ToByte does the rounding for hex text and for Color32
 * alike.
 */
#include <fmt/format.h>

#include <cctype>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

// ---- Vector2 ----
Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
    Vector2 d = target - current;
    float m = d.magnitude();
    // Landing on target itself avoids overshoot, and the zero test keeps a negative maxDelta from
    // dividing by zero.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
}
float Vector2::Angle(Vector2 from, Vector2 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    // Positive is counter-clockwise: from (1, 0) to (0, 1) gives 90. Exactly opposite vectors give
    // 180.
    float sign = Mathf::Sign(from.x * to.y - from.y * to.x);
    return Angle(from, to) * sign;
}
Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}
std::string Vector2::ToString() const { return fmt::format("({:.2f}, {:.2f})", x, y); }

// ---- Vector3 ----
Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
}
float Vector3::Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float angle = Angle(from, to);
    Vector3 c = Cross(from, to);
    // Only the side that axis points to matters, not its length; an axis perpendicular to the
    // cross product leaves the angle positive.
    return Dot(axis, c) < 0 ? -angle : angle;
}
Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}
Vector3 Vector3::Project(const Vector3& v, const Vector3& n) {
    float sq = Dot(n, n);
    if (sq < Mathf::Epsilon) return zero();
    // Dividing by the squared length means n need not be a unit vector.
    return n * (Dot(v, n) / sq);
}
Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& n) { return v - Project(v, n); }
// n must have unit length: (1, -1, 0) off (0, 1, 0) gives (1, 1, 0).
Vector3 Vector3::Reflect(const Vector3& d, const Vector3& n) { return d - n * (2.0f * Dot(d, n)); }
Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::Clamp01(t);
    float ma = a.magnitude(), mb = b.magnitude();
    if (ma < 1e-6f || mb < 1e-6f) return LerpUnclamped(a, b, t);
    Vector3 na = a / ma, nb = b / mb;
    float dot = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(dot) * t;
    // The part of nb at right angles to na, which together with na spans the plane of the turn.
    // Parallel or opposite vectors leave none, so they are blended in a straight line.
    Vector3 rel = (nb - na * dot);
    if (rel.sqrMagnitude() < 1e-12f) return LerpUnclamped(a, b, t);
    rel = rel.normalized();
    Vector3 dir = na * std::cos(theta) + rel * std::sin(theta);
    // Length is blended apart from direction: (2, 0, 0) and (0, 4, 0) at 0.5 give length 3 at 45
    // degrees.
    return dir * Mathf::LerpUnclamped(ma, mb, t);
}
Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadians, float maxMagnitude) {
    float mc = current.magnitude(), mt = target.magnitude();
    if (mc < 1e-6f || mt < 1e-6f) return MoveTowards(current, target, maxMagnitude);
    float angle = Angle(current, target) * Mathf::Deg2Rad;
    float mag = Mathf::MoveTowards(mc, mt, maxMagnitude);
    if (angle < 1e-6f) return target.normalized() * mag;
    float t = Mathf::Min(1.0f, maxRadians / angle);
    return Slerp(current.normalized(), target.normalized(), t).normalized() * mag;
}
Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
    // Axes are damped independently, so maxSpeed limits each component and not the overall speed.
    return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime, maxSpeed),
            Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime, maxSpeed),
            Mathf::SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime, maxSpeed)};
}
std::string Vector3::ToString() const { return fmt::format("({:.2f}, {:.2f}, {:.2f})", x, y, z); }

// ---- Quaternion ----
namespace {
float Wrap360(float deg) {
    // fmod keeps the sign, so -30 stays -30 and needs the added turn to become 330.
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative can round to exactly 360.
    if (r >= 360.0f) r -= 360.0f;
    // Tiny negatives read as 0, not 359.99...
    if (360.0f - r < 1e-4f) r = 0.0f;
    return r;
}
}  // namespace

Quaternion Quaternion::AngleAxis(float deg, const Vector3& axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    // A quaternion stores the half angle: 90 degrees about up is (0, 0.707, 0, 0.707).
    float h = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) * AngleAxis(zDeg, Vector3::forward());
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(const Vector3& v) const {
    // Rotates with two cross products instead of two quaternion products. This holds only for a
    // unit quaternion, and nothing here normalizes it.
    Vector3 u(x, y, z);
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    // Dividing by the squared length makes this a true inverse for non-unit quaternions too.
    float n = Dot(q, q);
    if (n < 1e-20f) return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(Dot(*this, *this));
    if (m < 1e-20f) return identity();
    return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::eulerAngles() const {
    // Rotation matrix entries of R = Ry * Rx * Rz.
    Quaternion q = normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    float m00 = 1 - 2 * (yy + zz), m02 = 2 * (xz + wy);
    float m10 = 2 * (xy + wz), m11 = 1 - 2 * (xx + zz), m12 = 2 * (yz - wx);
    float m20 = 2 * (xz - wy), m22 = 1 - 2 * (xx + yy);
    // In this rotation order m12 is minus the sine of the x angle.
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ax, ay, az;
    // Once x is within about 0.08 degrees of a right angle, y and z turn about the same line and
    // can't be told apart, so the whole turn goes to y and z is 0.
    if (std::fabs(sx) < 0.999999f) {
        ax = std::asin(sx);
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        ax = sx > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
        ay = std::atan2(-m20, m00);
        az = 0;
    }
    return {Wrap360(ax * Mathf::Rad2Deg), Wrap360(ay * Mathf::Rad2Deg), Wrap360(az * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    // up need not be perpendicular to forward, because u is rebuilt from f and r below.
    Vector3 r = Vector3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Looking straight along up: pick any right axis.
        r = Vector3::Cross(std::fabs(f.y) < 0.99f ? Vector3::up() : Vector3::right(), f);
    }
    r = r.normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times a component known to be large, which avoids losing
    // precision near zero. A half turn about y has trace -1 and takes the m11 branch with s = 4,
    // giving (0, 1, 0, 0).
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return identity();
    // Opposite vectors have a vanishing cross product and 1 + d near 0, so any perpendicular axis
    // serves; up replaces right when a lies along right.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // Normalizing this sum halves the angle without trigonometry: at 90 degrees c has length 1 and
    // w is 1, giving 0.707 each.
    return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b0, float t) {
    Quaternion b = b0;
    float d = Dot(a, b);
    // q and -q are the same rotation, so flipping b picks the shorter way round.
    if (d < 0) {
        d = -d;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    // sin(theta) nears zero here, so a normalized linear blend replaces the division by it.
    if (d > 0.9995f) {
        return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t)
            .normalized();
    }
    float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb).normalized();
}
Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}
Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b0, float t) {
    t = Mathf::Clamp01(t);
    Quaternion b = Dot(a, b0) < 0 ? Quaternion(-b0.x, -b0.y, -b0.z, -b0.w) : b0;
    return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t)
        .normalized();
}
float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    float d = Mathf::Min(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
    // The dot product is the cosine of half the angle. Turns under about 0.16 degrees read as 0,
    // and RotateTowards then snaps to its target.
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}
Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}
void Quaternion::ToAngleAxis(float& deg, Vector3& axis) const {
    Quaternion q = normalized();
    deg = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    float s = std::sqrt(Mathf::Max(0.0f, 1 - q.w * q.w));
    // With almost no turn the axis is arbitrary, and right avoids dividing by zero.
    axis = s < 1e-6f ? Vector3::right() : Vector3(q.x / s, q.y / s, q.z / s);
}
std::string Quaternion::ToString() const { return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", x, y, z, w); }

// ---- Color ----
Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::optional<Color> Color::ParseHtml(std::string_view text) {
    std::string s(text);
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Some differ from the named constructors: "green" is half-bright here, and full green is
    // "lime".
    static const std::pair<const char*, Color> names[] = {
        {"red", red()},     {"cyan", {0, 1, 1, 1}},  {"blue", blue()},   {"darkblue", {0, 0, 0.627f, 1}},
        {"lightblue", {0.678f, 0.847f, 0.902f, 1}},  {"purple", {0.502f, 0, 0.502f, 1}},
        {"yellow", {1, 1, 0, 1}}, {"lime", {0, 1, 0, 1}}, {"fuchsia", {1, 0, 1, 1}}, {"magenta", {1, 0, 1, 1}},
        {"white", white()}, {"silver", {0.753f, 0.753f, 0.753f, 1}}, {"grey", {0.502f, 0.502f, 0.502f, 1}},
        {"gray", {0.502f, 0.502f, 0.502f, 1}}, {"black", black()}, {"orange", {1, 0.647f, 0, 1}},
        {"brown", {0.647f, 0.165f, 0.165f, 1}}, {"maroon", {0.502f, 0, 0, 1}}, {"green", {0, 0.502f, 0, 1}},
        {"olive", {0.502f, 0.502f, 0, 1}}, {"navy", {0, 0, 0.502f, 1}}, {"teal", {0, 0.502f, 0.502f, 1}},
        {"aqua", {0, 1, 1, 1}}};
    for (auto& [n, c] : names)
        if (s == n) return c;
    // Names are matched before the '#' is dropped, so "#red" is rejected as bad hex.
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    // Checked up front, since the helpers below would take -1 as a digit value.
    for (char c : s)
        if (hex(c) < 0) return std::nullopt;
    auto byte = [&](size_t i) { return (hex(s[i]) * 16 + hex(s[i + 1])) / 255.0f; };
    // Multiplying by 17 repeats the digit, so "8" reads as "88", 136 of 255.
    auto nib = [&](size_t i) { return (hex(s[i]) * 17) / 255.0f; };
    // Four digits are accepted too, as RGBA.
    switch (s.size()) {
        case 3: return Color(nib(0), nib(1), nib(2), 1);
        case 4: return Color(nib(0), nib(1), nib(2), nib(3));
        case 6: return Color(byte(0), byte(2), byte(4), 1);
        case 8: return Color(byte(0), byte(2), byte(4), byte(6));
        default: return std::nullopt;
    }
}

namespace {
// 0.5 becomes 127.5 and rounds to 128, written as "80".
int ToByte(float v) { return static_cast<int>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
}  // namespace
// Alpha is dropped and no '#' is written.
std::string Color::ToHtmlRGB(const Color& c) { return fmt::format("{:02X}{:02X}{:02X}", ToByte(c.r), ToByte(c.g), ToByte(c.b)); }
std::string Color::ToHtmlRGBA(const Color& c) {
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
}
Color32::Color32(const Color& c)
    : r(static_cast<uint8_t>(ToByte(c.r))), g(static_cast<uint8_t>(ToByte(c.g))), b(static_cast<uint8_t>(ToByte(c.b))),
      a(static_cast<uint8_t>(ToByte(c.a))) {}
