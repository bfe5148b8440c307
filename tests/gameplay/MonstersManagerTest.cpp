// The monster spawner in a level built on the corridors (ten monster points): the level's caps on the living
// and on the total, refills after deaths, the timer, the box monster, and where monsters may stand.
#include <gmock/gmock.h>

#include "gameplay/world/OpenAbleBoxController.h"
#include "tests/gameplay/LevelFixture.h"

namespace {

class MonstersManagerTest : public LevelFixture {
protected:
    // The corridors' record made into the level under test; no allies, so every death is the test's.
    void Build(GameMode mode, const std::string& text, int total, int limit) {
        LevelConfig& r = Record(kKillEnemyLevel);
        r.gameMode = mode;
        r.textCollect = text;
        r.totalMonsterCount = total;
        r.limitMonsterExist = limit;
        r.limitHumanExist = 1;
        if (mode == GameMode::MysteryBox) {  // boxes to open, so the mission itself is not won at once
            r.itemCollectRequire = eItemInBox::Ak;
            r.itemAmount = 2;
        }
        ASSERT_TRUE(BuildLevel(kKillEnemyLevel));
        player->isProtected = true;
        StartFight();
        // The player's aim stays down: every death here is the test's own.
        if (GameObject* aim = player->atkRangeGo.get()) aim->SetActive(false);
    }
    // Kills the first awake monster, waiting up to some seconds for one; false when none woke.
    bool KillOne() {
        MonsterController* awake = nullptr;
        Within(5, [&] {
            for (MonsterController* m : Living())
                if (m->isActive) return (awake = m) != nullptr;
            return false;
        });
        if (!awake) return false;
        Kill(awake);
        return true;
    }
    // Steps frames, checking the caps on every one.
    void Watch(float seconds, int limit, int total) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            Frames(1);
            const int living = static_cast<int>(Living().size());
            maxLiving = std::max(maxLiving, living);
            EXPECT_LE(living, limit);
            EXPECT_EQ(monsters->MonsterCount(), living) << "the count is the monsters alive, each once";
            if (total >= 0) {
                EXPECT_LE(monsters->spawnCount, total);
            }
            for (MonsterController* m : Living()) ASSERT_LT(OffMesh(m->transform()->position()), 0.1f) << "on the mesh";
        }
    }
    int maxLiving = 0;
};

struct CapCase {
    const char* name;
    GameMode mode;
    const char* text;
    int total;
    int limit;
    int kills;
    bool won;
    int spawnedAtLeast;  // after the kills
};
class MonsterCapsTest : public MonstersManagerTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(MonsterCapsTest, SpawningKeepsWithinTheLevelsCounts) {
    const CapCase& c = GetParam();
    Build(c.mode, c.text, c.total, c.limit);
    EXPECT_EQ(monsters->spawnCount, c.limit) << "the starting monsters";
    maxLiving = static_cast<int>(Living().size());
    const int total = c.mode == GameMode::CollectLetter ? -1 : c.total;
    for (int k = 0; k < c.kills; ++k) {
        ASSERT_EQ(GameStateManager::CurrentState(), GameState::Play) << "nothing is won before the last kill, " << k;
        ASSERT_TRUE(KillOne()) << "kill " << k;
        Watch(1.2f, c.limit, total);
    }
    EXPECT_EQ(maxLiving, c.limit);
    EXPECT_EQ(monsters->diedCount, c.kills);
    EXPECT_GE(monsters->spawnCount, c.spawnedAtLeast);
    EXPECT_EQ(GameStateManager::CurrentState() == GameState::WaitComplete ||
                  GameStateManager::CurrentState() == GameState::Complete,
              c.won);
}
INSTANTIATE_TEST_SUITE_P(
    Caps, MonsterCapsTest,
    ::testing::Values(CapCase{"KillEnemyWinsOnTheTenthDeath", GameMode::KillEnemy, "", 10, 4, 10, true, 10},
                      CapCase{"LettersHaveNoTotal", GameMode::CollectLetter, "GUN", 0, 3, 12, false, 15},
                      CapCase{"BoxesCapTheTotalButNeverWinByKills", GameMode::MysteryBox, "", 6, 3, 6, false, 6}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefillCase {
    const char* name;
    int limit;
    int total;
    int added;  // by the first death
};
class MonsterRefillTest : public MonstersManagerTest, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(MonsterRefillTest, ADeathRefillsUpToTheMinimumWhereTheCapsAllow) {
    const RefillCase& c = GetParam();
    Build(GameMode::KillEnemy, "", c.total, c.limit);
    const int before = monsters->spawnCount;
    ASSERT_TRUE(KillOne());
    EXPECT_EQ(monsters->spawnCount - before, c.added);
    if (c.added == 0) return;
    MonsterController* fresh = monsters->list.back().get();
    EXPECT_FALSE(fresh->isActive) << "a refill wakes a second later";
    auto points = MapController::Transforms(level->currMap->AllMisionPoint());
    EXPECT_TRUE(std::any_of(points.begin(), points.end(),
                            [&](Transform* p) { return Flat(p->position(), fresh->transform()->position()) < 0.05f; }))
        << "at one of the level's monster points";
    Seconds(1.1f);
    EXPECT_TRUE(fresh->isActive);
}
INSTANTIATE_TEST_SUITE_P(Refills, MonsterRefillTest,
                         ::testing::Values(RefillCase{"FiveAliveNoneMissing", 5, 20, 0},
                                           RefillCase{"TwoLeftOneMissing", 3, 20, 1},
                                           RefillCase{"TotalReached", 3, 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonstersManagerTest, TheTimerSpawnsOneMoreInEveryStateAndItWakesItself) {
    monsters->spawnNextCooldownTime = 3;
    monsters->minMonsterAmount = 0;  // no refills: only the timer spawns
    Build(GameMode::KillEnemy, "", 20, 4);
    ASSERT_TRUE(KillOne());
    ASSERT_TRUE(KillOne());
    GameStateManager::Main(true);  // back to the menu: the timer goes on
    const int before = monsters->spawnCount;
    ASSERT_TRUE(Within(3.1f, [&] { return monsters->spawnCount > before; }));
    EXPECT_EQ(monsters->spawnCount, before + 1) << "one per period";
    MonsterController* fresh = monsters->list.back().get();
    EXPECT_FALSE(fresh->isActive);
    Seconds(1.1f);
    EXPECT_TRUE(fresh->isActive) << "it wakes itself, with no intro to wake it";
    Seconds(3.1f);
    EXPECT_EQ(monsters->spawnCount, before + 2);
    Seconds(9);
    EXPECT_EQ(monsters->MonsterCount(), 4) << "never past the level's limit";
}

TEST_F(MonstersManagerTest, ADeathCountsOnceAndOnlyForThisLevelsMonsters) {
    Build(GameMode::KillEnemy, "", 10, 4);
    MonsterController* first = Living().front();
    Kill(first);
    monsters->OnMonsterDiedHandle(first->gameObject());
    EXPECT_EQ(monsters->diedCount, 1) << "a second report of the same death";
    monsters->OnMonsterDiedHandle(player->gameObject());
    monsters->OnMonsterDiedHandle(nullptr);
    EXPECT_EQ(monsters->diedCount, 1);
    EXPECT_TRUE(log.Contains("not counted"));

    // The dead one goes back to the pool and may come out again in this same level.
    Seconds(first->delayDeadRecycle + 0.5f);
    for (int k = 0; k < 6; ++k) {
        ASSERT_TRUE(KillOne());
        Seconds(1.2f);
    }
    EXPECT_EQ(monsters->MonsterCount(), static_cast<int>(Living().size()));
    EXPECT_EQ(monsters->diedCount, 7);
}

TEST_F(MonstersManagerTest, TheNextSetUpReturnsEveryMonsterOnceAndKeepsThePools) {
    Build(GameMode::CollectLetter, "GUN", 0, 4);
    for (int k = 0; k < 4; ++k) ASSERT_TRUE(KillOne());
    Seconds(11);  // the dead are back in the pool, some handed out again as refills
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(KillOne());
    auto copies = [&] {
        int n = 0;
        for (const auto& t : monsters->monsterTemplates) n += ObjectPool::CountPooled(t.get()) + ObjectPool::CountSpawned(t.get());
        return n;
    };
    const int before = copies();
    ASSERT_TRUE(BuildLevel(kKillEnemyLevel));
    Frames(1);
    EXPECT_EQ(copies(), before) << "no pooled monster destroyed by the clear-out";
    EXPECT_EQ(monsters->diedCount, 0);
    EXPECT_EQ(monsters->spawnCount, 4);
    EXPECT_EQ(static_cast<int>(Living().size()), 4);
}

TEST_F(MonstersManagerTest, ABoxMonsterComesAboveTheCapsAndWakesLater) {
    Build(GameMode::MysteryBox, "", 4, 4);
    Transform* box = MapController::Transforms(level->currMap->AllItemDropPoints()).front();
    EventDispatcherExtension::PostEvent(level, EventID::OnBoxOpenedMonster, OpenBoxDatum{box->position(), eItemInBox::Monster});
    EXPECT_EQ(monsters->spawnCount, 5);
    EXPECT_EQ(monsters->MonsterCount(), 5);
    MonsterController* fresh = monsters->list.back().get();
    EXPECT_LT(Flat(fresh->transform()->position(), box->position()), 0.05f);
    Seconds(1.4f);
    EXPECT_FALSE(fresh->isActive);
    Seconds(0.2f);
    EXPECT_TRUE(fresh->isActive);
    EventDispatcherExtension::PostEvent(level, EventID::OnBoxOpenedMonster, 3);
    EXPECT_EQ(monsters->spawnCount, 5) << "a payload that is no box spawns nothing";
}

TEST_F(MonstersManagerTest, NothingSpawnsInsideAWallOrOffTheMesh) {
    Build(GameMode::CollectLetter, "GUN", 0, 3);
    monsters->minMonsterAmount = 0;
    const int before = monsters->spawnCount;
    // Off the map, and deep inside the yard's long inner wall block of the corridors.
    EXPECT_EQ(monsters->SpawnNext({60, 0, 60}, 1, false), nullptr);
    EXPECT_EQ(monsters->SpawnNext({0, -8, 0}, 1, false), nullptr);
    EXPECT_EQ(monsters->spawnCount, before);
    // A point just inside a thin wall is moved out of it onto the floor beside it.
    MonsterController* m = monsters->SpawnNext({-3, 0, 0}, 1, false);
    ASSERT_NE(m, nullptr);
    EXPECT_LT(OffMesh(m->transform()->position()), 0.05f);
    EXPECT_GT(std::fabs(m->transform()->position().x + 3), 0.3f) << "out of the wall";
    Seconds(1.2f);
    EXPECT_LT(OffMesh(m->transform()->position()), 0.1f);
}
}  // namespace
