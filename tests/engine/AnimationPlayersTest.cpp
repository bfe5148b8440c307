/*
 * Checks two players that advance with the engine's frames: the skeleton animation, which plays
 * named clips and reports each completed cycle, and the trail, which keeps the recent positions of
 * a moving object. The expected counts follow from 60 frames a second, so a change of frame step
 * would change them.
 */
#include <gmock/gmock.h>

#include "engine/animation/SkeletonAnimation.h"
#include "engine/animation/TrailRenderer.h"
#include "tests/support/EngineTest.h"

using ::testing::ElementsAre;

namespace {
class SkeletonTest : public EngineTest {
protected:
    SkeletonAnimation* Announcer() {
        auto data = std::make_shared<SkeletonData>();
        data->name = "killfx";
        data->animations = {{"doublekill", 0.5f}, {"rampage", 1.0f}};
        auto* s = GameObject::Create("killFX")->AddComponent<SkeletonAnimation>(data);
        // The handler writes to the fixture's list, so completions are checked by name and order.
        s->Complete.Add([this](const std::string& name) { completed.push_back(name); });
        return s;
    }
    std::vector<std::string> completed;
};
}  // namespace

TEST_F(SkeletonTest, NameLoopAndInitializeInOneFrameAreOnePlayThatCompletesOnce) {
    auto* s = Announcer();
    s->SetAnimationName("doublekill");
    s->loop = false;
    s->Initialize(true);
    // The clip lasts 0.5 s, which is 30 frames: after 29 it still plays and the next frame
    // completes it.
    Frames(29);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(completed.empty());
    Frames(1);
    EXPECT_THAT(completed, ElementsAre("doublekill"));
    EXPECT_FALSE(s->isPlaying());
    Frames(60);
    EXPECT_EQ(s->completedCount(), 1);
    // One entry, with loop false although loop was set after the name: the calls of one frame are
    // taken together.
    EXPECT_THAT(s->plays(), ElementsAre(SkeletonPlay{"doublekill", false}));

    s->Initialize(false);  // already built: nothing
    s->Initialize(true);   // starts over
    s->timeScale = 2;
    // At double speed the 0.5 s clip needs 0.25 s, which is 15 frames.
    Frames(15);
    EXPECT_EQ(s->completedCount(), 2);
}

TEST_F(SkeletonTest, LoopingAnimationCompletesEveryCycle) {
    auto* s = Announcer();
    s->loop = true;
    s->SetAnimationName("rampage");
    // 150 frames are 2.5 s, so the 1 s clip completes twice and is in its third cycle. Repeats add
    // no further plays.
    Frames(150);
    EXPECT_THAT(completed, ElementsAre("rampage", "rampage"));
    EXPECT_TRUE(s->isPlaying());
    EXPECT_THAT(s->plays(), ElementsAre(SkeletonPlay{"rampage", true}));
}

TEST_F(SkeletonTest, UnknownAnimationIsLoggedOnceAndNotPlayed) {
    auto* s = Announcer();
    s->SetAnimationName("megakill");
    Frames(1);
    // Starting over looks the name up again, but must not log it a second time.
    s->Initialize(true);
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->plays().empty());
    EXPECT_EQ(log.Count("'megakill' not found"), 1);
}

TEST(TrailTest, KeepsRecentPointsAndClearForgetsThem) {
    // This test has no fixture, so it resets the engine itself, here and at the end.
    Engine::Reset();
    auto* bullet = GameObject::Create("bullet");
    auto* trail = bullet->AddComponent<TrailRenderer>();
    trail->time = 0.1f;
    for (int i = 0; i < 12; ++i) {
        bullet->transform()->SetPosition({static_cast<float>(i), 0, 0});
        Engine::Step();
    }
    // Points live 0.1 s: the last six or seven frames' positions.
    EXPECT_GE(trail->positionCount(), 6);
    EXPECT_LE(trail->positionCount(), 7);
    EXPECT_EQ(trail->GetPosition(trail->positionCount() - 1), Vector3(11, 0, 0));
    // Clearing before the jump is what keeps the old points from being joined to the new place.
    trail->Clear();
    bullet->transform()->SetPosition({50, 0, 0});
    Engine::Step();
    ASSERT_EQ(trail->positionCount(), 1);
    EXPECT_EQ(trail->GetPosition(0), Vector3(50, 0, 0)) << "no streak back to the old position";
    trail->emitting = false;
    // Ten frames are about 0.17 s, longer than the 0.1 s a point lives, so the last one expires
    // and no new ones replace it.
    Engine::StepFrames(10);
    EXPECT_EQ(trail->positionCount(), 0);
    Engine::Reset();
}
