/*
 * Checks the registered bullet template through a pooled copy instead of the template itself. The
 * fixture registers the template and loads it by name; the test then spawns the pool's single
 * copy, fires it with Init and steps time across its lifetime. With nothing in its way, only the
 * expiry can send it back.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/storage/Resources.h"
#include "framework/ObjectPool.h"
#include "gameplay/fighters/BulletSimulation.h"
#include "gameplay/world/AutoRecycle.h"
#include "scenes/prefabs/BulletPrefab.h"
#include "tests/support/EngineTest.h"

namespace {
class BulletPrefabTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        prefabs::RegisterBullets();
        bulletTemplate = Resources::LoadTemplate(prefabs::kBulletTemplate);
        // A fatal failure in SetUp makes the framework skip the test body, so the null template is
        // not used there.
        ASSERT_NE(bulletTemplate, nullptr);
    }
    GameObject* bulletTemplate = nullptr;
};
}  // namespace

TEST_F(BulletPrefabTest, ABulletCopyKeepsTheContentRulesAndExpiresOnItsOwn) {
    ObjectPool::CreatePool(bulletTemplate, 1);
    GameObject* go = ObjectPool::Spawn(bulletTemplate, Vector3(0, 1, 0));
    ASSERT_NE(go, nullptr);
    // Off the aim ray's layers, a trigger, flying straight.
    EXPECT_EQ(go->layer, 2);
    auto* col = go->GetComponent<SphereCollider>();
    ASSERT_NE(col, nullptr);
    EXPECT_TRUE(col->isTrigger());
    auto* body = go->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->useGravity());
    auto* bullet = go->GetComponent<BulletSimulation>();
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->Speed(), 50);
    // Compared as a vector, so the order of the tags counts as well as their names.
    EXPECT_EQ(bullet->targetsTag, (std::vector<std::string>{"Monster", "Wall", "Ground"}));
    // The trails belong to the copy and one shows per kind.
    ASSERT_EQ(bullet->trails.size(), 5u);
    bullet->Init({0, 0, 1}, 3, nullptr, WeaponType::Gatling);
    int shown = 0;
    for (auto& t : bullet->trails) {
        ASSERT_TRUE(t);
        // A copy whose list still pointed at the template's trails would switch those on instead
        // of its own; the parent check rules that out.
        EXPECT_EQ(t->gameObject()->transform()->parent(), go->transform());
        if (t->gameObject()->activeSelf()) {
            ++shown;
            EXPECT_EQ(t->WpType(), WeaponType::Gatling);
        }
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(body->velocity(), Vector3(0, 0, 50));

    // A bullet that touches nothing it stops at goes back to the pool after its lifetime.
    Engine::StepSeconds(prefabs::kBulletLifetime - 0.1f);
    EXPECT_TRUE(go->activeSelf());
    // The two steps bracket the lifetime: still out 0.1 s before it, back in the pool 0.1 s after.
    Engine::StepSeconds(0.2f);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(ObjectPool::CountPooled(bulletTemplate), 1);
    EXPECT_FALSE(bullet->inFlight());
}
