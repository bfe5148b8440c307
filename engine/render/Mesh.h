#pragma once
// Triangle geometry in an object's local frame, and the stock primitives every stand-in shape is made of.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"

// Sizes: cube 1 x 1 x 1; sphere 1 across; capsule and cylinder 1 across and 2 tall along y; plane 10 x 10
// in x and z facing up; quad 1 x 1 in x and y facing -z (toward a camera looking along +z).
enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };
const char* ToString(PrimitiveType type);

class Mesh {
public:
    Mesh();
    explicit Mesh(std::string meshName) : Mesh() { name = std::move(meshName); }

    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    // Three vertex indices per triangle, clockwise seen from the front (the platform's winding).
    std::vector<int> triangles;

    // The local box around the vertices, as of the last RecalculateBounds.
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals from the triangles; a triangle with an index out of range is skipped.
    void RecalculateNormals();
    // Call after changing the arrays, so a drawing back end uploads them again.
    void MarkChanged() { ++version_; }
    uint64_t version() const { return version_; }
    // Stable while the mesh lives: the key of caches outside it.
    uint64_t uid() const { return uid_; }
    int vertexCount() const { return static_cast<int>(vertices.size()); }
    // Triangles whose three indices are all in range (the rest are not drawn).
    bool Valid() const;

    // The shared stock mesh of that primitive (built once per program).
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
    // The same shape in far fewer triangles, shared, for the many small parts of figures.
    static std::shared_ptr<Mesh> CoarsePrimitive(PrimitiveType type);

private:
    Bounds bounds_;
    uint64_t version_ = 1;
    uint64_t uid_;
};
