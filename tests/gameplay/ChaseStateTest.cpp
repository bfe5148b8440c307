// The monsters' chase: to the target over the navigation mesh, strikes in reach, giving up, and standing
// still outside play.
#include <gmock/gmock.h>

#include "gameplay/fsm/ChaseFiniteState.h"
#include "gameplay/fsm/WaitingFiniteState.h"
#include "tests/gameplay/StatesFixture.h"

namespace {

// One engine frame; the timing tolerances below are counted in it.
constexpr float kFrame = 1.0f / 60.0f;

// Every chase here starts from the waiting state in before and returns to it through OnDone, so
// done counts endings and IsCurrent tells which of the two states runs.
class ChaseTest : public StatesTest {
protected:
    void SetUp() override {
        StatesTest::SetUp();
        Floor();
        GameStateManager::Play();
        Engine::StepSeconds(1.1f);  // past the time of the "last" strike a fresh chase starts with
        monster = SpawnBrute({-10, 0, 0});
        monster->damageAdd = 10;
        player = Spawn<Dummy>("Player", {5, 0, 0});
        // 999 seconds outlast every test, so the waiting state does not end by itself.
        before = std::make_shared<WaitingFiniteState>(monster, Fsm(monster), 999.0f);
        Fsm(monster)->ChangeState(before);
    }
    std::shared_ptr<ChaseFiniteState> Chase(float seconds, float reach = 1.5f) {
        auto chase = std::make_shared<ChaseFiniteState>(monster, Fsm(monster), seconds, player, reach);
        // Set before the state is entered, so even a chase that ends at once is counted. The
        // callback must also leave the chase, as the tests expect before to be current afterwards.
        chase->OnDone = [this] {
            ++done;
            Fsm(monster)->ChangeState(before);
        };
        Fsm(monster)->ChangeState(chase);
        startedAt = Time::time();
        return chase;
    }
    float Apart() const {
        Vector3 a = monster->transform()->position(), b = player->transform()->position();
        // Measured on the ground plane; a difference in height does not count towards the reach.
        return Vector2::Distance({a.x, a.z}, {b.x, b.z});
    }

    Brute* monster = nullptr;
    Dummy* player = nullptr;
    std::shared_ptr<WaitingFiniteState> before;
    int done = 0;
    float startedAt = 0;
};

TEST_F(ChaseTest, RunsToTheTargetAndStrikesOncePerSecondStandingAfterEachStrike) {
    auto chase = Chase(10.0f);
    ASSERT_TRUE(Within(8.0f, [&] { return player->Health() < 100; })) << "never reached the target";
    EXPECT_LE(Apart(), 1.5f + 0.01f);
    EXPECT_EQ(player->Health(), 90) << "a strike deals the monster's damage";
    EXPECT_EQ(player->lastHealth, 100);

    // Seeded with the strike just seen, so three more seconds must bring the list to 1 + 3 = 4.
    std::vector<float> strikes{Time::time()};
    int health = player->Health();
    int stopsBefore = monster->stops;
    Frames(1);
    EXPECT_GT(monster->stops, stopsBefore) << "stands still right after a strike";
    for (int f = 0; f < 3 * 60; ++f) {
        Frames(1);
        if (player->Health() < health) strikes.push_back(Time::time());
        health = player->Health();
    }
    ASSERT_EQ(strikes.size(), 4u);
    // A strike can only fall on a frame, so an interval may miss the full second by a frame; 1.5
    // frames allow about 0.025 s.
    for (size_t i = 1; i < strikes.size(); ++i) EXPECT_NEAR(strikes[i] - strikes[i - 1], 1.0f, 1.5f * kFrame);
    EXPECT_TRUE(IsCurrent(monster, chase));
    EXPECT_EQ(done, 0);
}

TEST_F(ChaseTest, EndsWhenItsTimeIsUp) {
    Chase(2.0f, 0.5f);
    // About 29 units from the monster's start at (-10, 0, 0), with a reach of only 0.5.
    player->transform()->SetPosition({15, 0, 15});  // out of reach for the whole time
    ASSERT_TRUE(Within(2.2f, [&] { return done > 0; }));
    EXPECT_NEAR(Time::time() - startedAt, 2.0f, 3 * kFrame);
    EXPECT_TRUE(IsCurrent(monster, before));
    EXPECT_EQ(player->Health(), 100);
}

// One way to lose the target. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct LossCase {
    const char* name;
    void (*lose)(Dummy*);
};

class ChaseLossTest : public ChaseTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(ChaseLossTest, GivesUpInTheNextUpdateOnATargetGoneHiddenOrDead) {
    Chase(10.0f);
    Frames(30);
    ASSERT_EQ(done, 0);
    // Do not read player after this call: in the Destroyed case the object no longer exists.
    GetParam().lose(player);
    Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(IsCurrent(monster, before));
    // Another second shows that OnDone is not called again for the same loss.
    Frames(60);
    EXPECT_EQ(done, 1);
}

INSTANTIATE_TEST_SUITE_P(Losses, ChaseLossTest,
                         ::testing::Values(LossCase{"Hidden", [](Dummy* p) { p->isHide = true; }},
                                           LossCase{"Dead", [](Dummy* p) { p->Dead(); }},
                                           LossCase{"Destroyed",
                                                    [](Dummy* p) {
                                                        Object::Destroy(p->gameObject());
                                                        Engine::Step();  // gone at the end of the frame
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChaseTest, OutsidePlayOrWithADeadOwnerNothingMovesStrikesOrCounts) {
    auto chase = Chase(3.0f, 40.0f);  // in reach from the start
    Frames(1);
    ASSERT_EQ(player->Health(), 90);
    GameStateManager::Pause();
    Time::setTimeScale(1);  // the game state alone holds the chase
    Vector3 at = monster->transform()->position();
    // Longer than the whole chase of 3 s and than several strike intervals, so a clock that kept
    // running would show in health or in done.
    Engine::StepSeconds(5.0f);
    EXPECT_EQ(player->Health(), 90) << "no strike during a pause";
    EXPECT_EQ(done, 0) << "nor does the chase time run";
    EXPECT_NEAR(chase->elapsedTime(), 1 * kFrame, 1e-4f);
    EXPECT_NEAR((monster->transform()->position() - at).magnitude(), 0, 1e-3f);

    GameStateManager::Play();
    // One strike falls in this second; the five paused seconds are not made up for.
    Engine::StepSeconds(1.0f);
    EXPECT_EQ(player->Health(), 80) << "play goes on where it stopped";

    // Only the flag is set. About 1 s of the 3 s is used up by now, so five more counted seconds
    // would end the chase and raise done.
    monster->isDead = true;
    float elapsed = chase->elapsedTime();
    Engine::StepSeconds(5.0f);
    EXPECT_EQ(chase->elapsedTime(), elapsed);
    EXPECT_EQ(player->Health(), 80);
    EXPECT_EQ(done, 0);
}

}  // namespace
