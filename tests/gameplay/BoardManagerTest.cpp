// The board: a coin for every gold spawn, placed where the burst says and counted; its stores stay empty.
#include "framework/ObjectPool.h"
#include "gameplay/world/BoardManager.h"
#include "gameplay/world/InteractGold.h"
#include "scenes/prefabs/ItemPrefabs.h"
#include "tests/gameplay/MissionFixture.h"

namespace {
class Board : public MissionFixture {
protected:
    void RegisterTemplates() override {
        MissionFixture::RegisterTemplates();
        prefabs::RegisterItems();
    }
};

TEST_F(Board, EveryGoldSpawnBecomesACoinAndTheCountOnlyGrows) {
    GameObject* go = prefabs::CreateBoard();
    go->transform()->SetPosition({2, 0, 2});  // off the origin: coins still stand where they are sent
    BoardManager* board = go->GetComponent<BoardManager>();
    for (int burst = 0; burst < 2; ++burst)
        for (int i = 0; i < 5; ++i)
            EventDispatcherExtension::PostEvent(board, EventID::OnGoldSpawn,
                                                GoldSpawnMessage{{1.0f * i, 5, -3}, {0.5f, 0, -0.5f}, 3});
    EXPECT_EQ(BoardManager::GoldCount(), 10);
    const std::vector<InteractGold*> coins = go->GetComponentsInChildren<InteractGold>();
    ASSERT_EQ(coins.size(), 10u);
    EXPECT_EQ(coins[4]->transform()->position(), (Vector3{4, 5, -3}));
    EXPECT_EQ(coins[4]->transform()->parent(), go->transform());
    EXPECT_EQ(coins[4]->amount, 3);
    // A malformed post spawns nothing and says so.
    EventDispatcherExtension::PostEvent(board, EventID::OnGoldSpawn, 7);
    EXPECT_EQ(BoardManager::GoldCount(), 10);
    EXPECT_TRUE(log.Contains("[BoardManager] a gold spawn without"));
    EXPECT_TRUE(BoardManager::ListOfEmpty().empty()) << "the gift spawner never finds an empty cell";
    EXPECT_EQ(BoardManager::MonsterCount(), 0);
    Object::Destroy(go);
    Frames(1);
    EXPECT_EQ(BoardManager::GoldCount(), 0);
    EventDispatcherExtension::PostEvent(mission, EventID::OnGoldSpawn, GoldSpawnMessage{{}, {}, 1});  // nobody hears it
}
}  // namespace
