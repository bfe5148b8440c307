// The world seen from straight above, fitted to the window behind the widgets.
#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/frontend/Coords.h"
#include "engine/frontend/Draw.h"
#include "engine/frontend/Font.h"
#include "engine/navigation/NavMesh.h"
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

// Level geometry from the physics colliders, once that module offers debug data; until then the
// navigation mesh stands in for it. Adds the colliders' extent; false when there are none.
bool AddColliderBounds(Bounds&) { return false; }
void DrawColliders(Painter&, const TopDownView&) {}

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
    float v = std::clamp(0.28f + height * 0.03f, 0.18f, 0.55f);
    return {v, v, v + 0.02f, 1};
}

SDL_Vertex Vertex(Vector2 p, const Color& c) {
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return {{p.x, p.y}, {b(c.r), b(c.g), b(c.b), b(c.a)}, {0, 0}};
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
    bool colliders = AddColliderBounds(bounds);
    if (!colliders)
        for (const Vector3& v : nav.triangles) bounds.Add(v);
    if (bounds.empty()) {
        for (const Dot& d : dots) bounds.Add(d.position);
        for (const NavDebugAgent& a : nav.agents) bounds.Add(a.position);
    }
    if (bounds.empty()) return;
    bounds.Pad(1.0f, 12.0f);
    TopDownView view = TopDownView::Fit(bounds.minX, bounds.minZ, bounds.maxX, bounds.maxZ,
                                        {0, 0, p.width(), p.height()});

    if (colliders) {
        DrawColliders(p, view);
    } else if (!nav.triangles.empty()) {
        std::vector<SDL_Vertex> vertices;
        vertices.reserve(nav.triangles.size());
        for (size_t i = 0; i + 2 < nav.triangles.size(); i += 3) {
            float height = (nav.triangles[i].y + nav.triangles[i + 1].y + nav.triangles[i + 2].y) / 3.0f;
            Color c = GroundColor(height);
            for (size_t k = 0; k < 3; ++k) vertices.push_back(Vertex(view.ToWindow(nav.triangles[i + k]), c));
        }
        SDL_RenderGeometry(p.renderer(), nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
    }

    const Color agentColor{0.95f, 0.85f, 0.30f, 1};
    for (const NavDebugAgent& a : nav.agents) {
        for (size_t i = 1; i < a.corners.size(); ++i)
            p.Line(view.ToWindow(a.corners[i - 1]), view.ToWindow(a.corners[i]), {0.95f, 0.85f, 0.30f, 0.35f});
        p.Circle(view.ToWindow(a.position), std::max(3.0f, a.radius * view.scale),
                 a.onMesh ? agentColor : Color{0.6f, 0.6f, 0.6f, 1}, false);
    }
    float dotRadius = std::max(3.0f, 0.35f * view.scale);
    for (const Dot& d : dots) p.Circle(view.ToWindow(d.position), dotRadius, d.color, true);

    const float pixel = 2;
    for (const Label& l : labels) {
        Vector2 at = view.ToWindow(l.position);
        float width = static_cast<float>(DecodeUtf8(l.text).size()) * kCellWidth * pixel;
        p.Text(l.text, at.x - width * 0.5f, at.y - dotRadius - kCellHeight * pixel, pixel, l.color);
    }
}

}  // namespace frontend
