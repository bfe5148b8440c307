// Kill levels: the monsters the level asks for placed, each death counted once, and the win requested once,
// never over a loss; the mission manager itself only clears the previous mission.
#include "game/data/LevelConfig.h"
#include "gameplay/level/MonstersManager.h"
#include "tests/gameplay/MonsterFixture.h"

namespace {
// A level of three kills with at most two monsters placed at first, so the last kill depends on a
// refill. Deaths are reported by calling the manager directly.
class Kills : public MonsterFixture {
protected:
    void SetUp() override {
        MonsterFixture::SetUp();
        // The base set-up has to run first, because the state manager's instance owns this
        // delegate.
        GameStateManager::OnGameStateChanged.Add(GameStateManager::StateDelegate::Owned(
            GameStateManager::instance.get(), [this](GameState s, GameState, const std::any&) {
                if (s == GameState::WaitComplete) ++wins;
            }));
        manager = GameObject::Create("MonstersManager")->AddComponent<MonstersManager>();
        // Kinds 0 to 7 are tried, and one without a template is skipped rather than stored as
        // null.
        for (int k = 0; k < 8; ++k)
            if (GameObject* t = Resources::LoadTemplate(prefabs::MonsterPath(static_cast<eMonsterType>(k))))
                manager->monsterTemplates.emplace_back(t);
        LevelConfig config;
        config.gameMode = GameMode::KillEnemy;
        config.totalMonsterCount = 3;
        config.limitMonsterExist = 2;
        std::vector<Transform*> points;
        for (Vector3 p : {Vector3{-8, 0, 8}, Vector3{8, 0, 8}, Vector3{0, 0, 12}}) {
            GameObject* go = GameObject::Create("Point");
            go->transform()->SetPosition(p);
            points.push_back(go->transform());
        }
        manager->StartCoroutine(manager->YieldInit(points, config));
        Frames(30);
    }
    // Goes by position in the list, not by whether the monster is alive: a dead one keeps its
    // place, so index 0 names the same monster twice and the refill arrives at index 2. A missing
    // index throws.
    GameObject* Living(size_t i) const { return manager->list.at(i)->gameObject(); }

    MonstersManager* manager = nullptr;
    int wins = 0;
};

TEST_F(Kills, EachDeathCountsOnceAndTheLevelsCountWinsOnce) {
    ASSERT_EQ(manager->list.size(), 2u) << "the monsters placed when the level is built";
    manager->OnMonsterDiedHandle(Living(0));
    manager->OnMonsterDiedHandle(Living(0));  // the same death reported twice
    EXPECT_EQ(manager->diedCount, 1);
    manager->OnMonsterDiedHandle(Living(1));
    EXPECT_EQ(wins, 0);
    // Two of the three are dead by now, and the list grows from two entries to three when the last
    // one is placed.
    ASSERT_TRUE(Within(5, [&] { return manager->list.size() >= 3; })) << "a refill up to the level's total";
    manager->OnMonsterDiedHandle(Living(2));
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitComplete);
}

TEST_F(Kills, TheLastKillAfterTheLossWinsNothing) {
    manager->OnMonsterDiedHandle(Living(0));
    manager->OnMonsterDiedHandle(Living(1));
    ASSERT_TRUE(Within(5, [&] { return manager->list.size() >= 3; }));
    // The loss falls between the second and third deaths, so the final kill reaches the level's
    // total with the state already at WaitGameOver.
    GameStateManager::WaitGameOver();
    manager->OnMonsterDiedHandle(Living(2));
    EXPECT_EQ(wins, 0);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitGameOver);
}
}  // namespace
