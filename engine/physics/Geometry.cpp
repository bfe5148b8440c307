/*
 * Answers contact, closest-point, ray and sweep questions about two kinds of world-space shape:
 * round ones, a segment with a radius (a sphere's ends coincide), and oriented boxes. Separation
 * sends each pair to the matching test, which returns a gap that is negative when they overlap, a
 * unit normal pointing from b towards a, and a contact point. Overlaps and Sweep rest on that
 * result. The box code needs unit axes and half extents that aren't negative, as Shape::Box sets
 * them.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

Vector3 AbsV(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Closest points between segments p1-q1 and p2-q2.
void ClosestSegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2, Vector3& c1,
                           Vector3& c2) {
    // The points sought are p1 + d1 * s and p2 + d2 * t, with s and t in 0 to 1. Spheres arrive as
    // segments of zero length, so the short cases below are ordinary input.
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = Vector3::Dot(d1, d1), e = Vector3::Dot(d2, d2), f = Vector3::Dot(d2, r);
    float s = 0, t = 0;
    constexpr float eps = 1e-12f;
    if (a <= eps && e <= eps) {
        s = t = 0;
    } else if (a <= eps) {
        s = 0;
        t = Clamp01(f / e);
    } else {
        float c = Vector3::Dot(d1, r);
        if (e <= eps) {
            t = 0;
            s = Clamp01(-c / a);
        } else {
            float b = Vector3::Dot(d1, d2);
            float denom = a * e - b * b;
            // Parallel segments give a denom near 0; s = 0 will do as a start, because s is worked
            // out again if t has to be clamped.
            s = denom > eps * a * e ? Clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            // Clamping t moves the second point, so s must be found again. With d1 = (4, 0, 0), d2
            // = (1, 2, 0) and r = (-1, -1, 0), s is 0.125 and t -0.5; they become 0.25 and 0.
            if (t < 0) {
                t = 0;
                s = Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Clamp01((b - c) / a);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    if (len2 < 1e-12f) return a;
    return a + ab * Clamp01(Vector3::Dot(p - a, ab) / len2);
}

// Some unit vector across the segment, for shapes whose cores coincide.
Vector3 Across(const Shape& s) {
    Vector3 axis = s.p1 - s.p0;
    if (axis.sqrMagnitude() < 1e-12f) return Vector3::up();
    Vector3 n = Vector3::Cross(axis, Vector3::up());
    if (n.sqrMagnitude() < 1e-12f) n = Vector3::Cross(axis, Vector3::right());
    return n.normalized();
}

// Takes both shapes as segments with a radius: the gap is the distance between the segments less
// both radii. Spheres of radius 1 with centres 1.5 apart get a separation of -0.5.
Contact RoundRound(const Shape& a, const Shape& b) {
    Vector3 ca, cb;
    ClosestSegmentSegment(a.p0, a.p1, b.p0, b.p1, ca, cb);
    Vector3 v = ca - cb;
    float d = v.magnitude();
    Contact c;
    if (d > 1e-6f) {
        c.normal = v / d;
    } else {
        // The segments meet, so their nearest points give no direction; the centres are tried,
        // then a direction across b.
        Vector3 between = a.center - b.center;
        c.normal = between.sqrMagnitude() > 1e-12f ? between.normalized() : Across(b);
    }
    c.separation = d - a.radius - b.radius;
    c.point = ((ca - c.normal * a.radius) + (cb + c.normal * b.radius)) * 0.5f;
    return c;
}

// Squared distance between a segment and a box centred at the origin, both in box-local coordinates: the
// distance is quadratic in the segment parameter between the points where the segment crosses a slab face.
float SegmentBoxDistance2(const Vector3& s0, const Vector3& s1, const Vector3& h, float& tBest) {
    Vector3 d = s1 - s0;
    // Room for both ends and at most two crossings on each of three axes.
    float ts[8];
    int n = 0;
    ts[n++] = 0;
    ts[n++] = 1;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(d[k]) < 1e-12f) continue;
        for (float bound : {-h[k], h[k]}) {
            float t = (bound - s0[k]) / d[k];
            if (t > 0 && t < 1) ts[n++] = t;
        }
    }
    // Between neighbours in this order, each coordinate stays on one side of its faces, so the
    // distance is one quadratic per piece.
    std::sort(ts, ts + n);
    auto eval = [&](float t) {
        Vector3 p = s0 + d * t;
        float acc = 0;
        for (int k = 0; k < 3; ++k) {
            float c = std::clamp(p[k], -h[k], h[k]);
            acc += (p[k] - c) * (p[k] - c);
        }
        return acc;
    };
    tBest = 0;
    float best = eval(0);
    if (float f = eval(1); f < best) {
        best = f;
        tBest = 1;
    }
    for (int i = 0; i + 1 < n; ++i) {
        float ta = ts[i], tb = ts[i + 1];
        if (tb - ta < 1e-9f) continue;
        Vector3 pm = s0 + d * ((ta + tb) * 0.5f);
        float num = 0, den = 0;
        for (int k = 0; k < 3; ++k) {
            float bound;
            if (pm[k] < -h[k])
                bound = -h[k];
            else if (pm[k] > h[k])
                bound = h[k];
            else
                continue;
            num += d[k] * (bound - s0[k]);
            den += d[k] * d[k];
        }
        // Setting the derivative to zero gives num / den. For half extents of 1 and a segment from
        // (1, 4, 0) to (4, 1, 0) that is 9 / 18, so t = 0.5. With den 0 the distance is constant
        // over the piece and ta will do.
        float t = den > 0 ? std::clamp(num / den, ta, tb) : ta;
        if (float f = eval(t); f < best) {
            best = f;
            tBest = t;
        }
    }
    return best;
}

Vector3 ClampToBox(const Vector3& l, const Vector3& h) {
    return {std::clamp(l.x, -h.x, h.x), std::clamp(l.y, -h.y, h.y), std::clamp(l.z, -h.z, h.z)};
}

// a is round, b a box; the normal moves a out of b.
Contact RoundBox(const Shape& a, const Shape& b) {
    Vector3 s0 = b.ToLocal(a.p0), s1 = b.ToLocal(a.p1);
    float t = 0;
    float d2 = SegmentBoxDistance2(s0, s1, b.half, t);
    Contact c;
    if (d2 > 1e-12f) {
        Vector3 onSeg = s0 + (s1 - s0) * t;
        Vector3 onBox = ClampToBox(onSeg, b.half);
        float d = std::sqrt(d2);
        Vector3 nl = (onSeg - onBox) / d;
        c.normal = (b.axis[0] * nl.x + b.axis[1] * nl.y + b.axis[2] * nl.z).normalized();
        c.separation = d - a.radius;
        c.point = b.FromLocal(onBox);
        return c;
    }
    // The core reaches inside the box: push out through the face that needs the least travel.
    float best = kInf;
    int axis = 1;
    float sign = 1;
    for (int k = 0; k < 3; ++k) {
        float lo = std::min(s0[k], s1[k]), hi = std::max(s0[k], s1[k]);
        // How far the whole segment must move to clear the face on either side. With a half extent
        // of 1 and a segment from -0.2 to 0.5, up is 1.2 and down 1.5.
        float up = b.half[k] - lo, down = hi + b.half[k];
        if (up < best) {
            best = up;
            axis = k;
            sign = 1;
        }
        if (down < best) {
            best = down;
            axis = k;
            sign = -1;
        }
    }
    // The end farthest from the exit face, moved onto that face; the clamp below brings its other
    // coordinates into the box.
    Vector3 deepest = (s0[axis] * sign < s1[axis] * sign) ? s0 : s1;
    deepest[axis] = b.half[axis] * sign;
    c.normal = b.axis[axis] * sign;
    c.separation = -(best + a.radius);
    c.point = b.FromLocal(ClampToBox(deepest, b.half));
    return c;
}

// The corner farthest along dir, except that an axis nearly square to dir stays at its middle.
// Straight up on an unrotated box this gives the centre of the top face.
Vector3 Support(const Shape& s, const Vector3& dir) {
    Vector3 p = s.center;
    for (int k = 0; k < 3; ++k) {
        float dp = Vector3::Dot(s.axis[k], dir);
        if (dp > 1e-4f)
            p += s.axis[k] * s.half[k];
        else if (dp < -1e-4f)
            p -= s.axis[k] * s.half[k];
    }
    return p;
}

// Finds the direction with the largest gap among 15: three face normals of each box and nine edge
// pairs. If the boxes overlap, that is the direction of least depth. If they are apart, the gap
// can fall short of the true distance but not exceed it, which Sweep relies on: half extents of 1
// offset by (2.5, 2.5, 0) give 0.5, not 0.71.
Contact BoxBox(const Shape& a, const Shape& b) {
    Vector3 d = a.center - b.center;
    float best = -kInf;
    Vector3 bestN = Vector3::up();
    auto test = [&](Vector3 l, bool face) {
        float len2 = l.sqrMagnitude();
        if (len2 < 1e-8f) return;
        l = l / std::sqrt(len2);
        float ra = 0, rb = 0;
        for (int k = 0; k < 3; ++k) {
            ra += a.half[k] * std::fabs(Vector3::Dot(a.axis[k], l));
            rb += b.half[k] * std::fabs(Vector3::Dot(b.axis[k], l));
        }
        float dist = Vector3::Dot(d, l);
        float s = std::fabs(dist) - ra - rb;
        // Edge axes must beat the faces clearly: nearly parallel edges give noisy normals.
        if (s > best + (face ? 0.0f : 1e-3f)) {
            best = s;
            bestN = dist >= 0 ? l : -l;
        }
    };
    for (int k = 0; k < 3; ++k) test(a.axis[k], true);
    for (int k = 0; k < 3; ++k) test(b.axis[k], true);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) test(Vector3::Cross(a.axis[i], b.axis[j]), false);
    Contact c;
    c.separation = best;
    c.normal = bestN;
    c.point = (Support(a, -bestN) + Support(b, bestN)) * 0.5f;
    return c;
}

// Needs a unit dir, so the leading coefficient drops out. t is the first crossing, negative if
// behind the origin. From 5 away, aimed at the centre with radius 1, b is -5 and cc 24, so t = 4.
bool RaySphereEntry(const Vector3& o, const Vector3& dir, const Vector3& c, float r, float& t) {
    Vector3 m = o - c;
    float b = Vector3::Dot(m, dir);
    float cc = m.sqrMagnitude() - r * r;
    float disc = b * b - cc;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- Shape

Shape Shape::Sphere(const Vector3& c, float r) {
    Shape s;
    s.kind = ShapeKind::Round;
    s.center = s.p0 = s.p1 = c;
    s.radius = std::max(0.0f, r);
    return s;
}

Shape Shape::Capsule(const Vector3& a, const Vector3& b, float r) {
    Shape s;
    s.kind = ShapeKind::Round;
    s.p0 = a;
    s.p1 = b;
    s.center = (a + b) * 0.5f;
    s.radius = std::max(0.0f, r);
    return s;
}

Shape Shape::Box(const Vector3& c, const Quaternion& rotation, const Vector3& halfExtents) {
    Shape s;
    s.kind = ShapeKind::Box;
    s.center = c;
    s.axis[0] = (rotation * Vector3::right()).normalized();
    s.axis[1] = (rotation * Vector3::up()).normalized();
    s.axis[2] = (rotation * Vector3::forward()).normalized();
    s.half = AbsV(halfExtents);
    return s;
}

void Shape::Translate(const Vector3& d) {
    center += d;
    p0 += d;
    p1 += d;
}

Aabb Shape::Bounds() const {
    if (kind == ShapeKind::Round) {
        Vector3 r(radius, radius, radius);
        return {Vector3::Min(p0, p1) - r, Vector3::Max(p0, p1) + r};
    }
    // Adds up what each box axis reaches along the world axis: half extents of 1 turned 45 degrees
    // about y reach about 1.41 on x.
    Vector3 e;
    for (int i = 0; i < 3; ++i)
        e[i] = std::fabs(axis[0][i]) * half.x + std::fabs(axis[1][i]) * half.y + std::fabs(axis[2][i]) * half.z;
    return {center - e, center + e};
}

float Shape::Thickness() const {
    if (kind == ShapeKind::Round) return radius;
    return std::min(half.x, std::min(half.y, half.z));
}

Vector3 Shape::ToLocal(const Vector3& p) const {
    Vector3 v = p - center;
    return {Vector3::Dot(v, axis[0]), Vector3::Dot(v, axis[1]), Vector3::Dot(v, axis[2])};
}

Vector3 Shape::FromLocal(const Vector3& l) const { return center + axis[0] * l.x + axis[1] * l.y + axis[2] * l.z; }

// ---------------------------------------------------------------- pair tests

Contact Separation(const Shape& a, const Shape& b) {
    if (a.kind == ShapeKind::Round && b.kind == ShapeKind::Round) return RoundRound(a, b);
    if (a.kind == ShapeKind::Round) return RoundBox(a, b);
    if (b.kind == ShapeKind::Round) {
        // RoundBox wants the round shape first and returns a normal out of the box, so after the
        // swap the normal is turned to point from b to a again.
        Contact c = RoundBox(b, a);
        c.normal = -c.normal;
        return c;
    }
    return BoxBox(a, b);
}

bool Overlaps(const Shape& a, const Shape& b) { return Separation(a, b).separation < 0; }

bool ContainsPoint(const Shape& s, const Vector3& p, float tolerance) {
    if (s.kind == ShapeKind::Round) {
        float r = s.radius - tolerance;
        // Without this a negative r would square to a positive limit and count points as inside.
        if (r <= 0) return false;
        return (p - ClosestOnSegment(s.p0, s.p1, p)).sqrMagnitude() < r * r;
    }
    Vector3 l = s.ToLocal(p);
    for (int k = 0; k < 3; ++k)
        if (std::fabs(l[k]) >= s.half[k] - tolerance) return false;
    return true;
}

Vector3 ClosestPoint(const Shape& s, const Vector3& p) {
    if (s.kind == ShapeKind::Round) {
        Vector3 c = ClosestOnSegment(s.p0, s.p1, p);
        Vector3 v = p - c;
        float d2 = v.sqrMagnitude();
        // Also takes d2 = 0, so the division below never meets zero.
        if (d2 <= s.radius * s.radius) return p;
        return c + v / std::sqrt(d2) * s.radius;
    }
    return s.FromLocal(ClampToBox(s.ToLocal(p), s.half));
}

bool RayCast(const Shape& s, const Vector3& origin, const Vector3& dir, float maxDistance, float& distance,
             Vector3& normal) {
    if (ContainsPoint(s, origin)) return false;
    float best = kInf;
    Vector3 bestNormal;
    if (s.kind == ShapeKind::Round) {
        float t;
        if (RaySphereEntry(origin, dir, s.p0, s.radius, t) && t < best) best = t;
        Vector3 axis = s.p1 - s.p0;
        float len = axis.magnitude();
        if (len > 1e-6f) {
            if (RaySphereEntry(origin, dir, s.p1, s.radius, t) && t < best) best = t;
            Vector3 u = axis / len;
            Vector3 m = origin - s.p0;
            // Dropping the part along the axis leaves a ray against a circle. dp is no longer of
            // unit length, so a stays in the formula.
            Vector3 dp = dir - u * Vector3::Dot(dir, u);
            Vector3 mp = m - u * Vector3::Dot(m, u);
            float a = dp.sqrMagnitude();
            if (a > 1e-12f) {
                float b = 2 * Vector3::Dot(mp, dp);
                float c = mp.sqrMagnitude() - s.radius * s.radius;
                float disc = b * b - 4 * a * c;
                if (disc >= 0) {
                    float tc = (-b - std::sqrt(disc)) / (2 * a);
                    float y = Vector3::Dot(m + dir * tc, u);
                    // Beyond the ends the cylinder is not part of the capsule, and the cap spheres
                    // decide. Both spheres lie within the capsule, so the smallest t is the true
                    // entry.
                    if (y >= 0 && y <= len && tc < best) best = tc;
                }
            }
        }
        // An entry slightly behind the origin is accepted, down to -kInsideTolerance, and reported
        // as distance 0.
        if (best == kInf || best < -kInsideTolerance || best > maxDistance) return false;
        Vector3 p = origin + dir * std::max(0.0f, best);
        Vector3 n = p - ClosestOnSegment(s.p0, s.p1, p);
        // With a radius of 0 the hit lies on the segment and gives no direction, so the normal
        // faces back along the ray.
        bestNormal = n.sqrMagnitude() > 1e-12f ? n.normalized() : -dir;
    } else {
        Vector3 lo = s.ToLocal(origin);
        Vector3 ld(Vector3::Dot(dir, s.axis[0]), Vector3::Dot(dir, s.axis[1]), Vector3::Dot(dir, s.axis[2]));
        // The ray is inside the box from its latest entry to its earliest exit over the three
        // pairs of faces. From x = -3 along +x with half extent 1, these are 2 and 4, and the hit
        // is on the -x face.
        float tEnter = -kInf, tExit = kInf;
        int enterAxis = -1;
        float enterSign = 1;
        for (int k = 0; k < 3; ++k) {
            if (std::fabs(ld[k]) < 1e-12f) {
                if (lo[k] < -s.half[k] || lo[k] > s.half[k]) return false;
                continue;
            }
            float tNeg = (-s.half[k] - lo[k]) / ld[k];
            float tPos = (s.half[k] - lo[k]) / ld[k];
            float t0 = std::min(tNeg, tPos), t1 = std::max(tNeg, tPos);
            if (t0 > tEnter) {
                tEnter = t0;
                enterAxis = k;
                enterSign = tNeg < tPos ? -1.0f : 1.0f;
            }
            tExit = std::min(tExit, t1);
            if (tEnter > tExit) return false;
        }
        if (enterAxis < 0 || tEnter < -kInsideTolerance || tEnter > maxDistance) return false;
        best = tEnter;
        bestNormal = s.axis[enterAxis] * enterSign;
    }
    distance = std::max(0.0f, best);
    normal = bestNormal;
    return true;
}

bool Sweep(const Shape& a, const Vector3& d, const Shape& b, float& t, Contact& contact) {
    constexpr float tol = 1e-4f;
    float len = d.magnitude();
    if (len < 1e-9f) return false;
    Contact c = Separation(a, b);
    // Shapes that already overlap are not a hit; nor, below, is touching while moving apart or
    // sliding along.
    if (c.separation < 0) return false;
    if (c.separation < tol) {
        if (Vector3::Dot(d, c.normal) >= 0) return false;
        t = 0;
        contact = c;
        return true;
    }
    // Conservative advancement: the gap can shrink by at most the distance moved, so stepping by the gap
    // never jumps past the first touch.
    float tt = 0;
    for (int i = 0; i < 64; ++i) {
        // Aims half the tolerance short of contact, so a step can end within tol without going
        // through. t is a fraction of d: a gap of 2 with a move of 4 gives about 0.5.
        tt += (c.separation - tol * 0.5f) / len;
        if (tt > 1) return false;
        Shape moved = a;
        moved.Translate(d * tt);
        c = Separation(moved, b);
        if (c.separation < tol) {
            t = tt;
            contact = c;
            return true;
        }
    }
    return false;
}

}  // namespace engine::physics
