/*
 * Checks the scripts that draw a line between two points, one as an interface rectangle and one as
 * a world sprite, and a tool that puts mesh colliders and tags on a model's parts. The line tests
 * place two end points, hand them to a script, run a frame and read back size, angle and position.
 * The interface line follows its ends from frame to frame and scales world lengths by a static
 * ratio, so a root rectangle and a main camera must exist before that ratio can be worked out. The
 * sprite line is placed once and uses neither. The tool is called directly, without running
 * frames.
 */
#include <gtest/gtest.h>

#include "engine/physics/MeshCollider.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"
#include "gameplay/world/AddMeshCollisder.h"
#include "gameplay/world/LineRectScript.h"
#include "gameplay/world/LineScript.h"
#include "tests/support/EngineTest.h"

namespace {
class LineDrawersTest : public EngineTest {
protected:
    // The cast is unchecked and relies on CreateUI giving the object a RectTransform. The position
    // is set in world space, after parenting.
    RectTransform* Point(const char* name, Vector3 at, Transform* parent) {
        auto* go = GameObject::CreateUI(name, parent);
        go->transform()->SetPosition(at);
        return static_cast<RectTransform*>(go->transform());
    }
    void MainCamera(float size) {
        auto* g = GameObject::Create("Cam");
        g->tag = "MainCamera";
        auto* c = g->AddComponent<Camera>();
        c->orthographic = true;
        c->orthographicSize = size;
    }
    // The ratio is derived from y, the root's anchored height: y / (2 * orthographicSize).
    // RootRectTransform is static, so each call replaces the root for all interface lines.
    RectTransform* Root(float y) {
        auto* root = GameObject::CreateUI("Root");
        auto* rt = static_cast<RectTransform*>(root->transform());
        rt->SetAnchoredPosition({0, y});
        UIAnimManager::RootRectTransform = rt;
        return rt;
    }
};
}  // namespace

TEST_F(LineDrawersTest, LineAnglesRunAllTheWayRound) {
    struct Case {
        Vector3 from, to;
        float angle;
    };
    // Angles are in degrees, counter-clockwise from the x axis, from 0 up to 360. From (1,1) to
    // (2,0) the direction is (1,-1), which gives 315 and not -45. The last case shows that z is
    // ignored.
    const Case cases[] = {{{0, 0}, {0, -1}, 270}, {{0, 0}, {0, 1}, 90}, {{0, 0}, {1, 0}, 0},
                          {{0, 0}, {-1, 0}, 180}, {{1, 1}, {2, 0}, 315}, {{0, 0, 5}, {1, 1, -3}, 45}};
    for (const auto& c : cases) EXPECT_NEAR(LineRectScript::LineAngle(c.from, c.to), c.angle, 1e-3f);
}

TEST_F(LineDrawersTest, ALineRectFollowsItsEndsAndKeepsItsPlaceWhenOneGoes) {
    MainCamera(5);
    auto* root = Root(1000);  // 1000 / (2 * 5) = 100 interface units per world unit
    auto* a = Point("A", {0, 0, 0}, root);
    auto* b = Point("B", {3, 4, 0}, root);
    auto* lineGo = GameObject::CreateUI("Line", root);
    auto* line = lineGo->AddComponent<LineRectScript>();
    line->width = 7;
    line->pointFrom = a;
    line->pointTo = b;
    Frames(1);
    EXPECT_FLOAT_EQ(LineRectScript::ratio, 100);
    auto* rect = static_cast<RectTransform*>(lineGo->transform());
    // The ends are 5 world units apart (3, 4, 5), times 100 gives 500. The width of 7 is used
    // unscaled, and the position is the plain midpoint in world units.
    EXPECT_NEAR(line->length, 500, 1e-2f);
    EXPECT_EQ(rect->sizeDelta, Vector2(500, 7));
    EXPECT_EQ(rect->position(), Vector3(1.5f, 2, 0));

    b->SetPosition({0, -2, 0});
    Frames(1);
    EXPECT_NEAR(rect->eulerAngles().z, 270, 1e-3f);
    EXPECT_EQ(rect->sizeDelta, Vector2(200, 7));

    Object::Destroy(b->gameObject());
    Frames(2);
    // Moving the remaining end shows that the line has stopped following: it keeps the length of
    // 200 and the midpoint from before the other end went.
    a->SetPosition({9, 9, 0});
    Frames(1);
    EXPECT_EQ(rect->sizeDelta, Vector2(200, 7));
    EXPECT_EQ(rect->position(), Vector3(0, -1, 0));
}

TEST_F(LineDrawersTest, NoUsableCameraLeavesTheRatioAtZeroAndTriesAgain) {
    auto* root = Root(800);
    MainCamera(0);  // an orthographic size of 0 would divide by zero
    auto* line = GameObject::CreateUI("Line", root)->AddComponent<LineRectScript>();
    line->pointFrom = Point("A", {0, 0, 0}, root);
    line->pointTo = Point("B", {1, 0, 0}, root);
    Frames(1);
    EXPECT_EQ(LineRectScript::ratio, 0);
    EXPECT_EQ(line->length, 0);
    // The failed attempt is not final. With a usable size the next frame gives 800 / (2 * 4) =
    // 100, and the ends 1 unit apart make a length of 100.
    Camera::main()->orthographicSize = 4;
    Frames(1);
    EXPECT_FLOAT_EQ(LineRectScript::ratio, 100);
    EXPECT_FLOAT_EQ(line->length, 100);
}

TEST_F(LineDrawersTest, ASpriteLineIsPlacedOnceInItsColour) {
    auto* a = GameObject::Create("A")->transform();
    auto* b = GameObject::Create("B")->transform();
    a->SetPosition({1, 1, 0});
    b->SetPosition({1, -3, 2});
    auto* go = GameObject::Create("Line");
    auto* sprite = go->AddComponent<SpriteRenderer>("line");
    auto* line = go->AddComponent<LineScript>();
    line->width = 0.2f;
    line->color = Color::red();
    line->pointFrom = a;
    line->pointTo = b;
    Frames(1);
    // The length is measured in x and y only: from y 1 to -3 is 4, while counting z would give
    // about 4.47. The midpoint does include z, hence (0 + 2) / 2 = 1.
    EXPECT_EQ(sprite->drawnSize(), Vector2(4, 0.2f));
    EXPECT_NEAR(go->transform()->eulerAngles().z, 270, 1e-3f);
    EXPECT_EQ(go->transform()->position(), Vector3(1, -1, 1));
    EXPECT_EQ(sprite->color, Color::red());
    b->SetPosition({50, 50, 0});
    Frames(1);
    EXPECT_EQ(go->transform()->position(), Vector3(1, -1, 1));  // once only
}

TEST_F(LineDrawersTest, MeshCollidersGoOnPartsWithMeshesAndSkipDoneSubtrees) {
    auto* model = GameObject::Create("Model");
    auto* tool = model->AddComponent<AddMeshCollisder>();
    auto part = [&](const char* name, Transform* parent, bool mesh) {
        auto* g = GameObject::Create(name, parent);
        if (mesh) g->AddComponent<MeshFilter>(Mesh::Primitive(PrimitiveType::Cube));
        return g;
    };
    auto* done = part("Done", model->transform(), true);
    done->AddComponent<MeshCollider>();
    auto* under = part("UnderDone", done->transform(), true);
    auto* body = part("Body", model->transform(), true);
    auto* group = part("Group", model->transform(), false);
    auto* arm = part("Arm", group->transform(), true);
    // The walk stops at a part that already has a collider, so UnderDone gets none despite its
    // mesh. Group has no mesh and gets none either, but the walk goes on through it to Arm.
    tool->AddMeshCollidersForChildren();
    EXPECT_EQ(done->GetComponents<MeshCollider>().size(), 1u);
    EXPECT_EQ(under->GetComponent<MeshCollider>(), nullptr);
    EXPECT_NE(body->GetComponent<MeshCollider>(), nullptr);
    EXPECT_EQ(group->GetComponent<MeshCollider>(), nullptr);
    EXPECT_NE(arm->GetComponent<MeshCollider>(), nullptr);

    // Here each entry is judged by itself, whatever its parent has: UnderDone now gets a collider,
    // Group has no mesh, Body must not get a second one, and the null entry is passed over.
    tool->meshObs = {under, group, body, nullptr};
    tool->AddMeshCollidersToList();
    EXPECT_NE(under->GetComponent<MeshCollider>(), nullptr);
    EXPECT_EQ(group->GetComponent<MeshCollider>(), nullptr);
    EXPECT_EQ(body->GetComponents<MeshCollider>().size(), 1u);

    tool->newTag = "Wall";
    // Group is tagged although its only collider is on Arm below it. UnderDone has its own
    // collider by now and still keeps its tag.
    tool->AddTagToChildHasCollider();
    EXPECT_EQ(done->tag, "Wall");
    EXPECT_EQ(group->tag, "Wall");
    EXPECT_EQ(under->tag, "Untagged");  // direct children only
}
