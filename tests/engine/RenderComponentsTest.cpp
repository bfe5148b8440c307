/*
 * Builds meshes, renderers and mesh colliders and checks the values the engine derives from them:
 * winding, normals, draw colours, bounds, line widths and collider boxes. Each test sets fields
 * directly or through setters and then reads the derived result back from the same object. Refused
 * calls are checked through the log that the fixture provides. Only the collider test steps a
 * frame, before its raycasts; the other results must be right as soon as a value has been set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "tests/support/EngineTest.h"

namespace {
class RenderTest : public EngineTest {};

// The tolerance is absolute and applies to each axis on its own, so a failure shows which
// component is off.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST_F(RenderTest, PrimitivesHaveTheirSizeAndFaceOutward) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
    };
    // Sizes are full extents, not half extents: the capsule and cylinder are 2 tall and 1 across.
    // The plane is flat in y and the quad flat in z.
    const Case cases[] = {{PrimitiveType::Cube, {1, 1, 1}},     {PrimitiveType::Sphere, {1, 1, 1}},
                          {PrimitiveType::Capsule, {1, 2, 1}},  {PrimitiveType::Cylinder, {1, 2, 1}},
                          {PrimitiveType::Plane, {10, 0, 10}},  {PrimitiveType::Quad, {1, 1, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.type));
        auto mesh = Mesh::Primitive(c.type);
        EXPECT_EQ(Mesh::Primitive(c.type), mesh);  // shared
        // These two must stop the test on failure, because the loop below uses each triangle index
        // on both vertices and normals without checking it.
        ASSERT_TRUE(mesh->Valid());
        ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
        ExpectNear(mesh->bounds().size(), c.size);
        ExpectNear(mesh->bounds().center, Vector3::zero());
        // Every triangle is wound clockwise seen from the side its normals point to (the side culling keeps),
        // and the normals of closed shapes point away from the centre.
        for (size_t t = 0; t < mesh->triangles.size(); t += 3) {
            const auto& v = mesh->vertices;
            size_t a = static_cast<size_t>(mesh->triangles[t]), b = static_cast<size_t>(mesh->triangles[t + 1]),
                   cc = static_cast<size_t>(mesh->triangles[t + 2]);
            // The cross product of two edges points to the side from which the corners run
            // clockwise. Its length is twice the triangle's area, which is why a tiny value marks
            // a sliver with no usable direction.
            Vector3 face = Vector3::Cross(v[b] - v[a], v[cc] - v[a]);
            if (face.magnitude() < 1e-7f) continue;  // a sliver at a pole
            // The three corner normals are summed because on curved shapes they differ; only the
            // sign of the result matters.
            EXPECT_GT(Vector3::Dot(face, mesh->normals[a] + mesh->normals[b] + mesh->normals[cc]), 0) << "triangle " << t / 3;
            // The shapes are centred on the origin, so the triangle's middle doubles as the
            // direction outward. Plane and quad are left out because they pass through the origin,
            // where this product would be 0.
            Vector3 mid = (v[a] + v[b] + v[cc]) / 3;
            if (c.type != PrimitiveType::Plane && c.type != PrimitiveType::Quad) {
                EXPECT_GT(Vector3::Dot(face, mid), 0) << "triangle " << t / 3;
            }
        }
    }
}

TEST_F(RenderTest, RecalculatedNormalsFollowTheWindingAndSkipBadTriangles) {
    Mesh m("tri");
    m.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    // The second triangle names vertex 7 of 3. It makes the mesh invalid, yet recalculating must
    // still give normals for the good one.
    m.triangles = {0, 1, 2, 0, 1, 7};
    EXPECT_FALSE(m.Valid());
    uint64_t before = m.version();
    m.RecalculateNormals();
    EXPECT_GT(m.version(), before);
    // Clockwise from -z: it faces the camera's default view.
    for (const auto& n : m.normals) ExpectNear(n, Vector3::back());
}

TEST_F(RenderTest, OwnMaterialIsACopyAndSharedChangesReachEveryUser) {
    auto shared = Material::Create("Wall", Color::red());
    auto* a = CreatePrimitive(PrimitiveType::Cube, "A", nullptr, Color::white(), false)->GetComponent<MeshRenderer>();
    auto* b = CreatePrimitive(PrimitiveType::Cube, "B", nullptr, Color::white(), false)->GetComponent<MeshRenderer>();
    a->sharedMaterial = shared;
    b->sharedMaterial = shared;
    // The colour is changed after both assignments, so this passes only if the renderers refer to
    // the same material and read its colour when asked.
    shared->color = Color::blue();
    EXPECT_EQ(a->drawColor(), Color::blue());
    EXPECT_EQ(b->drawColor(), Color::blue());

    // The first call makes the renderer's own copy, and from then on drawColor reads that copy.
    // Renderer B and the shared material stay blue.
    Material* own = a->material();
    EXPECT_EQ(own->name, "Wall (Instance)");
    EXPECT_EQ(a->material(), own);  // made once
    own->color = Color::green();
    EXPECT_EQ(a->drawColor(), Color::green());
    EXPECT_EQ(b->drawColor(), Color::blue());
    EXPECT_EQ(shared->color, Color::blue());
    // Giving it a shared material again drops the copy.
    a->SetSharedMaterial(shared);
    EXPECT_FALSE(a->hasOwnMaterial());
    EXPECT_EQ(a->drawColor(), Color::blue());
}

TEST_F(RenderTest, BoundsFollowTheTransformAndTheKindOfRenderer) {
    auto* cube = CreatePrimitive(PrimitiveType::Cube, "Box", nullptr, Color::white(), false);
    cube->transform()->SetPosition({3, 1, -2});
    cube->transform()->SetLocalScale({2, 1, 1});
    cube->transform()->SetEulerAngles({0, 90, 0});
    Bounds b = cube->GetComponent<MeshRenderer>()->bounds();
    ExpectNear(b.center, {3, 1, -2});
    ExpectNear(b.size(), {1, 1, 2});  // the long side turned onto z

    auto* sprite = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>("coin");
    sprite->transform()->SetLocalScale({2, 3, 1});
    // In the default mode the sprite's size here is just its scale, 2 by 3.
    ExpectNear(Vector3(sprite->drawnSize()), {2, 3, 0});
    sprite->drawMode = SpriteDrawMode::Sliced;
    sprite->size = {4, 1};
    // Sliced mode multiplies the size field by the scale: 4 * 2 = 8 across and 1 * 3 = 3 up.
    ExpectNear(Vector3(sprite->drawnSize()), {8, 3, 0});

    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->transform()->SetPosition({10, 0, 0});
    line->SetPositions({{0, 0, 0}, {0, 4, 0}});
    line->startWidth = line->endWidth = 0.5f;
    // Half the width is added on each side of the points: 4 + 2 * 0.25 = 4.5 in y, and 0.5 on the
    // axes where the line has no extent.
    ExpectNear(line->bounds().size(), {0.5f, 4.5f, 0.5f});
    line->useWorldSpace = false;
    // With local points the object's position counts: the middle (0, 2, 0) moves by 10 in x.
    ExpectNear(line->bounds().center, {10, 2, 0});
}

TEST_F(RenderTest, OnlyEnabledRenderersOnActiveObjectsAreListed) {
    auto* a = CreatePrimitive(PrimitiveType::Sphere, "A")->GetComponent<MeshRenderer>();
    auto* b = GameObject::Create("B")->AddComponent<SpriteRenderer>();
    auto* c = GameObject::Create("C")->AddComponent<LineRenderer>();
    // The comparison includes order: renderers are listed here in the order they were created.
    EXPECT_EQ(Renderer::all(), (std::vector<Renderer*>{a, b, c}));
    a->SetEnabled(false);
    b->gameObject()->SetActive(false);
    EXPECT_EQ(Renderer::all(), std::vector<Renderer*>{c});
    Object::DestroyImmediate(c->gameObject());
    EXPECT_TRUE(Renderer::all().empty());
    // A template is never drawn.
    GameObject::MakeTemplate("Tmpl", [](GameObject& g) { g.AddComponent<SpriteRenderer>(); });
    EXPECT_TRUE(Renderer::all().empty());
}

TEST_F(RenderTest, SpriteStandInColoursAreStableAndTellNamesApart) {
    std::set<std::tuple<int, int, int>> seen;
    for (const char* name : {"coin", "gem", "heart", "skull", "key", "star"}) {
        Color c = SpriteRenderer::StandInColor(name);
        EXPECT_EQ(c, SpriteRenderer::StandInColor(name));
        EXPECT_GE(std::min({c.r, c.g, c.b}), 0.3f);  // light enough for a dark label
        // Channels are cut into steps of 0.02, so nearly equal colours count as one. The check
        // after the loop wants at least five different results from six names, leaving room for
        // one clash.
        seen.insert({int(c.r * 50), int(c.g * 50), int(c.b * 50)});
    }
    EXPECT_GE(seen.size(), 5u);
    SpriteRenderer plain;
    plain.color = Color(0.2f, 0.4f, 0.6f, 0.5f);
    // With no sprite name given, the colour is used unchanged, alpha included.
    EXPECT_EQ(plain.drawnColor(), plain.color);
}

TEST_F(RenderTest, LinePointsGrowShrinkAndRefuseBadIndices) {
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(1, {1, 2, 3});
    line->SetPositionCount(4);
    // Growing repeats the last point, so both new points start as (1, 2, 3) instead of jumping to
    // the origin.
    ExpectNear(line->GetPosition(3), {1, 2, 3});
    line->SetPositionCount(-3);
    // A negative count is taken as 0.
    EXPECT_EQ(line->positionCount(), 0);
    line->SetPosition(0, {5, 5, 5});
    ExpectNear(line->GetPosition(0), Vector3::zero());
    // The set and the get each log the refusal, hence two; the get also falls back to zero.
    EXPECT_EQ(log.Count("[LineRenderer] Line: no point 0 of 0"), 2);
    line->startWidth = 2;
    line->endWidth = 0;
    line->widthMultiplier = 0.5f;
    // Halfway between 2 and 0 is 1, times the multiplier 0.5.
    EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 0.5f);
}

TEST_F(RenderTest, MeshCollidersAreTheBoxOfTheirMesh) {
    auto* floor = CreatePrimitive(PrimitiveType::Plane, "Floor");
    floor->transform()->SetLocalScale({2, 1, 2});
    auto* collider = floor->GetComponent<MeshCollider>();
    ASSERT_NE(collider, nullptr);
    // A flat mesh still has an inside.
    ExpectNear(collider->size(), {10, 0.01f, 10});
    Frames(1);
    RaycastHit hit;
    // Scaled by 2, the floor reaches 10 from the centre, so x = 8 hits only if the scale is
    // applied, while x = 12 below misses. The box's top lies about 0.005 above 0, inside the
    // tolerance on the hit point.
    ASSERT_TRUE(Physics::Raycast({8, 5, -8}, Vector3::down(), hit, 20));
    EXPECT_EQ(hit.collider, collider);
    EXPECT_NEAR(hit.point.y, 0, 0.01f);
    EXPECT_FALSE(Physics::Raycast({12, 5, 0}, Vector3::down(), hit, 20));

    // Its own mesh wins over the filter's; a mesh changed later is taken when it is set again.
    auto ramp = std::make_shared<Mesh>("ramp");
    ramp->vertices = {{0, 0, 0}, {4, 2, 0}, {4, 0, 6}};
    ramp->triangles = {0, 1, 2};
    // The vertices were written directly, so the bounds must be brought up to date before the
    // collider takes its box from them.
    ramp->RecalculateBounds();
    collider->SetSharedMesh(ramp);
    ExpectNear(collider->size(), {4, 2, 6});
    // The corners span (0, 0, 0) to (4, 2, 6), so the centre is half of that.
    ExpectNear(collider->center(), {2, 1, 3});
    // Null does not leave the collider empty; it goes back to the plane held by the mesh filter.
    collider->SetSharedMesh(nullptr);
    ExpectNear(collider->size(), {10, 0.01f, 10});
}
