// The debug map: the world seen from straight above, fitted to the picture over a dimmed scene.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/frontend/Coords.h"
#include "engine/frontend/Draw.h"
#include "engine/frontend/Text.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace frontend {
namespace {

struct Bounds {
    float minX = std::numeric_limits<float>::max(), minZ = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest(), maxZ = std::numeric_limits<float>::lowest();
    bool empty() const { return minX > maxX; }
    void Add(const Vector3& p) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    // Some air around the content, and never closer than a few metres across.
    void Pad(float margin, float minExtent) {
        float cx = (minX + maxX) * 0.5f, cz = (minZ + maxZ) * 0.5f;
        float hx = std::max((maxX - minX) * 0.5f + margin, minExtent * 0.5f);
        float hz = std::max((maxZ - minZ) * 0.5f + margin, minExtent * 0.5f);
        minX = cx - hx;
        maxX = cx + hx;
        minZ = cz - hz;
        maxZ = cz + hz;
    }
};

struct Dot {
    Vector3 position;
    Color color;
};

struct Label {
    Vector3 position;
    std::string text;
    Color color;
};


Color TagColor(const std::string& tag) {
    if (tag == "Player") return {0.30f, 0.80f, 1.00f, 1};
    if (tag == "Monster" || tag == "Enemy") return {0.95f, 0.25f, 0.25f, 1};
    if (tag == "Ally") return {0.35f, 0.95f, 0.45f, 1};
    // Any other tag: a steady colour of its own.
    size_t h = std::hash<std::string>{}(tag);
    return {0.45f + 0.5f * static_cast<float>(h & 0xFF) / 255.0f,
            0.45f + 0.5f * static_cast<float>((h >> 8) & 0xFF) / 255.0f,
            0.45f + 0.5f * static_cast<float>((h >> 16) & 0xFF) / 255.0f, 1};
}

bool Shown(const std::string& tag) { return tag != "Untagged" && tag != "MainCamera" && tag != "EditorOnly"; }

// Higher floors lighter.
Color GroundColor(float height) {
    float v = std::clamp(0.28f + height * 0.08f, 0.18f, 0.60f);
    return {v, v, v + 0.02f, 1};
}

Vertex2 Vertex(Vector2 p, const Color& c) { return {p.x, p.y, 0, 0, c.r, c.g, c.b, c.a}; }

// A collider's outline seen from above: the convex hull of its shape's points on the ground plane.
struct Footprint {
    std::vector<Vector3> hull;  // counter-clockwise in x, z (y keeps the top height)
    float top = 0;
    bool solid = true;    // not a trigger
    bool moving = false;  // has a dynamic body (the dots show those objects)
};

float Cross(const Vector3& o, const Vector3& a, const Vector3& b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// Monotone chain over x, z.
std::vector<Vector3> Hull(std::vector<Vector3> pts) {
    std::sort(pts.begin(), pts.end(), [](const Vector3& a, const Vector3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    if (pts.size() < 3) return pts;
    std::vector<Vector3> h(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
        h[k++] = pts[i - 1];
    }
    h.resize(k - 1);
    return h;
}

std::vector<Footprint> ColliderFootprints() {
    std::vector<Footprint> out;
    for (const DebugShape& d : Physics::DebugShapes()) {
        std::vector<Vector3> pts;
        Footprint f;
        f.solid = !d.isTrigger;
        f.moving = d.dynamic;
        if (d.type == ColliderType::Box) {
            for (int i = 0; i < 8; ++i) {
                Vector3 corner((i & 1 ? 1 : -1) * d.halfExtents.x, (i & 2 ? 1 : -1) * d.halfExtents.y,
                               (i & 4 ? 1 : -1) * d.halfExtents.z);
                pts.push_back(d.center + d.rotation * corner);
            }
        } else {
            // A sphere, or a capsule's two end spheres, as rings of points.
            float half = d.type == ColliderType::Capsule ? std::max(0.0f, d.height * 0.5f - d.radius) : 0.0f;
            Vector3 axis = d.rotation * Vector3(0, half, 0);
            for (const Vector3& c : {d.center + axis, d.center - axis})
                for (int i = 0; i < 12; ++i) {
                    float a = 2 * Mathf::PI * static_cast<float>(i) / 12.0f;
                    pts.push_back(c + Vector3(std::cos(a) * d.radius, d.radius, std::sin(a) * d.radius));
                }
        }
        f.top = pts.front().y;
        for (const Vector3& p : pts) f.top = std::max(f.top, p.y);
        f.hull = Hull(std::move(pts));
        if (f.hull.size() >= 3) out.push_back(std::move(f));
    }
    // Low floors first, walls over them.
    std::stable_sort(out.begin(), out.end(), [](const Footprint& a, const Footprint& b) { return a.top < b.top; });
    return out;
}

void FillPolygon(Painter& p, const TopDownView& view, const std::vector<Vector3>& hull, const Color& c) {
    std::vector<Vertex2> fan;
    Vector2 first = view.ToWindow(hull[0]);
    for (size_t i = 1; i + 1 < hull.size(); ++i) {
        fan.push_back(Vertex(first, c));
        fan.push_back(Vertex(view.ToWindow(hull[i]), c));
        fan.push_back(Vertex(view.ToWindow(hull[i + 1]), c));
    }
    p.Triangles(fan);
}

void Outline(Painter& p, const TopDownView& view, const std::vector<Vector3>& hull, const Color& c) {
    for (size_t i = 0; i < hull.size(); ++i) p.Line(view.ToWindow(hull[i]), view.ToWindow(hull[(i + 1) % hull.size()]), c);
}

// The level is drawn from its colliders when it has solid static ones (the navigation mesh stands in
// otherwise): those filled, higher ones lighter; triggers and moving bodies outlined. Adds the level's
// extent to the bounds; false when there is no solid static collider.
bool AddColliderBounds(const std::vector<Footprint>& shapes, Bounds& bounds) {
    bool any = false;
    for (const Footprint& f : shapes) {
        if (!f.solid || f.moving) continue;
        for (const Vector3& v : f.hull) bounds.Add(v);
        any = true;
    }
    return any;
}

void DrawColliders(Painter& p, const TopDownView& view, const std::vector<Footprint>& shapes) {
    for (const Footprint& f : shapes) {
        if (f.solid && !f.moving) {
            FillPolygon(p, view, f.hull, GroundColor(f.top));
            Outline(p, view, f.hull, {0, 0, 0, 0.35f});
        } else if (!f.solid) {
            Outline(p, view, f.hull, {0.95f, 0.80f, 0.20f, 0.6f});
        } else {
            Outline(p, view, f.hull, {0.85f, 0.85f, 0.90f, 0.5f});
        }
    }
}
}  // namespace

void DrawWorld(Painter& p) {
    NavDebugData nav = NavMesh::GetDebugData();
    std::vector<Dot> dots;
    std::vector<Label> labels;
    engine::detail::ForEachObject(false, [&](GameObject* g) {
        if (engine::detail::AsRect(g->transform())) return true;  // widgets are drawn by the canvases
        if (Shown(g->tag)) dots.push_back({g->transform()->position(), TagColor(g->tag)});
        if (auto* t = g->GetComponent<WorldText>(); t && !t->text.empty()) {
            std::string text = t->richText ? engine::detail::StripTags(t->text) : t->text;
            labels.push_back({g->transform()->position(), std::move(text), t->color});
        }
        return true;
    });

    // What the view fits: the level geometry when there is some, else whatever is on the map.
    Bounds bounds;
    std::vector<Footprint> shapes = ColliderFootprints();
    bool colliders = AddColliderBounds(shapes, bounds);
    if (!colliders)
        for (const Vector3& v : nav.triangles) bounds.Add(v);
    if (bounds.empty()) {
        for (const Dot& d : dots) bounds.Add(d.position);
        for (const NavDebugAgent& a : nav.agents) bounds.Add(a.position);
    }
    p.FillRect(0, 0, static_cast<float>(p.width()), static_cast<float>(p.height()), {0.05f, 0.06f, 0.08f, 0.7f});
    if (bounds.empty()) return;
    bounds.Pad(1.0f, 12.0f);
    TopDownView view = TopDownView::Fit(bounds.minX, bounds.minZ, bounds.maxX, bounds.maxZ,
                                        {0, 0, p.width(), p.height()});

    if (!colliders && !nav.triangles.empty()) {
        std::vector<Vertex2> vertices;
        vertices.reserve(nav.triangles.size());
        for (size_t i = 0; i + 2 < nav.triangles.size(); i += 3) {
            float height = (nav.triangles[i].y + nav.triangles[i + 1].y + nav.triangles[i + 2].y) / 3.0f;
            Color c = GroundColor(height);
            for (size_t k = 0; k < 3; ++k) vertices.push_back(Vertex(view.ToWindow(nav.triangles[i + k]), c));
        }
        p.Triangles(vertices);
    }
    DrawColliders(p, view, shapes);

    const Color agentColor{0.95f, 0.85f, 0.30f, 1};
    for (const NavDebugAgent& a : nav.agents) {
        for (size_t i = 1; i < a.corners.size(); ++i)
            p.Line(view.ToWindow(a.corners[i - 1]), view.ToWindow(a.corners[i]), {0.95f, 0.85f, 0.30f, 0.35f});
        p.Circle(view.ToWindow(a.position), std::max(3.0f, a.radius * view.scale),
                 a.onMesh ? agentColor : Color{0.6f, 0.6f, 0.6f, 1}, false);
    }
    float dotRadius = std::max(3.0f, 0.35f * view.scale);
    for (const Dot& d : dots) p.Circle(view.ToWindow(d.position), dotRadius, d.color, true);

    const float size = 12;
    for (const Label& l : labels) {
        Vector2 at = view.ToWindow(l.position);
        Fonts::Label(p, l.text, at.x, at.y - dotRadius - size, size, l.color);
    }
}

}  // namespace frontend
