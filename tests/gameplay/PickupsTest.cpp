// Pickups and their placement: who may take what, that each is taken and returned once, coins, and that
// every pickup stands on walkable ground.
#include <map>

#include "gameplay/fighters/WeaponController.h"
#include "gameplay/level/MapController.h"
#include "gameplay/world/InteractGold.h"
#include "scenes/MapBuilder.h"
#include "services/GameStatisticsManager.h"
#include "tests/gameplay/ItemsFixture.h"

// Drops pickups, moves tagged fighters onto them, and checks what was posted, played, granted and
// given back to the pools. Listen records the chosen events, and the tests compare that record
// with the pickups still lying on the map. The placement tests hand points to the drop manager,
// singly or through its YieldInitItems coroutine, and measure where the pickups end up. The record
// and the spawned pickups outlive a single drop, so tests with several cases clear them in between
// or count on from the earlier total.
class PickupsTest : public ItemsFixture {};

TEST_F(PickupsTest, BuffPickupGivesThePlayerItsBuffAndAnAllyOnlyUsesItUp) {
    struct Case {
        const char* tag;
        bool counted;  // reported for the mission and gone
        bool buff;     // the buff starts, with the pickup sound
    };
    const Case cases[] = {{"Player", true, true}, {"Human", true, false}, {"Monster", false, false}};
    Listen({EventID::OnBuffActive, EventID::OnBuffItemCollected});
    for (const Case& c : cases) {
        // The whole record is compared below, so events left from the previous case would make
        // this one fail.
        posted.clear();
        AudioRecorder::Clear();
        InteractBuffItem* boots = drops->DropBuff(drops->speedBootsPrefab.get(), {3, 0, 0});
        ASSERT_NE(boots, nullptr);
        GameObject* who = c.tag == std::string("Player") ? player->gameObject() : Walker(c.tag);
        if (who == player->gameObject())
            PlayerTo({3, 0, 0});
        else
            WalkInto({who}, {3, 0, 0});
        // The order matters as well as the content: the buff starts first and the pickup is
        // reported as collected after it.
        std::vector<EventID> expected;
        if (c.buff) expected.push_back(EventID::OnBuffActive);
        if (c.counted) expected.push_back(EventID::OnBuffItemCollected);
        EXPECT_EQ(PostedIds(), expected) << c.tag;
        EXPECT_EQ(BuffPickups(EventID::OnBuffSpeedUp).size(), c.counted ? 0u : 1u) << c.tag;
        EXPECT_EQ(buffs->IsActive(EventID::OnBuffSpeedUp), c.buff) << c.tag;
        EXPECT_EQ(player->speedBuffScale, c.buff ? 2 : 1) << c.tag;
        EXPECT_EQ(Played("Sounds/Pick_up_Item"), c.buff ? 1 : 0) << c.tag;
        if (c.counted) {
            // The collected report is the last event posted, and its payload names the kind of
            // buff by that buff's event id. The pointer form of any_cast gives null on another
            // type, so a wrong payload fails the assertion instead of throwing.
            const auto& last = posted.back().payload;
            ASSERT_TRUE(std::any_cast<EventID>(&last)) << c.tag;
            EXPECT_EQ(std::any_cast<EventID>(last), EventID::OnBuffSpeedUp) << c.tag;
        }
        // Next case from a clean map and a player out of the way.
        drops->ClearAll();
        PlayerTo({-15, 0, -15});
        if (who != player->gameObject()) Object::Destroy(who);
        // The player's case leaves the speed buff running, while the next cases expect it off and
        // the scale at 1, so the buff must not outlive this restart.
        StartFight();
        Frames(1);
    }
}

TEST_F(PickupsTest, WeaponPickupArmsThePlayerAndGoesBackToThePool) {
    Listen({EventID::OnWeaponChange});
    InteractWeaponDrop* drop = drops->DropWeapon(WeaponType::Shotgun, {0, 0, 3});
    ASSERT_NE(drop, nullptr);
    ASSERT_TRUE(drop->currWeapon);
    EXPECT_EQ(drop->currWeapon->transform()->parent(), drop->modelContaier.get()) << "the model shows in its holder";
    GameObject* ally = Walker("Human");
    WalkInto({ally}, {0, 0, 3});
    // The ally goes first, on the same drop the player takes next, which also shows that its touch
    // did not use the weapon up.
    EXPECT_EQ(CountPosted(EventID::OnWeaponChange), 0) << "only the player takes weapons";
    PlayerTo({0, 0, 3});
    ASSERT_EQ(CountPosted(EventID::OnWeaponChange), 1);
    ASSERT_TRUE(player->currWeapon);
    EXPECT_EQ(player->currWeapon->attackData.weaponType, WeaponType::Shotgun);
    EXPECT_TRUE(WeaponPickups().empty());
    // A full pool shows that the drop went back as a whole copy, neither destroyed nor still out
    // on the map.
    EXPECT_EQ(ObjectPool::CountPooled(drops->weaponDropPrefab.get()), ItemDropManager::kPoolSize);
    EXPECT_EQ(Played("Sounds/Pick_up_weapon"), 1);
}

// Two fighters on one pickup in the same physics step, or a pickup its own handlers already sent back:
// the pickup counts once and its pool keeps its copy.
TEST_F(PickupsTest, APickupCountsOnce) {
    Listen({EventID::OnBuffActive, EventID::OnBuffItemCollected, EventID::OnWeaponChange});
    GameObject* ally = Walker("Human");
    GameObject* second = Walker("Player");  // a second collider with the player's tag
    drops->DropBuff(drops->speedBootsPrefab.get(), {4, 0, 0});
    // Placed directly, since PlayerTo steps frames and the player would then take the pickup alone
    // before the other two arrive.
    player->transform()->SetPosition({4, 0, 0});
    WalkInto({ally, second}, {4, 0, 0});
    EXPECT_EQ(CountPosted(EventID::OnBuffItemCollected), 1);
    // Either none or one is right: when the ally's touch is handled first, the pickup is used up
    // without starting the buff.
    EXPECT_LE(CountPosted(EventID::OnBuffActive), 1);

    InteractWeaponDrop* gun = drops->DropWeapon(WeaponType::Pistol, {-4, 0, 0});
    ASSERT_NE(gun, nullptr);
    player->transform()->SetPosition({-4, 0, 0});
    WalkInto({second}, {-4, 0, 0});
    EXPECT_EQ(CountPosted(EventID::OnWeaponChange), 1);

    // A collection that ends the level clears the map from inside the pickup's own report.
    const int pooled = ObjectPool::CountPooled(drops->speedBootsPrefab.get()) +
                       ObjectPool::CountSpawned(drops->speedBootsPrefab.get());
    // The pickup is sent back by ClearAll while it is still reporting its own collection. When
    // control returns to it, it must not go back to the pool a second time.
    EventDispatcherExtension::RegisterListener(
        drops, EventID::OnBuffItemCollected,
        EventDispatcher::Callback::Owned(drops, [this](const std::any&) { drops->ClearAll(); }));
    PlayerTo({-15, 0, -15});
    WalkInto({ally, second}, {15, 0, 15});
    drops->DropBuff(drops->speedBootsPrefab.get(), {0, 0, -3});
    WalkInto({ally}, {0, 0, -3});
    // One from the first pickup and one from this drop, as the record is not cleared in between.
    EXPECT_EQ(CountPosted(EventID::OnBuffItemCollected), 2);
    Frames(1);
    // The total taken earlier counted pooled and spawned copies together. Nothing is out on the
    // map now, so the pooled copies alone have to reach it.
    EXPECT_EQ(ObjectPool::CountPooled(drops->speedBootsPrefab.get()), pooled) << "no copy destroyed by a second return";
    EXPECT_NE(drops->DropBuff(drops->speedBootsPrefab.get(), {0, 0, -6}), nullptr);
}

TEST_F(PickupsTest, MapPickupsOnePerPointAndFrameDrawnSeventyTwentyTen) {
    std::vector<GameObject*> marks;
    std::vector<Transform*> points;
    for (int i = 0; i < 4; ++i) {
        marks.push_back(GameObject::Create("Point"));
        marks.back()->transform()->SetPosition({-6.0f + 4.0f * static_cast<float>(i), 0, 10});
        points.push_back(marks.back()->transform());
    }
    // Ten pickups are asked for but there are only four points, so the points set the limit.
    drops->StartCoroutine(drops->YieldInitItems(points, 10));
    std::vector<int> counts;
    for (int f = 0; f < 6; ++f) {
        counts.push_back(AllPickups());
        Frames(1);
    }
    // The first pickup appears as soon as the coroutine starts, before a frame has passed; the
    // others follow one per frame until the four points are used.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 4, 4}));
    for (InteractWeaponDrop* w : WeaponPickups()) EXPECT_NE(w->currType, WeaponType::None);

    // A new layout clears the last one; over many points the draw splits about 70/20/10.
    std::vector<Transform*> many;
    // The points run from x = -18 to about 17.9, which keeps them all on the floor, so none is
    // lost for want of ground.
    for (int i = 0; i < 300; ++i) {
        GameObject* p = GameObject::Create("P");
        p->transform()->SetPosition({-18.0f + 0.12f * static_cast<float>(i), 0, 15});
        many.push_back(p->transform());
    }
    // A fixed seed gives the same draw on each run, so the ranges below cannot fail by chance.
    Random::InitState(7);
    drops->StartCoroutine(drops->YieldInitItems(many, 300));
    // At one pickup per frame 300 points need about 300 frames; five are spare.
    Frames(305);
    const int weapons = static_cast<int>(WeaponPickups().size());
    const int boots = static_cast<int>(BuffPickups(EventID::OnBuffSpeedUp).size());
    const int capes = static_cast<int>(BuffPickups(EventID::OnBuffHiden).size());
    EXPECT_EQ(weapons + boots + capes, 300);
    // The expected shares of 300 are 210 weapons, 60 boots and 30 capes. The ranges leave room for
    // the spread of a random draw.
    EXPECT_NEAR(weapons, 210, 30);
    EXPECT_NEAR(boots, 60, 20);
    EXPECT_NEAR(capes, 30, 15);
    std::map<WeaponType, int> kinds;
    for (InteractWeaponDrop* w : WeaponPickups()) ++kinds[w->currType];
    // This equality needs each catalogue entry to have its own weapon type; two entries of one
    // type would make the map smaller than the list.
    EXPECT_EQ(kinds.size(), DataManager::WeapAsset()->list.size()) << "every catalogue weapon is drawn";
}

TEST_F(PickupsTest, AnEmptyWeaponCatalogueSkipsWeaponPickupsWithAWarning) {
    DataManager::WeapAsset()->list.clear();
    GameObject* p = GameObject::Create("P");
    // Twenty draws on one spot make it very likely that a buff comes up: with weapons at 70
    // percent, the chance of drawing none is 0.7 to the power of 20, under 0.1 percent.
    std::vector<Transform*> points(20, p->transform());
    drops->StartCoroutine(drops->YieldInitItems(points, 20));
    Frames(25);
    EXPECT_TRUE(WeaponPickups().empty());
    EXPECT_GT(AllPickups(), 0) << "the buff pickups are still placed";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "weapon catalogue is empty"));
    // A direct drop depends on the catalogue too and gives null, so callers have to check the
    // result.
    EXPECT_EQ(drops->DropWeapon(WeaponType::Rifle, {}), nullptr);
}

// The floor under the player with a wall across it at z = 5 (1 thick): pickups meant for a point inside the
// wall or at its foot stand on the mesh beside it; a point with no ground near gets none.
TEST_F(PickupsTest, DropsLandOnTheNavigationMeshNeverInsideAWall) {
    ASSERT_TRUE(NavMesh::Build({NavBox::Make({0, -0.5f, 0}, {40, 1, 40}), NavBox::Make({0, 1.5f, 5}, {40, 3, 1}, 0, false)}));
    const float radius = NavMesh::settings().agentRadius;
    struct Case {
        Vector3 point;
        bool placed;
    };
    // The wall covers z from 4.5 to 5.5, so the first three points lie inside it, at its middle
    // and near either face. The fourth is open floor. The last two have no ground near: z = 30 is
    // beyond the floor's edge at 20, and y = -8 is far below it.
    const Case cases[] = {{{2, 0, 5}, true}, {{-3, 0, 4.6f}, true}, {{6, 0, 5.4f}, true}, {{-8, 0, 0}, true},
                          {{0, 0, 30}, false}, {{0, -8, 0}, false}};
    for (const Case& c : cases) {
        drops->ClearAll();
        InteractBuffItem* item = drops->DropBuff(drops->invisibleCapePrefab.get(), c.point);
        ASSERT_EQ(item != nullptr, c.placed) << c.point.x << "," << c.point.z;
        if (!item) continue;
        const Vector3 at = item->transform()->position();
        // The wall's half thickness plus the agent's radius, less a little tolerance. The absolute
        // value accepts either side of the wall; with a radius of 0.5, for example, the pickup has
        // to be at least 0.95 from z = 5.
        EXPECT_GE(std::abs(at.z - 5), 0.5f + radius - 0.05f) << "outside the wall by the agent's radius";
        NavMeshHit hit;
        ASSERT_TRUE(NavMesh::SamplePosition(at, hit, 0.2f)) << c.point.x << "," << c.point.z;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no walkable ground"));
}

// The shipped maps: every map pickup and every box drop stands on the mesh and outside every wall.
TEST_F(PickupsTest, ShippedMapsPlacePickupsOnWalkableGround) {
    player->gameObject()->SetActive(false);  // takes nothing
    for (const char* name : {"3_Level_1", "3_Level_2", "3_Level_3"}) {
        std::optional<MapData> data = maps::LoadMapData(name);
        ASSERT_TRUE(data) << name;
        MapController* map = MapBuilder::Build(*data);
        // The mesh has to exist before any pickup is placed, because drops are moved onto it or
        // refused.
        ASSERT_TRUE(map->DoBakeNavMap()) << name;
        // Turns the point back by the box's yaw, so that a rotated wall can be tested against
        // plain half sizes. The pickup counts as 0.5 tall: at y = 0 it meets a wall spanning 0 to
        // 3, but passes under a box whose bottom is at 2. Walkable boxes are skipped, since
        // pickups are meant to stand on them.
        auto insideWall = [&](const Vector3& p) {
            for (const MapBox& b : data->geometry) {
                if (b.IsWalkable()) continue;
                Vector3 local = Quaternion::Euler(0, -b.yawDeg, 0) * (p - b.center);
                if (std::abs(local.x) < b.size.x / 2 && std::abs(local.z) < b.size.z / 2 &&
                    p.y + 0.5f > b.center.y - b.size.y / 2 && p.y < b.center.y + b.size.y / 2)
                    return true;
            }
            return false;
        };
        drops->StartCoroutine(drops->YieldInitItems(MapController::Transforms(map->AllItemDropPoints()), 100));
        Frames(static_cast<int>(data->itemDropPoints.size()) + 2);
        std::vector<Vector3> at;
        for (InteractWeaponDrop* w : WeaponPickups()) at.push_back(w->transform()->position());
        for (EventID k : {EventID::OnBuffSpeedUp, EventID::OnBuffHiden})
            for (InteractBuffItem* b : BuffPickups(k)) at.push_back(b->transform()->position());
        // Refused points would leave this short, so equality means that each drop point of the map
        // got its pickup.
        EXPECT_EQ(at.size(), data->itemDropPoints.size()) << name;
        for (const Vector3& p : at) {
            NavMeshHit hit;
            EXPECT_TRUE(NavMesh::SamplePosition(p, hit, 0.2f)) << name;
            EXPECT_FALSE(insideWall(p)) << name;
        }
        // Pickups and geometry of this map have to be gone before the next one is built, or they
        // would be counted and sampled along with it.
        drops->ClearAll();
        Object::Destroy(map->gameObject());
        Frames(1);
    }
}

class GoldTest : public ItemsFixture {
protected:
    // Brings a coin out of a pool made for one copy. The 10 given to Init is the amount the coin
    // adds to the earnings when it is collected.
    InteractGold* Coin(Vector3 at) {
        GameObject* gold = Resources::LoadTemplate(prefabs::kGold);
        ObjectPool::CreatePool(gold, 1);
        GameObject* go = ObjectPool::Spawn(gold, at);
        auto* coin = go->GetComponent<InteractGold>();
        coin->Init({}, 10);
        return coin;
    }
};

TEST_F(GoldTest, ACoinCountsFromItsFirstSecondInPlayFliesInAndPaysOnce) {
    Listen({EventID::OnGoldPickup});
    // The earnings are static and may already hold coins from earlier tests, so only the
    // difference is checked.
    const int earned = GameStatisticsManager::coinEarn;
    InteractGold* coin = Coin({0, 0.2f, 0});
    // Within touching distance, but farther than the distance at which a flying coin is collected.
    const Vector3 reach{0.85f, 0, 0};
    const float start = Time::time();
    Seconds(0.3f);
    PlayerTo(reach);  // touched 0.3-0.4 s after it appeared
    EXPECT_FALSE(coin->target);
    // The player steps away so that the next visit is a new contact, made after the coin's first
    // second.
    PlayerTo({-15, 0, -15});
    while (Time::time() - start < 1.05f) Frames(1);
    // The coin is old enough by now, so only the paused state can keep this touch from catching
    // it.
    GameStateManager::Pause();
    PlayerTo(reach);
    EXPECT_FALSE(coin->target) << "not outside play";
    PlayerTo({-15, 0, -15});
    GameStateManager::Play();
    PlayerTo(reach);
    ASSERT_TRUE(coin->target);
    // Moves the player off while the coin is in flight, which keeps it in the air for the freeze
    // check below.
    PlayerTo({3, 0, 0});
    const Vector3 before = coin->transform()->position();
    // The game state stays in play and only time stops, so the flight has to follow scaled time.
    // Thirty frames must not move the coin at all.
    Time::setTimeScale(0);
    Frames(30);
    EXPECT_EQ(coin->transform()->position(), before) << "a flying coin holds still while the game is frozen";
    EXPECT_EQ(CountPosted(EventID::OnGoldPickup), 0);
    // Has to go back to 1, or the coin would hang in the air and the second below would bring no
    // payment.
    Time::setTimeScale(1);
    Seconds(1.0f);
    EXPECT_EQ(CountPosted(EventID::OnGoldPickup), 1);
    EXPECT_FALSE(coin->gameObject()->activeSelf());
    EXPECT_EQ(GameStatisticsManager::coinEarn, earned + 10);
    Seconds(0.5f);
    // Another half second around the player must not pay again after the coin has been switched
    // off.
    EXPECT_EQ(CountPosted(EventID::OnGoldPickup), 1);
}
