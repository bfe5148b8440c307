// The gift chain: a gift grows in before it can be taken, goes after its time, and a burst shares its gold
// out over five coins rounded up.
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/physics/Collider.h"
#include "framework/EventDispatcher.h"
#include "framework/ObjectPool.h"
#include "gameplay/world/BoardManager.h"
#include "gameplay/world/ItemManager.h"
#include "gameplay/world/ItemOnRoad.h"
#include "scenes/prefabs/ItemPrefabs.h"
#include "tests/gameplay/MissionFixture.h"

namespace {
// Collects the bus traffic of the item manager in two lists, in order of arrival, so a test can
// check what was announced without looking for spawned objects.
class GiftChain : public MissionFixture {
protected:
    void RegisterTemplates() override {
        MissionFixture::RegisterTemplates();
        prefabs::RegisterItems();
    }
    void SetUp() override {
        MissionFixture::SetUp();
        manager = prefabs::CreateItemManager()->GetComponent<ItemManager>();
        heard = GameObject::Create("Ear");
        // The callback captures the id by value, so each registration knows which payload type to
        // unpack. A payload of another type makes any_cast throw.
        for (EventID id : {EventID::OnGoldSpawn, EventID::OnGiftPickup})
            EventDispatcherExtension::RegisterListener(
                heard->transform(), id, EventDispatcher::Callback::Owned(heard, [this, id](const std::any& a) {
                    if (id == EventID::OnGoldSpawn) bursts.push_back(std::any_cast<GoldSpawnMessage>(a));
                    if (id == EventID::OnGiftPickup) taken.push_back(std::any_cast<std::string>(a));
                }));
    }
    // Adding 0.5 before the cast rounds to the nearest frame at 60 a second, so 0.05 s gives 3
    // frames even if the product falls just under 3.
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    ItemManager* manager = nullptr;
    GameObject* heard = nullptr;
    std::vector<GoldSpawnMessage> bursts;
    std::vector<std::string> taken;
};

TEST_F(GiftChain, ABurstIsFiveCoinsOneAFrameTenAboveItsStart) {
    // The share is the amount divided by five and rounded up: 12 / 5 = 2.4 becomes 3, so the burst
    // carries 15 in total, and an amount of 1 still yields five coins of 1.
    for (auto [amount, each] : std::vector<std::pair<int, int>>{{50, 10}, {12, 3}, {5, 1}, {1, 1}}) {
        SCOPED_TRACE(amount);
        bursts.clear();
        manager->StartCoroutine(manager->SpawnGold({1, 0, 2}, amount));
        // The coroutine runs to its first wait inside StartCoroutine, before any frame. The other
        // four coins need four frames; waiting six also shows that no sixth coin follows.
        EXPECT_EQ(bursts.size(), 1u) << "the first at once";
        Frames(6);
        ASSERT_EQ(bursts.size(), 5u);
        for (const auto& [at, velocity, coins] : bursts) {
            EXPECT_EQ(at, (Vector3{1, 5, 2}));
            EXPECT_EQ(coins, each);
            EXPECT_EQ(velocity.y, 0);
            EXPECT_LE(std::abs(velocity.x), 1.0f);
            EXPECT_LE(std::abs(velocity.z), 1.0f);
        }
    }
}

TEST_F(GiftChain, APlacedGiftGrowsInBeforeItCanBeTakenAndGoesAfterItsTime) {
    GameObject* road = GameObject::Create("Road");
    ItemOnRoad* gift = manager->PlaceGift(road->transform(), {3, 0, 4});
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->transform()->parent(), road->transform());
    EXPECT_EQ(gift->transform()->position(), (Vector3{3, 0, 4}));
    EXPECT_FALSE(gift->col->enabled()) << "not while it grows";
    // The collider comes on by half of animTime; the extra 0.05 s is a margin of three frames.
    Seconds(gift->animTime * 0.5f + 0.05f);
    EXPECT_TRUE(gift->col->enabled());
    EXPECT_FLOAT_EQ(gift->transform()->localScale().x, 1);
    // This stops about a second short of aliveTime after the growth, and the next wait passes it
    // by half a second, so the expiry is bracketed from both sides.
    Seconds(gift->aliveTime - 1);
    EXPECT_TRUE(gift->gameObject()->activeInHierarchy());
    Seconds(1.5f);
    EXPECT_FALSE(gift->gameObject()->activeInHierarchy()) << "back in the pool";
    // Running out of time must not be announced as a pickup.
    EXPECT_TRUE(taken.empty());
}

TEST_F(GiftChain, AGiftWithoutTemplatesIsNotPlacedAndAnUnheardDoorSpawnsNothing) {
    manager->items.clear();
    EXPECT_EQ(manager->PlaceGift(nullptr, {}), nullptr);
    EXPECT_TRUE(log.Contains("[ItemManager] no gift template"));
    // The board keeps no empty cells, so a door that opens places no gift.
    EventDispatcherExtension::PostEvent(manager, EventID::OnDoorOpen);
    Seconds(40);
    EventDispatcherExtension::PostEvent(manager, EventID::OnDoorOpen);
    // No children would also be the result if nobody listened to the event, so the timestamp below
    // is what proves the handler ran.
    EXPECT_EQ(manager->transform()->childCount(), 0);
    EXPECT_GT(manager->lastTimeSpawnItem, 0) << "the door was heard";
}
}  // namespace
