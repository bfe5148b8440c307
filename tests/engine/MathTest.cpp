#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/EngineTest.h"

namespace {
// Compares axis by axis, so a failure names the one that is off. The tolerance applies to each
// axis, not to the distance.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(MathTest, EulerConventionYawTurnsForwardToRightAndReadsBackIn0To360) {
    // These three lines fix the signs: positive yaw takes forward to the right, positive pitch
    // tips it down, and positive roll lifts right to up.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{0, -90, 0}, {0, 270, 0}},   {{10, 20, 30}, {10, 20, 30}}, {{-10, 0, 0}, {350, 0, 0}},
        {{0, 370, 0}, {0, 10, 0}},    {{30, 200, 300}, {30, 200, 300}},
    };
    // Angles read back between 0 and 360, so -90 returns as 270 and 370 as 10. The tolerance is
    // wider than the default because the angles are worked out again from the quaternion.
    for (auto& c : cases) ExpectNear(Quaternion::Euler(c.in).eulerAngles(), c.out, 2e-2f);
}

TEST(MathTest, LookRotationAndInverse) {
    Quaternion q = Quaternion::LookRotation(Vector3(1, 0, 1));
    // The direction need not have unit length. (1, 0, 1) lies midway between forward and right,
    // hence the yaw of 45.
    ExpectNear(q * Vector3::forward(), Vector3(1, 0, 1).normalized());
    EXPECT_NEAR(q.eulerAngles().y, 45.0f, 1e-3f);
    ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3));
    // A zero vector has no heading, so the result is defined as identity.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
}

TEST(MathTest, DampingAndAngles) {
    float v = 0, x = 0;
    // 600 steps of 1/60 s make 10 s, a hundred times the smoothing time, so x must have settled on
    // its target.
    for (int i = 0; i < 600; ++i) x = Mathf::SmoothDamp(x, 10, v, 0.1f, 1.0f / 60);
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    // The short way from 350 to 10 crosses the wrap and is +20, not -340.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    // Negative input wraps upward into the range, where a plain fmod would give -1.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);  // to even, as the platform rounds
}

TEST(MathTest, ColourHexText) {
    auto c = Color::ParseHtml("#FF8000");
    ASSERT_TRUE(c);
    EXPECT_EQ(Color::ToHtmlRGB(*c), "FF8000");
    // An alpha of 0.5 is 127.5 of 255, which rounds to 128, or 80 in hex.
    EXPECT_EQ(Color::ToHtmlRGBA(Color(1, 1, 1, 0.5f)), "FFFFFF80");
    // Bad text gives an empty result: G is no hex digit, and five digits fit no colour form.
    EXPECT_FALSE(Color::ParseHtml("#GG0000"));
    EXPECT_FALSE(Color::ParseHtml("#12345"));
    EXPECT_EQ(*Color::ParseHtml("red"), Color::red());
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, WorldAndLocalThroughAScaledRotatedParent) {
    auto* p = GameObject::Create("p");
    p->transform()->SetPosition({10, 0, 0});
    p->transform()->SetLocalEulerAngles({0, 90, 0});
    p->transform()->SetLocalScale({2, 2, 2});
    auto* c = GameObject::Create("c", p->transform());
    c->transform()->SetLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0) and then moved by
    // the parent's (10, 0, 0).
    ExpectNear(c->transform()->position(), {12, 0, 0});
    ExpectNear(c->transform()->forward(), Vector3::right());
    c->transform()->SetPosition({10, 4, 0});
    // The way back: the world offset is (0, 4, 0), the yaw leaves y alone, and the scale of 2
    // halves it.
    ExpectNear(c->transform()->localPosition(), {0, 2, 0});
    // Re-parenting keeps the world pose by default, not when asked.
    c->transform()->SetParent(nullptr);
    ExpectNear(c->transform()->position(), {10, 4, 0});
    // Passing false keeps the local numbers, so (10, 4, 0) is now read in the parent's space.
    c->transform()->SetParent(p->transform(), false);
    ExpectNear(c->transform()->localPosition(), {10, 4, 0});
    EXPECT_EQ(p->transform()->GetChild(0), c->transform());
}

TEST_F(TransformTest, ChildOrderSiblingIndexAndFind) {
    auto* p = GameObject::Create("p");
    auto* a = GameObject::Create("a", p->transform());
    auto* b = GameObject::Create("b", p->transform());
    GameObject::Create("deep", b->transform());
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
    b->transform()->SetAsFirstSibling();
    EXPECT_EQ(p->transform()->GetChild(0), b->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    // A path starts below the transform that is searched, while GameObject::Find starts with the
    // name of the root object.
    EXPECT_NE(p->transform()->Find("b/deep"), nullptr);
    EXPECT_EQ(p->transform()->Find("a/deep"), nullptr);
    EXPECT_EQ(GameObject::Find("p/b/deep")->name, "deep");
    // A cycle is refused.
    p->transform()->SetParent(b->transform());
    // b is a child of p, so p must stay a root.
    EXPECT_EQ(p->transform()->parent(), nullptr);
}

// Children and scene roots leave in any order, many at a time, and come back at given places; every read
// (index, sibling index, count, the list, lookup by name) must see the order a plain list would have.
TEST_F(TransformTest, ChildAndRootOrderSurviveManyDeparturesAndReturns) {
    auto* parent = GameObject::Create("parent")->transform();
    Scene* scene = SceneManager::GetActiveScene();
    ASSERT_NE(scene, nullptr);
    std::vector<Transform*> kids;
    std::vector<GameObject*> roots(scene->GetRootGameObjects());
    for (int i = 0; i < 24; ++i) kids.push_back(GameObject::Create("k", parent)->transform());
    for (Transform* k : kids) k->gameObject()->name = "k" + std::to_string(k->GetSiblingIndex());

    auto expectSame = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(parent->childCount(), static_cast<int>(kids.size()));
        for (int i = 0; i < parent->childCount(); ++i) {
            EXPECT_EQ(parent->GetChild(i), kids[static_cast<size_t>(i)]);
            EXPECT_EQ(kids[static_cast<size_t>(i)]->GetSiblingIndex(), i);
        }
        EXPECT_EQ(parent->children(), kids);
        ASSERT_EQ(scene->rootCount(), static_cast<int>(roots.size()));
        EXPECT_EQ(scene->GetRootGameObjects(), roots);
        for (size_t i = 0; i < roots.size(); ++i)
            EXPECT_EQ(roots[i]->transform()->GetSiblingIndex(), static_cast<int>(i));
    };
    auto toRoot = [&](size_t i) {  // a child becomes the last root
        Transform* k = kids[i];
        kids.erase(kids.begin() + static_cast<long>(i));
        k->SetParent(nullptr);
        roots.push_back(k->gameObject());
    };
    auto toParent = [&](size_t r) {  // a root becomes the last child
        GameObject* g = roots[r];
        roots.erase(roots.begin() + static_cast<long>(r));
        g->transform()->SetParent(parent);
        kids.push_back(g->transform());
    };

    // Every other child leaves from the front half, then the last one: holes in the middle and at the end.
    for (size_t i = 0; i < 6; ++i) toRoot(i + 1);
    toRoot(kids.size() - 1);
    expectSame("children left from the middle and the end");
    // Moves while holes are open.
    kids[4]->SetSiblingIndex(1);
    std::rotate(kids.begin() + 1, kids.begin() + 4, kids.begin() + 5);
    kids[0]->SetAsLastSibling();
    std::rotate(kids.begin(), kids.begin() + 1, kids.end());
    roots.back()->transform()->SetAsFirstSibling();
    std::rotate(roots.begin(), roots.end() - 1, roots.end());
    expectSame("moved among the holes");
    // Roots leave from the middle and return as children; most children leave, so the holes outnumber them.
    toParent(roots.size() - 4);
    toParent(roots.size() - 1);
    while (kids.size() > 3) toRoot(kids.size() / 2);
    expectSame("more gone than kept");
    // A name lookup finds the first in order, and a destroyed child leaves no gap.
    kids[2]->gameObject()->name = kids[0]->gameObject()->name;
    EXPECT_EQ(parent->Find(kids[0]->gameObject()->name), kids[0]);
    Object::DestroyImmediate(kids[1]->gameObject());
    kids.erase(kids.begin() + 1);
    Object::DestroyImmediate(roots[0]);
    roots.erase(roots.begin());
    expectSame("after destroying");
}

// Caches over a transform compare its version: any move of it or of an ancestor must show, a move elsewhere not.
TEST_F(TransformTest, VersionChangesWithTheTransformAndItsAncestorsOnly) {
    auto* top = GameObject::Create("top")->transform();
    auto* mid = GameObject::Create("mid", top)->transform();
    auto* leaf = GameObject::Create("leaf", mid)->transform();
    auto* other = GameObject::Create("other", top)->transform();
    auto* elsewhere = GameObject::Create("elsewhere")->transform();
    struct Move {
        const char* what;
        std::function<void()> act;
        bool leafChanges;
    };
    const std::vector<Move> moves = {
        {"the top moves", [&] { top->SetPosition({1, 0, 0}); }, true},
        {"the middle turns", [&] { mid->SetRotation(Quaternion::Euler({0, 30, 0})); }, true},
        {"the leaf itself scales", [&] { leaf->SetLocalScale({2, 2, 2}); }, true},
        {"a sibling branch moves", [&] { other->SetPosition({0, 0, 4}); }, false},
        {"an unrelated root moves", [&] { elsewhere->SetPosition({3, 0, 0}); }, false},
        {"the middle goes under another parent", [&] { mid->SetParent(elsewhere); }, true},
        {"its new ancestor moves", [&] { elsewhere->SetPosition({5, 0, 0}); }, true},
        {"its old ancestor moves", [&] { top->SetPosition({0, 0, 0}); }, false},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        const uint64_t before = leaf->version();
        m.act();
        EXPECT_EQ(leaf->version() != before, m.leafChanges);
    }
}

TEST_F(TransformTest, LookAtAndRectAnchors) {
    auto* g = GameObject::Create("g");
    g->transform()->LookAt(Vector3(0, 0, -5));
    ExpectNear(g->transform()->forward(), Vector3::back());
    auto* canvas = GameObject::CreateUI("canvas");
    auto* root = static_cast<RectTransform*>(canvas->transform());
    root->sizeDelta = {1080, 1920};
    auto* child = GameObject::CreateUI("child", root);
    auto* rt = static_cast<RectTransform*>(child->transform());
    rt->anchorMin = {0, 1};
    rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    rt->sizeDelta = {100, 50};
    rt->SetAnchoredPosition({20, -30});
    // Anchor and pivot are both top left. That corner lies at (-540, 960) from the centre of a
    // 1080 x 1920 parent, and the anchored position is added to it.
    ExpectNear(rt->localPosition(), {-540 + 20, 960 - 30, 0});
    EXPECT_NEAR(rt->anchoredPosition().x, 20, 1e-4f);
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {-40, 50};
    // With the anchors stretched over the full width, sizeDelta is added to the parent's width:
    // 1080 - 40 = 1040.
    EXPECT_FLOAT_EQ(rt->rect().width, 1040);
}

TEST_F(TransformTest, AnchoredPositionHoldsWhenTheParentRectChanges) {
    auto* canvas = GameObject::CreateUI("canvas");
    auto* root = static_cast<RectTransform*>(canvas->transform());
    root->sizeDelta = {100, 100};  // not yet sized, as while a scene is being built
    auto* bar = GameObject::CreateUI("bar", root);
    auto* rt = static_cast<RectTransform*>(bar->transform());
    rt->anchorMin = {0.5f, 1};
    rt->anchorMax = {0.5f, 1};
    rt->SetAnchoredPosition({0, -40});
    root->sizeDelta = {1080, 1920};  // the canvas takes the screen size afterwards
    // The anchored position is what holds, and the local one follows the parent's top edge. That
    // edge was at 50 and is now at 960.
    EXPECT_NEAR(rt->localPosition().y, 960 - 40, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().y, -40, 1e-3f);
    // Writing the local or world position moves the anchored position with it.
    rt->SetLocalPosition({10, 900, 0});
    EXPECT_NEAR(rt->anchoredPosition().x, 10, 1e-3f);
    // Measured from the top edge: 900 - 960 = -60.
    EXPECT_NEAR(rt->anchoredPosition().y, -60, 1e-3f);
    // Re-parenting without keeping the world pose keeps the anchored position in the new parent.
    auto* other = GameObject::CreateUI("other", root);
    static_cast<RectTransform*>(other->transform())->sizeDelta = {200, 200};
    rt->SetParent(other->transform(), false);
    EXPECT_NEAR(rt->anchoredPosition().y, -60, 1e-3f);
    // The new parent is 200 high, so its top edge is at 100 and the local y becomes 40.
    EXPECT_NEAR(rt->localPosition().y, 100 - 60, 1e-3f);
}
