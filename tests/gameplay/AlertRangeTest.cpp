// The player's alert range: the number of monsters near the player, posted on every change.
#include <gmock/gmock.h>

#include "gameplay/fighters/AlertRange.h"
#include "tests/gameplay/MonsterFixture.h"

namespace {

// Teleports monsters into and out of a trigger sphere around a player who stays put, and checks
// the counts posted as well as the count held. SetUp records every posted count in order, so each
// test compares the whole history and a missing or surplus post fails it. MoveTo places a monster
// relative to the player and runs two frames, so the range can react before the next check.
class AlertRangeTest : public MonsterFixture {
protected:
    static constexpr float kRadius = 5.0f;
    const Vector3 home{0, 0, -12};

    void SetUp() override {
        MonsterFixture::SetUp();
        player = Fighter("Player", home);
        player->isHide = true;  // the monsters stand where they are put
        GameObject* alert = GameObject::Create("Alert", player->transform());
        alert->layer = 2;
        alert->transform()->SetLocalPosition({0, 1, 0});
        alert->AddComponent<SphereCollider>(kRadius)->SetIsTrigger(true);
        range = alert->AddComponent<AlertRange>();
        EventDispatcher::Instance()->RegisterListener(static_cast<int>(EventID::OnEmemyNearAlert),
                                                      [this](const std::any& a) {
                                                          counts.push_back(std::any_cast<int>(a));
                                                      });
        // They start at x -16, -12 and -8, z -18; the closest is 8 across and 6 back from the
        // player, 10 away, so all three are outside the radius of 5 and the history starts empty.
        for (int i = 0; i < 3; ++i) monsters.push_back(Monster({-16.0f + 4 * i, 0, -18}));
        Frames(2);
    }
    void MoveTo(MonsterController* m, Vector3 offset) {
        Teleport(m, home + offset);
        Frames(2);
    }

    TestFighter* player = nullptr;
    AlertRange* range = nullptr;
    std::vector<MonsterController*> monsters;
    std::vector<int> counts;
};

}  // namespace

TEST_F(AlertRangeTest, CountsMonstersComingNearAndOneDyingThere) {
    MoveTo(monsters[0], {2, 0, 0});
    MoveTo(monsters[1], {-2, 0, 1});
    MoveTo(monsters[2], {0, 0, 3});
    EXPECT_THAT(counts, testing::ElementsAre(1, 2, 3)) << "body and hit box make one monster";

    // The monster dies where it stands, so the drop to 2 comes without it leaving.
    monsters[1]->OnHitHandle(Shot(player, monsters[1], 1000));
    EXPECT_THAT(counts, testing::ElementsAre(1, 2, 3, 2));
    MoveTo(monsters[0], {15, 0, -6});
    EXPECT_THAT(counts, testing::ElementsAre(1, 2, 3, 2, 1));
    EXPECT_EQ(range->Count(), 1);
}

TEST_F(AlertRangeTest, AMonsterStaysCountedUntilItsLastColliderHasLeft) {
    // At 5.55 only the hit box, which is larger than the body, reaches into the range.
    MonsterController* m = monsters[0];
    MoveTo(m, {5.55f, 0, 0});
    EXPECT_THAT(counts, testing::ElementsAre(1));
    // Brings the body in as well; the monster is already counted, so 1 must not be posted again.
    MoveTo(m, {3, 0, 0});
    MoveTo(m, {5.55f, 0, 0});
    EXPECT_EQ(range->Count(), 1) << "its body left, its hit box is still in";
    EXPECT_THAT(counts, testing::ElementsAre(1));
    MoveTo(m, {15, 0, 0});
    EXPECT_THAT(counts, testing::ElementsAre(1, 0));
}

TEST_F(AlertRangeTest, TheMenuAndAWonLevelForgetTheMonstersSilentlyAndAContinueRepostsTheCount) {
    MoveTo(monsters[0], {2, 0, 0});
    MoveTo(monsters[1], {-2, 0, 0});
    ASSERT_THAT(counts, testing::ElementsAre(1, 2));

    GameStateManager::Revice(false);
    EXPECT_THAT(counts, testing::ElementsAre(1, 2, 2)) << "a continue shows the count again";

    GameStateManager::Main(true);
    EXPECT_EQ(range->Count(), 0);
    EXPECT_THAT(counts, testing::ElementsAre(1, 2, 2)) << "forgotten without a post";

    GameStateManager::Play();
    // Monster 0 was forgotten, so its leaving posts nothing and its return posts 1. Monster 1
    // never left the sphere and so does not come back into the count, or this would be 2.
    MoveTo(monsters[0], {15, 0, 0});
    MoveTo(monsters[0], {2, 0, 0});
    ASSERT_THAT(counts, testing::ElementsAre(1, 2, 2, 1));
    GameStateManager::WaitComplete();
    EXPECT_EQ(range->Count(), 0);
    EXPECT_THAT(counts, testing::ElementsAre(1, 2, 2, 1)) << "the deaths of a won level post nothing here either";
}
