/*
 * Builds the vertices, normals and triangles of the stock shapes, and refreshes the bounds and
 * normals of a mesh from its points. Round shapes are first described as rows from bottom to top,
 * which Sweep turns about y; flat ones are laid down by Face, and Cap closes the cylinder. These
 * helpers append and count their indices from the vertices already present, so several can fill
 * one mesh. Primitive and CoarsePrimitive call Build the first time a shape is asked for and hand
 * out that same shared mesh afterwards, so editing it changes it for everyone holding it.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <atomic>
#include <cmath>

namespace {
// Atomic, so meshes constructed on different threads still get different numbers; counting starts
// at 1.
std::atomic<uint64_t> nextUid{1};

// A ring-swept shape about y: rows of rings from the bottom up, each ring `segments` + 1 vertices (the seam
// repeated so normals stay smooth). `profile(row)` gives the ring's radius, height and normal tilt.
struct Row {
    float radius, y, ny;  // ny: the y part of the unit normal
};
void Sweep(Mesh& m, const std::vector<Row>& rows, int segments) {
    int base = m.vertexCount();
    for (const Row& r : rows) {
        // The horizontal part of the unit normal. The max keeps a rounding error near a pole (ny
        // just past 1) from giving the square root of a negative number.
        float side = std::sqrt(std::max(0.0f, 1 - r.ny * r.ny));
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            float c = std::cos(a), sn = std::sin(a);
            m.vertices.push_back({r.radius * c, r.y, r.radius * sn});
            m.normals.push_back({side * c, r.ny, side * sn});
        }
    }
    int ring = segments + 1;
    // Each row is joined to the one above it, so the last row only serves as an upper edge.
    // Writing row + 1 < size also copes with an empty list, where size - 1 would wrap around.
    for (size_t row = 0; row + 1 < rows.size(); ++row)
        for (int s = 0; s < segments; ++s) {
            // With 24 segments a ring holds 25 vertices, so row 1, s 0 gives a = 25, b = 26, c =
            // 50, d = 51 past base.
            int a = base + static_cast<int>(row) * ring + s, b = a + 1, c = a + ring, d = c + 1;
            // Outward-facing, clockwise seen from outside.
            m.triangles.insert(m.triangles.end(), {a, c, b, b, c, d});
        }
}

// A flat disc at height y facing up (ny = 1) or down (ny = -1).
void Cap(Mesh& m, float radius, float y, float ny, int segments) {
    // Taken before the push, so it is the centre's own index and the rim starts at centre + 1. The
    // rim does not reuse the side's vertices: their normals point outward, and sharing them would
    // lose the sharp edge.
    int centre = m.vertexCount();
    m.vertices.push_back({0, y, 0});
    m.normals.push_back({0, ny, 0});
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({radius * std::cos(a), y, radius * std::sin(a)});
        m.normals.push_back({0, ny, 0});
    }
    for (int s = 0; s < segments; ++s) {
        int a = centre + 1 + s, b = a + 1;
        if (ny > 0) m.triangles.insert(m.triangles.end(), {centre, b, a});
        else m.triangles.insert(m.triangles.end(), {centre, a, b});
    }
}

// A quad from four corners given clockwise seen from the front.
void Face(Mesh& m, const std::array<Vector3, 4>& c, const Vector3& normal) {
    int base = m.vertexCount();
    for (const auto& v : c) {
        m.vertices.push_back(v);
        m.normals.push_back(normal);
    }
    // Two triangles split along the diagonal from the first corner to the third.
    m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void BuildCube(Mesh& m) {
    const float h = 0.5f;
    // Each face's corners go clockwise seen from outside (left-handed: x right, y up, z forward).
    Face(m, {{{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}}, Vector3::back());
    Face(m, {{{h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}}}, Vector3::forward());
    Face(m, {{{-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}}}, Vector3::left());
    Face(m, {{{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}}, Vector3::right());
    Face(m, {{{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}}}, Vector3::up());
    Face(m, {{{-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}}}, Vector3::down());
}

constexpr int kSegments = 24;
constexpr int kCapRows = 8;

// Half a sphere of rows from the equator toward a pole, lifted by `offset`.
void Hemisphere(std::vector<Row>& rows, float radius, float offset, bool top, int capRows = kCapRows) {
    for (int i = 0; i <= capRows; ++i) {
        // The lower half runs from pole to equator and the upper from equator to pole, so both add
        // rows bottom to top, the order Sweep's winding depends on.
        int k = top ? i : capRows - i;
        float phi = (Mathf::PI / 2) * static_cast<float>(k) / static_cast<float>(capRows);  // 0 at the equator
        float sign = top ? 1.0f : -1.0f;
        rows.push_back({radius * std::cos(phi), offset + sign * radius * std::sin(phi), sign * std::sin(phi)});
    }
}

std::shared_ptr<Mesh> Build(PrimitiveType type, int segments = kSegments, int capRows = kCapRows) {
    auto m = std::make_shared<Mesh>(ToString(type));
    switch (type) {
        case PrimitiveType::Cube: BuildCube(*m); break;
        case PrimitiveType::Sphere: {
            std::vector<Row> rows;
            Hemisphere(rows, 0.5f, 0, false, capRows);
            rows.pop_back();  // the equator once
            Hemisphere(rows, 0.5f, 0, true, capRows);
            Sweep(*m, rows, segments);
            break;
        }
        case PrimitiveType::Capsule: {
            std::vector<Row> rows;
            Hemisphere(rows, 0.5f, -0.5f, false, capRows);
            // Both equators stay: they lie at y -0.5 and 0.5, and the band Sweep puts between them
            // is the straight wall. The whole capsule spans y -1 to 1.
            Hemisphere(rows, 0.5f, 0.5f, true, capRows);
            Sweep(*m, rows, segments);
            break;
        }
        case PrimitiveType::Cylinder:
            Sweep(*m, {{0.5f, -1, 0}, {0.5f, 1, 0}}, segments);
            Cap(*m, 0.5f, 1, 1, segments);
            Cap(*m, 0.5f, -1, -1, segments);
            break;
        case PrimitiveType::Plane:
            Face(*m, {{{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}}, Vector3::up());
            break;
        case PrimitiveType::Quad:
            Face(*m, {{{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}}}, Vector3::back());
            break;
    }
    // Has to follow the shape code, since the bounds come from the finished vertices.
    m->RecalculateBounds();
    return m;
}
}  // namespace

const char* ToString(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere: return "Sphere";
        case PrimitiveType::Capsule: return "Capsule";
        case PrimitiveType::Cylinder: return "Cylinder";
        case PrimitiveType::Cube: return "Cube";
        case PrimitiveType::Plane: return "Plane";
        case PrimitiveType::Quad: return "Quad";
    }
    return "?";
}

Mesh::Mesh() : uid_(nextUid++) {}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds();
    } else {
        // Starts from a real vertex, not zero, so a mesh lying away from the origin does not get
        // bounds stretched to include it.
        Vector3 lo = vertices[0], hi = vertices[0];
        for (const auto& v : vertices) {
            lo = Vector3::Min(lo, v);
            hi = Vector3::Max(hi, v);
        }
        bounds_.SetMinMax(lo, hi);
    }
    MarkChanged();
}

// An empty mesh passes; normals are not looked at.
bool Mesh::Valid() const {
    if (triangles.size() % 3 != 0) return false;
    for (int i : triangles)
        if (i < 0 || i >= vertexCount()) return false;
    return true;
}

// Replaces all normals with the average direction of the triangles around each vertex. The cross
// product's length is twice the triangle's area, so larger triangles count for more.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::zero());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        int n = vertexCount();
        // Triangles with a bad index are skipped, so this can run on a mesh for which Valid is
        // false.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        // Clockwise from the front in a left-handed frame: (b - a) x (c - a) points to the front.
        Vector3 face = Vector3::Cross(vertices[static_cast<size_t>(b)] - vertices[static_cast<size_t>(a)],
                                      vertices[static_cast<size_t>(c)] - vertices[static_cast<size_t>(a)]);
        for (int i : {a, b, c}) normals[static_cast<size_t>(i)] += face;
    }
    for (auto& v : normals) v = v.normalized();
    MarkChanged();
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    static std::shared_ptr<Mesh> cache[6];
    auto& slot = cache[static_cast<int>(type)];
    if (!slot) slot = Build(type);
    return slot;
}

std::shared_ptr<Mesh> Mesh::CoarsePrimitive(PrimitiveType type) {
    static std::shared_ptr<Mesh> cache[6];
    auto& slot = cache[static_cast<int>(type)];
    // A sphere here has 7 rows of 11 vertices, 77 in all, against 17 rows of 25, 425, from
    // Primitive. Cube, plane and quad ignore both numbers and come out the same shape, though as
    // separate meshes.
    if (!slot) slot = Build(type, 10, 3);
    return slot;
}
