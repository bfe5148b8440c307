// Finding pairs, and the table that remembers them under churn: colliders switched off and on and moved in and
// out, from either side of their pairs, as a pool recycles bullets. Messages are checked against a plain model
// of the overlaps, and every pair must stay listed exactly on both of its sides.
#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/PhysicsFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using engine::physics::PhysicsWorld;

namespace {

// Every pair sits in both its slots' key lists at the slots it records, and the lists hold nothing else.
::testing::AssertionResult TableIsExact() {
    PhysicsWorld& w = PhysicsWorld::Get();
    size_t listed = 0;
    for (const auto& p : w.proxies) listed += p.pairKeys.size();
    if (w.pairAt.size() != w.pairs.size())
        return ::testing::AssertionFailure() << w.pairAt.size() << " keys found for " << w.pairs.size() << " pairs";
    if (listed != 2 * w.pairs.size())
        return ::testing::AssertionFailure() << listed << " keys listed for " << w.pairs.size() << " pairs";
    for (size_t i = 0; i < w.pairs.size(); ++i) {
        const auto& ps = w.pairs[i];
        const uint64_t key = ps.key;
        const uint32_t* at = w.pairAt.Find(key);
        if (!at || *at != i) return ::testing::AssertionFailure() << "pair " << key << " is not found at its place";
        for (auto [proxy, slot] : {std::pair{ps.proxyA, ps.slotA}, std::pair{ps.proxyB, ps.slotB}}) {
            const auto& keys = w.proxies.at(static_cast<size_t>(proxy)).pairKeys;
            if (slot >= keys.size() || keys[slot] != key)
                return ::testing::AssertionFailure() << "pair " << key << " is not at its slot in proxy " << proxy;
        }
    }
    return ::testing::AssertionSuccess();
}

class PhysicsPairTableTest : public PhysicsTest {
public:
    std::vector<std::string>& heard = Listener::Heard();

    // Two overlapping trigger zones along x under one kinematic body (so they never pair with each other);
    // a ball at x = 0 is in the first only, at 5 in both, at 10 in the second only, at -10 in neither.
    GameObject* zone[2] = {};
    static constexpr float kSpots[4] = {-10, 0, 5, 10};
    static bool InZone(int spot, int z) { return z == 0 ? (spot == 1 || spot == 2) : (spot == 2 || spot == 3); }

    void Zones(float length) {
        auto* holder = GameObject::Create("zones");
        Body(holder, true, false);
        zone[0] = Box("zone0", {2.5f, 0, length / 2}, {9, 2, length + 2}, 0, true, holder->transform());
        zone[1] = Box("zone1", {7.5f, 0, length / 2}, {9, 2, length + 2}, 0, true, holder->transform());
        for (GameObject* z : zone) z->AddComponent<Listener>();
    }
    static GameObject* BallAt(int i, int spot) {
        return Ball("ball" + std::to_string(i), {kSpots[spot], 0, 3.0f * static_cast<float>(i)}, 0.4f, true);
    }
    // What the zones heard in the last step, as a sorted list.
    std::vector<std::string> Take() {
        std::vector<std::string> out = heard;
        heard.clear();
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

TEST_F(PhysicsPairTableTest, ForgettingFromEitherSideLeavesTheOtherPairsWhole) {
    Zones(30);
    std::vector<GameObject*> balls;
    for (int i = 0; i < 6; ++i) balls.push_back(BallAt(i, 2));
    Steps(1);
    ASSERT_EQ(Take().size(), 12u);
    ASSERT_TRUE(TableIsExact());

    // The middle, the first and the last of the zones' lists go: the keys moved into their places must
    // still lead back to their pairs.
    for (int i : {2, 0, 5}) balls[static_cast<size_t>(i)]->SetActive(false);
    EXPECT_TRUE(TableIsExact());
    // A zone forgets its side of every pair; the balls keep their pairs with the other zone.
    zone[0]->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_TRUE(TableIsExact());
    Steps(1);
    EXPECT_THAT(Take(), IsEmpty());

    // Everyone left walks out of the second zone: one exit each, and none for what was switched off.
    for (int i : {1, 3, 4}) balls[static_cast<size_t>(i)]->transform()->SetPosition({-10, 0, 3.0f * i});
    Steps(1);
    EXPECT_THAT(Take(), ElementsAre("zone1:TriggerExit:ball1", "zone1:TriggerExit:ball3", "zone1:TriggerExit:ball4"));
    EXPECT_TRUE(TableIsExact());
    EXPECT_TRUE(PhysicsWorld::Get().pairs.empty());
}

TEST_F(PhysicsPairTableTest, ABulletRecycledAndAnotherSpawnedInOneStepTakeTheirOwnPairs) {
    Zones(30);
    GameObject* a = BallAt(0, 1);
    BallAt(1, 1);
    GameObject* c = BallAt(2, 1);
    c->SetActive(false);  // waiting in the pool
    // a hits and goes back to the pool; c comes out from inside its message, into the slot a left.
    a->AddComponent<Listener>()->onTriggerEnter = [&](Collider*) {
        a->SetActive(false);
        c->SetActive(true);
    };
    Steps(1);
    std::vector<std::string> first = Take();
    EXPECT_EQ(std::count(first.begin(), first.end(), "zone0:TriggerEnter:ball1"), 1);
    EXPECT_TRUE(TableIsExact());

    Steps(1);
    EXPECT_THAT(Take(), ElementsAre("zone0:TriggerEnter:ball2"));
    Steps(1);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_TRUE(TableIsExact());

    zone[0]->transform()->SetPosition({-40, 0, 0});
    Steps(1);
    EXPECT_THAT(Take(), ElementsAre("zone0:TriggerExit:ball1", "zone0:TriggerExit:ball2"));
    EXPECT_TRUE(PhysicsWorld::Get().pairs.empty());
}

// Many bullets spawned, moved and recycled at random, and now and then a zone switched off: every step's
// messages are exactly the model's.
TEST_F(PhysicsPairTableTest, ManyRecycledBulletsHearExactlyTheirOverlaps) {
    constexpr int kBalls = 120;
    Zones(3.0f * kBalls);
    struct Ball {
        GameObject* go;
        int spot;
        bool on = true;
    };
    std::vector<Ball> balls;
    for (int i = 0; i < kBalls; ++i) {
        int spot = Random::Range(0, 4);
        balls.push_back({BallAt(i, spot), spot});
    }
    bool zoneOn[2] = {true, true};
    std::set<std::pair<int, int>> paired;  // (ball, zone)

    for (int step = 0; step < 200; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        for (int k = 0; k < 25; ++k) {
            Ball& b = balls[static_cast<size_t>(Random::Range(0, kBalls))];
            const int i = static_cast<int>(&b - balls.data());
            switch (Random::Range(0, 3)) {
                case 0:  // back to the pool (forgotten without a message, even if out again before the step)
                    b.on = !b.on;
                    b.go->SetActive(b.on);
                    if (!b.on) paired.erase({i, 0}), paired.erase({i, 1});
                    break;
                default:
                    b.spot = Random::Range(0, 4);
                    b.go->transform()->SetPosition({kSpots[b.spot], 0, 3.0f * static_cast<float>(i)});
            }
        }
        if (Random::Range(0, 10) == 0) {
            const int z = Random::Range(0, 2);
            zoneOn[z] = !zoneOn[z];
            zone[z]->GetComponent<Collider>()->SetEnabled(zoneOn[z]);
            for (int i = 0; i < kBalls; ++i) paired.erase({i, z});
        }
        Steps(1);

        std::vector<std::string> expected;
        for (int i = 0; i < kBalls; ++i)
            for (int z = 0; z < 2; ++z) {
                const Ball& b = balls[static_cast<size_t>(i)];
                const bool now = b.on && zoneOn[z] && InZone(b.spot, z);
                const bool was = paired.count({i, z}) > 0;
                const std::string who = "zone" + std::to_string(z) + ":Trigger";
                const std::string ball = ":ball" + std::to_string(i);
                if (now && !was) expected.push_back(who + "Enter" + ball);
                if (!now && was) expected.push_back(who + "Exit" + ball);
                if (now)
                    paired.insert({i, z});
                else
                    paired.erase({i, z});
            }
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(Take(), expected);
        ASSERT_TRUE(TableIsExact());
        ASSERT_EQ(PhysicsWorld::Get().pairs.size(), paired.size());
    }
}

// Balls of every size from a bullet's to far wider than the world's bands, scattered over a wide field: the
// pairs found are exactly the overlapping ones, each once, wherever they lie and however far they reach.
TEST_F(PhysicsPairTableTest, EveryOverlapIsFoundOnceWhateverTheSizes) {
    struct Case {
        const char* name;
        float field;     // the balls' centres lie in a square of this side
        float maxRadius;
    };
    const Case cases[] = {
        {"small and crowded", 20, 1.5f},
        {"sights over a tiled map", 400, 16},
        {"some wider than the field", 600, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        heard.clear();
        struct Item {
            Vector3 at;
            float r;
        };
        std::vector<Item> items;
        for (int i = 0; i < 150; ++i) {
            float r = i % 10 == 0 ? Random::Range(0.05f, c.maxRadius) : Random::Range(0.05f, 1.5f);
            Vector3 at{Random::Range(-c.field / 2, c.field / 2), 0, Random::Range(-c.field / 2, c.field / 2)};
            items.push_back({at, r});
            auto* go = Ball("b" + std::to_string(i), at, r, true);
            Body(go, true, false);
            go->AddComponent<Listener>();
        }
        std::vector<std::string> expected;
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t j = i + 1; j < items.size(); ++j) {
                float d = (items[i].at - items[j].at).magnitude(), reach = items[i].r + items[j].r;
                if (std::fabs(d - reach) < 1e-3f) continue;  // grazing: too close to call
                if (d < reach) {
                    expected.push_back("b" + std::to_string(i) + ":TriggerEnter:b" + std::to_string(j));
                    expected.push_back("b" + std::to_string(j) + ":TriggerEnter:b" + std::to_string(i));
                }
            }
        std::sort(expected.begin(), expected.end());
        Steps(1);
        EXPECT_EQ(Take(), expected);
        // Moved a little, as things do between steps: no pair is lost or found twice.
        for (size_t i = 0; i < items.size(); i += 3) {
            GameObject* go = GameObject::Find("b" + std::to_string(i));
            go->transform()->SetPosition(items[i].at + Vector3(0.001f, 0, 0));
        }
        Steps(1);
        EXPECT_THAT(Take(), IsEmpty());
        EXPECT_TRUE(TableIsExact());
    }
}
