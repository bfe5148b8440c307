// The shipped effect templates behind the effect manager: each one shows where it is asked for and goes
// back to the pool on its own.
#include <gtest/gtest.h>

#include <utility>

#include "engine/storage/Resources.h"
#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "framework/ObjectPool.h"
#include "gameplay/world/EffectManager.h"
#include "scenes/prefabs/EffectPrefabs.h"
#include "tests/support/EngineTest.h"

namespace {
class EffectPrefabsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        // The templates have to be registered before they can be loaded by name below.
        prefabs::RegisterEffects();
        prefabs::CreateEffectManager();
        // The loaded templates are the keys the test uses to ask the pool about each effect's
        // copies.
        hit = Resources::LoadTemplate(prefabs::kHitEfx);
        buff = Resources::LoadTemplate(prefabs::kBuffEfx);
        money = Resources::LoadTemplate(prefabs::kEfxMoney);
        ASSERT_TRUE(hit && buff && money);
    }
    GameObject* hit = nullptr;
    GameObject* buff = nullptr;
    GameObject* money = nullptr;
};

TEST_F(EffectPrefabsTest, EveryEffectShowsWhereAskedAndReturnsToThePoolOnItsOwn) {
    // The hit effect is reached through the event and the other two by direct calls. The payload
    // must be exactly this pair type, since std::any matches types without conversion; the null
    // object shows that only the position is needed.
    EventDispatcher::Instance()->PostEvent(static_cast<int>(EventID::OnHit),
                                           std::pair<GameObject*, Vector3>(nullptr, {1, 1, 6}));
    EffectManager::SpawnBuffEfx({0, 0, 2});
    EffectManager::SpawnMoneyEfx("+10", {3, 1, 3});
    ASSERT_EQ(ObjectPool::CountSpawned(hit), 1);
    ASSERT_EQ(ObjectPool::CountSpawned(buff), 1);
    ASSERT_EQ(ObjectPool::CountSpawned(money), 1);
    EXPECT_EQ(ObjectPool::GetSpawned(hit)[0]->transform()->position(), Vector3(1, 1, 6));
    EXPECT_EQ(ObjectPool::GetSpawned(buff)[0]->transform()->position(), Vector3(0, 0, 2));
    auto* text = ObjectPool::GetSpawned(money)[0]->GetComponentInChildren<WorldText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "+10");

    // Long enough for the hit effect to end but not the buff, so the two lifetimes are told apart.
    Engine::StepSeconds(0.6f);
    EXPECT_EQ(ObjectPool::CountSpawned(hit), 0) << "the sparks have died";
    EXPECT_EQ(ObjectPool::CountSpawned(buff), 1);
    // Counted on top of the 0.6 s already gone, so the buff is past its time by that much.
    Engine::StepSeconds(prefabs::kBuffEfxTime);
    EXPECT_EQ(ObjectPool::CountSpawned(buff), 0);
    EXPECT_EQ(ObjectPool::CountSpawned(money), 0);
    // One copy of each effect was out, so totals of 1, 3 and 5 mean that copy came back to join 0,
    // 2 and 4 others. A copy destroyed instead of recycled would leave its total short.
    EXPECT_EQ(ObjectPool::CountPooled(hit), 1);
    EXPECT_EQ(ObjectPool::CountPooled(buff), 3);
    EXPECT_EQ(ObjectPool::CountPooled(money), 5);
}
}  // namespace
