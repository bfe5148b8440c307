// Shipped levels played to their end by a scripted player that only drags on the screen and pushes the
// joystick: the kill and letter modes won, and a level lost when the player dies.
#include <gmock/gmock.h>

#include "gameplay/world/InteractTextBlockController.h"
#include "tests/gameplay/LevelFixture.h"

namespace {

class LevelPlayTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // A well upgraded player, so that the level is won before the monsters wear it down.
        DataManager::UserData()->hpLevel = 60;
        DataManager::UserData()->damageLevel = 20;
    }
    static bool Won() {
        return GameStateManager::CurrentState() == GameState::WaitComplete ||
               GameStateManager::CurrentState() == GameState::Complete;
    }
    // Plays until won or the time runs out; target picks what to go for each frame.
    bool PlayUntilWon(float seconds, const std::function<std::optional<std::pair<Vector3, float>>()>& target) {
        return Within(seconds, [&] {
            if (Won()) return true;
            if (auto t = target()) Steer(t->first, t->second);
            return false;
        });
    }
    std::optional<std::pair<Vector3, float>> NearestMonster() const {
        std::optional<std::pair<Vector3, float>> best;
        const Vector3 here = player->transform()->position();
        for (MonsterController* m : Living())
            if (m->isActive && (!best || Flat(here, m->transform()->position()) < Flat(here, best->first)))
                best = std::pair{m->transform()->position(), 12.0f};  // fired at from well outside its 6 m strike
        return best;
    }
};

TEST_F(LevelPlayTest, KillTheEnemiesIsWonByShootingThem) {
    ASSERT_TRUE(BuildLevel(kKillEnemyLevel));
    StartFight();
    ASSERT_TRUE(PlayUntilWon(240, [&] { return NearestMonster(); }));
    EXPECT_GE(monsters->diedCount, Record(kKillEnemyLevel).totalMonsterCount);
    EXPECT_LE(monsters->spawnCount, Record(kKillEnemyLevel).totalMonsterCount);
    EXPECT_TRUE(Within(2, [] { return GameStateManager::CurrentState() == GameState::Complete; }));
}

TEST_F(LevelPlayTest, CollectTheLettersIsWonByWalkingIntoEachBlock) {
    ASSERT_TRUE(BuildLevel(kCollectLetterLevel));
    ASSERT_EQ(mission->spawnedBlocks.size(), Record(kCollectLetterLevel).textCollect.size());
    StartFight();
    player->isProtected = true;  // the walk between the blocks is long; the monsters must not end it
    ASSERT_TRUE(PlayUntilWon(240, [&]() -> std::optional<std::pair<Vector3, float>> {
        for (const auto& b : mission->spawnedBlocks)
            if (b && b->gameObject()->activeInHierarchy()) return std::pair{b->transform()->position(), 0.0f};
        return NearestMonster();
    }));
}

TEST_F(LevelPlayTest, ALevelIsLostWhenThePlayerDiesAndNoLaterKillWinsIt) {
    DataManager::UserData()->hpLevel = 0;
    ASSERT_TRUE(BuildLevel(kKillEnemyLevel));
    StartFight();
    // The player stands still; the monsters find it around the walls.
    EXPECT_TRUE(Within(240, [] { return GameStateManager::CurrentState() == GameState::WaitGameOver; }));
    EXPECT_TRUE(player->isDead);
    for (MonsterController* m : Living()) Kill(m);
    Frames(10);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitGameOver);
}
}  // namespace
