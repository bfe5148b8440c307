/*
 * Checks how position and look-at constraints combine weighted sources and when in the frame they
 * act. Tests place source transforms, attach a constraint to a rig object, run a frame and read
 * the rig's transform, since the constraint writes its result during the frame and not when a
 * source is added. The shared path is source list, weighted average, offset or rest value, then
 * the transform.
 */
#include <gmock/gmock.h>

#include "engine/animation/Constraints.h"
#include "tests/support/EngineTest.h"

namespace {
// Moves its object every LateUpdate, and notes where the object was at Update.
class Pusher : public MonoBehaviour {
public:
    Vector3 seenAtUpdate;
    // Update runs before this frame's constraint, so the value noted here is the result left by
    // the previous frame.
    void Update() override { seenAtUpdate = transform()->position(); }
    void LateUpdate() override { transform()->SetPosition({100, 100, 100}); }
};

class ConstraintTest : public EngineTest {
protected:
    Transform* Point(const char* name, Vector3 p) {
        auto* t = GameObject::Create(name)->transform();
        t->SetPosition(p);
        return t;
    }
};
}  // namespace

TEST_F(ConstraintTest, PositionGoesToTheWeightedAverageOfItsSourcesPlusOffset) {
    struct Case {
        float wa, wb;
        Vector3 expect;
    };
    auto* a = Point("a", {0, 0, 0});
    auto* b = Point("b", {4, 0, 8});
    // Weights are normalised by their sum. With 3 and 1, x is (3 * 0 + 1 * 4) / 4 = 1 and z is 8 /
    // 4 = 2; the offset then lifts y to 1. Weights 0 and 2 land on b itself.
    for (Case c : {Case{1, 1, {2, 1, 4}}, Case{3, 1, {1, 1, 2}}, Case{0, 2, {4, 1, 8}}}) {
        SCOPED_TRACE(testing::Message() << "weights " << c.wa << ", " << c.wb);
        auto* rig = GameObject::Create("rig");
        auto* pc = rig->AddComponent<PositionConstraint>();
        pc->AddSource({a, c.wa});
        pc->AddSource({b, c.wb});
        pc->translationOffset = {0, 1, 0};
        Frames(1);
        EXPECT_EQ(rig->transform()->position(), c.expect);
        Object::DestroyImmediate(rig);
    }
}

TEST_F(ConstraintTest, RunsAfterLateUpdateAndFollowsMovingSources) {
    auto* player = Point("player", {1, 0, 0});
    auto* rig = GameObject::Create("rig");
    auto* pusher = rig->AddComponent<Pusher>();
    rig->AddComponent<PositionConstraint>()->AddSource({player, 1});
    Frames(1);
    EXPECT_EQ(rig->transform()->position(), Vector3(1, 0, 0)) << "the constraint overrides LateUpdate's move";
    player->SetPosition({5, 0, 2});
    Frames(1);
    // Update still sees the old (1, 0, 0), neither the (100, 100, 100) of LateUpdate nor the new
    // place of the player, which the rig reaches at the end of the same frame.
    EXPECT_EQ(pusher->seenAtUpdate, Vector3(1, 0, 0));
    EXPECT_EQ(rig->transform()->position(), Vector3(5, 0, 2));
}

TEST_F(ConstraintTest, NoWeightInactiveOrDeadSourcesLeaveTheObjectAlone) {
    auto* a = Point("a", {2, 0, 0});
    auto* b = Point("b", {0, 0, 6});
    auto* rig = GameObject::Create("rig");
    rig->transform()->SetPosition({9, 9, 9});
    auto* pc = rig->AddComponent<PositionConstraint>();
    pc->AddSource({a, 0});
    Frames(1);
    EXPECT_EQ(rig->transform()->position(), Vector3(9, 9, 9)) << "weights add up to 0";

    pc->SetSource(0, {a, 1});
    pc->AddSource({b, 1});
    // Destroyed while still in the source list. If b kept its weight, the average would be (1, 0,
    // 3); with a alone it is (2, 0, 0).
    Object::DestroyImmediate(b->gameObject());
    Frames(1);
    EXPECT_EQ(rig->transform()->position(), Vector3(2, 0, 0)) << "a destroyed source stops counting";

    // An inactive constraint writes nothing, so a position set by hand survives the frame although
    // the source list is still valid.
    pc->constraintActive = false;
    rig->transform()->SetPosition({7, 7, 7});
    Frames(1);
    EXPECT_EQ(rig->transform()->position(), Vector3(7, 7, 7));
}

TEST_F(ConstraintTest, WeightBlendsFromRestAndAxesLimitWhatMoves) {
    auto* a = Point("a", {10, 10, 10});
    auto* rig = GameObject::Create("rig");
    rig->transform()->SetPosition({0, 5, 0});
    auto* pc = rig->AddComponent<PositionConstraint>();
    pc->AddSource({a, 1});
    // The blend starts at translationAtRest, not at the current position: x and z become 2 + (10 -
    // 2) * 0.25 = 4. Y is missing from the axis mask and keeps the object's own 5.
    pc->weight = 0.25f;
    pc->translationAtRest = {2, 2, 2};
    pc->translationAxis = AxisX | AxisZ;
    Frames(1);
    EXPECT_EQ(rig->transform()->position(), Vector3(4, 5, 4));
}

TEST_F(ConstraintTest, SourceListEditsAndBadIndices) {
    auto* a = Point("a", {});
    auto* b = Point("b", {});
    auto* pc = GameObject::Create("rig")->AddComponent<PositionConstraint>();
    EXPECT_EQ(pc->AddSource({a, 1}), 0);
    EXPECT_EQ(pc->AddSource({b, 0.5f}), 1);
    // Editing the local copy changes nothing in the constraint until SetSource writes it back.
    auto s = pc->GetSource(0);
    s.sourceTransform = b;  // replace the transform, keep the weight
    pc->SetSource(0, s);
    pc->RemoveSource(1);
    ASSERT_EQ(pc->sourceCount(), 1);
    EXPECT_EQ(pc->GetSource(0).sourceTransform.get(), b);
    EXPECT_FLOAT_EQ(pc->GetSource(0).weight, 1.0f);
    // One source is left, so index 3 is out of range, as is -1 below. Each logs one error; the
    // list stays as it is and the bad read yields an entry with a null transform.
    pc->RemoveSource(3);
    EXPECT_EQ(pc->GetSource(-1).sourceTransform.get(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(ConstraintTest, LookAtFacesTheWeightedSourcePoint) {
    auto* left = Point("left", {-10, 0, 10});
    auto* right = Point("right", {10, 0, 10});
    auto* cam = GameObject::Create("camera");
    auto* lc = cam->AddComponent<LookAtConstraint>();
    lc->AddSource({left, 1});
    lc->AddSource({right, 1});
    Frames(1);
    // The equal weights average to the point (0, 0, 10), straight ahead of the camera at the
    // origin.
    EXPECT_EQ(cam->transform()->forward(), Vector3(0, 0, 1));
    // A weight of 0 takes the left source out of the average without removing it, so the camera
    // turns to the right one alone.
    lc->SetSource(0, {left, 0});
    Frames(1);
    EXPECT_EQ(cam->transform()->forward(), Vector3(10, 0, 10).normalized());
    // At constraint weight 0 the rest rotation takes over completely, and 180 degrees of yaw turns
    // forward to -z.
    lc->weight = 0;
    lc->rotationAtRest = {0, 180, 0};
    Frames(1);
    EXPECT_EQ(cam->transform()->forward(), Vector3(0, 0, -1));
}
