/*
 * Checks that a ragdoll's bones switch cleanly between inert and simulated, on a model built by
 * hand whose bone lists have gaps. The fixture wires the model while it is inactive and then wakes
 * it, so a test begins with whatever state the controller's own start-up leaves. The tests call
 * the controller, step physics by hand where motion matters, and read colliders, joints, bodies
 * and animator back. Bodies() leaves out the empty entries, so a position in its result is not a
 * position in the controller's lists.
 */
#include <gtest/gtest.h>

#include "gameplay/fighters/GroundController.h"
#include "engine/physics/Physics.h"
#include "gameplay/fighters/RagdollController.h"
#include "tests/support/EngineTest.h"

namespace {
// A model with six bone entries of which entries 1 and 3 are empty, each bone offset from its parent.
class RagdollTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        fighter = GameObject::Create("fighter");
        fighter->transform()->SetPosition({0, 3, 0});
        model = GameObject::Create("model", fighter->transform());
        model->SetActive(false);  // wired first, woken after, as a template is
        animator = model->AddComponent<Animator>();
        ragdoll = model->AddComponent<RagdollController>();
        ragdoll->anim = animator;
        ragdoll->characterTransform = fighter->transform();
        GameObject* previous = nullptr;
        // Entries 0, 2, 4 and 5 get bones, at local heights 0, 0.6, 1.2 and 1.5.
        for (int i = 0; i < 6; ++i) {
            // Empty handles go into both lists, so that an index means the same bone in either.
            if (i == 1 || i == 3) {
                ragdoll->rigids.emplace_back();
                ragdoll->cols.emplace_back();
                continue;
            }
            GameObject* bone = GameObject::Create("bone" + std::to_string(i), model->transform());
            bone->transform()->SetLocalPosition({0, 0.3f * static_cast<float>(i), 0});
            bone->layer = 9;
            auto* body = bone->AddComponent<Rigidbody>();  // left free: the creation must make it inert
            ragdoll->rigids.emplace_back(body);
            ragdoll->cols.emplace_back(bone->AddComponent<SphereCollider>(0.1f));
            // The first bone has nothing to hang from, so four bones give three joints. A gap is
            // bridged: bone 2 joins bone 0, and bone 4 joins bone 2.
            if (previous) {
                auto* joint = bone->AddComponent<CharacterJoint>();
                joint->connectedBody = previous->GetComponent<Rigidbody>();
                // Starts on, so that finding it off after waking proves the controller switched
                // it.
                joint->enableCollision = true;
                ragdoll->joints.emplace_back(joint);
            }
            previous = bone;
        }
        // Contacts between bones would disturb the velocities that the push test predicts.
        Physics::IgnoreLayerCollision(9, 9);
        model->SetActive(true);
    }
    // List entries 0, 2, 4 and 5 become positions 0, 1, 2 and 3 here.
    std::vector<Rigidbody*> Bodies() const {
        std::vector<Rigidbody*> out;
        for (auto& h : ragdoll->rigids)
            if (h) out.push_back(h.get());
        return out;
    }
    // The animator has its own flag because it does not simply follow the bones: a recycle reset
    // makes them inert and leaves it disabled.
    void ExpectSwitched(bool on, bool animatorEnabled) {
        for (auto& h : ragdoll->cols) {
            if (h) {
                EXPECT_EQ(h->enabled(), on);
            }
        }
        for (auto& j : ragdoll->joints) EXPECT_EQ(j->enableCollision, on);
        for (Rigidbody* b : Bodies()) {
            EXPECT_EQ(b->isKinematic(), !on);
            EXPECT_EQ(b->useGravity(), on);
        }
        EXPECT_EQ(animator->enabled(), animatorEnabled);
    }

    GameObject* fighter = nullptr;
    GameObject* model = nullptr;
    Animator* animator = nullptr;
    RagdollController* ragdoll = nullptr;
};
}  // namespace

TEST_F(RagdollTest, SwitchingOnAndOffAndTheRecycleReset) {
    ExpectSwitched(false, true);  // inert from its creation
    ragdoll->DoRagdoll(true, {0, 0, 1}, false);
    ExpectSwitched(true, false);
    for (Rigidbody* b : Bodies()) EXPECT_EQ(b->interpolation(), RigidbodyInterpolation::Interpolate);
    ragdoll->DoRagdoll(false, {}, false);
    // A second switch-off in a row must change nothing.
    ragdoll->DoRagdoll(false, {}, false);
    ExpectSwitched(false, true);
    for (Rigidbody* b : Bodies()) EXPECT_EQ(b->interpolation(), RigidbodyInterpolation::None);

    // The recycle reset leaves the animation controller as it found it.
    ragdoll->DoRagdoll(true, {0, 0, 1}, false);
    // The animator was disabled by going limp and stays so here, which is why the checks are
    // written out instead of using ExpectSwitched(false, true).
    ragdoll->OnRecycleHandle();
    for (auto& h : ragdoll->cols) {
        if (h) {
            EXPECT_FALSE(h->enabled());
        }
    }
    for (auto& j : ragdoll->joints) EXPECT_FALSE(j->enableCollision);
    for (Rigidbody* b : Bodies()) EXPECT_TRUE(b->isKinematic());
    EXPECT_FALSE(animator->enabled());

    // Hidden with the model: switched off again.
    ragdoll->DoRagdoll(true, {0, 0, 1}, false);
    // Unlike the recycle reset, deactivating the model also enables the animator again.
    model->SetActive(false);
    ExpectSwitched(false, true);
}

// The drawn index counts non-empty bodies, so index 2 means Bodies()[2], which is list entry 4. An
// index past the end pushes nobody, but the bones still go limp.
TEST_F(RagdollTest, OnePushOnTheDrawnBodyCountedAmongTheNonEmptyOnes) {
    struct Case {
        const char* name;
        std::vector<int> indexes;
        bool explosion;
        int pushedBody;  // among Bodies(), or -1
    };
    const Case cases[] = {
        {"index 2 is the third non-empty entry", {2}, false, 2},
        {"explosion lifts more", {0}, true, 0},
        {"index 5 is past the four bodies", {5}, false, -1},
        {"index 8 too", {8}, true, -1},
        {"no index, no push", {}, false, -1},
    };
    const Vector3 dir(0, 0, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the pose and velocity left by the case before, so that only this case's push and
        // gravity are measured.
        ragdoll->DoRagdoll(false, {}, false);
        ragdoll->rigidIndexs = c.indexes;
        Random::InitState(77);
        ragdoll->DoRagdoll(true, dir, c.explosion);
        // The same draws, in the same order.
        Random::InitState(77);
        // With one index the draw can only give 0, but it has to be made so that r1 and r2 line up
        // with the controller's own draws.
        if (!c.indexes.empty()) Random::Range(0, static_cast<int>(c.indexes.size()));
        float r1 = Random::value();
        float r2 = Random::value();
        // With r1 and r2 both 0.5, the push is (0, 10, 30) without an explosion and (0, 25, 30)
        // with one.
        Vector3 push = ((1 + r1) * dir + ((c.explosion ? 1.0f : 0.25f) + 0.5f * r2) * Vector3::up()) * 20.0f;
        Physics::Simulate(0.02f);
        auto bodies = Bodies();
        for (int i = 0; i < static_cast<int>(bodies.size()); ++i) {
            // One step of gravity reaches every body, pushed or not, which also shows that each of
            // them became dynamic.
            Vector3 expected = Physics::gravity * 0.02f + (i == c.pushedBody ? push : Vector3::zero());
            EXPECT_NEAR((bodies[static_cast<size_t>(i)]->velocity() - expected).magnitude(), 0, 1e-3f) << "body " << i;
        }
    }
}

TEST_F(RagdollTest, SwitchingOffPutsTheBonesBackInTheirPose) {
    ragdoll->DoRagdoll(true, {1, 0, 0}, true);
    for (int i = 0; i < 30; ++i) Physics::Simulate(0.02f);
    auto bodies = Bodies();
    // bodies[1] is list entry 2, whose starting height is 0.3 * 2 = 0.6.
    EXPECT_GT((bodies[1]->transform()->localPosition() - Vector3(0, 0.6f, 0)).magnitude(), 0.1f) << "it fell";
    ragdoll->DoRagdoll(false, {}, false);
    const float heights[] = {0, 0.6f, 1.2f, 1.5f};  // entries 0, 2, 4, 5
    for (size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_NEAR((bodies[i]->transform()->localPosition() - Vector3(0, heights[i], 0)).magnitude(), 0, 1e-5f);
        // Speed must go as well as the offset, or the next fall would begin with the old motion.
        EXPECT_EQ(bodies[i]->velocity(), Vector3::zero());
    }

    // Going limp lowers the fighter to half a unit first.
    ragdoll->Active({0, 0, 1});
    // The fixture placed the fighter at height 3.
    EXPECT_FLOAT_EQ(fighter->transform()->position().y, 0.5f);
    EXPECT_FALSE(animator->enabled());

    // A board tile keeps its row and column.
    auto* tile = GameObject::Create("tile")->AddComponent<GroundController>();
    tile->Init(3, 7);
    // The first argument lands in x and the second in z; y stays 0.
    EXPECT_EQ(tile->Coord(), Vector3(3, 0, 7));
}
