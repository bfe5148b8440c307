#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "tests/gameplay/WeaponFixture.h"

using ::testing::ElementsAre;

namespace {
using HitPair = std::pair<GameObject*, Vector3>;
}

TEST_F(WeaponTest, AShotLeavesTheMuzzleAtFiftyWithOnlyItsKindsTrail) {
    struct Case {
        WeaponType kind;
        Vector3 target;  // relative to the muzzle
    };
    const Case cases[] = {
        {WeaponType::Sniper, {0, 0, 10}},
        {WeaponType::Rifle, {0, 0, 1000}},
        {WeaponType::Shotgun, {3, 0, 4}},
        {WeaponType::Pistol, {0, 0, 0}},  // no trail of its kind; no direction: along the gun
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EnumToString(c.kind));
        Vector3 muzzle = weapon->bulletPos();
        weapon->Fire(c.kind, muzzle + c.target, 7, shooter->gameObject(), false);
        auto flying = Flying();
        ASSERT_EQ(flying.size(), 1u);
        BulletSimulation* b = flying[0];
        EXPECT_EQ(b->transform()->position(), muzzle);
        Vector3 dir = c.target.sqrMagnitude() > 0 ? c.target.normalized() : weapon->transform()->forward();
        Vector3 v = b->rigid->velocity();
        EXPECT_NEAR((v - dir * 50.0f).magnitude(), 0, 1e-3f);
        EXPECT_EQ(b->damage, 7);
        EXPECT_EQ(b->attacker.get(), shooter->gameObject());
        std::vector<std::string> shown;
        for (BulletTrail* t : b->GetComponentsInChildren<BulletTrail>(true))
            if (t->gameObject()->activeSelf()) shown.push_back(EnumToString(t->WpType()));
        if (c.kind == WeaponType::Pistol)
            EXPECT_TRUE(shown.empty());
        else
            EXPECT_THAT(shown, ElementsAre(EnumToString(c.kind)));
        ObjectPool::Recycle(b->gameObject());
    }
    EXPECT_EQ(ObjectPool::CountPooled(bulletTemplate), kPoolSize) << "every shot came from the pool";

    // No template: nothing is fired, and it is said.
    weapon->bulletSimulateOb.reset();
    FireAhead();
    EXPECT_TRUE(Flying().empty());
    EXPECT_TRUE(log.Contains("has no bullet template"));
}

TEST_F(WeaponTest, ContactsByTagAndKind) {
    Hear(EventID::OnHit);
    struct Case {
        const char* name;
        std::string tag;
        bool monster;
        bool active;
        bool stops;
        bool hurt;
        bool onHit;
    };
    const Case cases[] = {
        {"unlisted tag passes through", "Untagged", false, true, false, false, false},
        {"unlisted tag with a monster on it still passes", "Human", true, true, false, false, false},
        {"listed wall stops, hurts nothing", "Wall", false, true, true, false, false},
        {"monster tag without a monster stops only", "Monster", false, true, true, false, false},
        {"a monster is hurt", "Monster", true, true, true, true, true},
        {"an inactive monster takes nothing but stops it", "Monster", true, false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        posts.clear();
        GameObject* target = nullptr;
        MonsterController* m = nullptr;
        if (c.monster) {
            m = Monster("target", 3, 100);
            m->isActive = c.active;
            target = m->gameObject();
        } else {
            target = Wall("target", 3);
        }
        target->tag = c.tag;
        FireAhead(10);
        BulletSimulation* b = Flying().at(0);
        Handle<GameObject> bullet = b->gameObject();
        Frames(12);  // 0.2 s: 10 units, past the target
        EXPECT_EQ(!bullet->activeSelf(), c.stops);
        if (m) {
            EXPECT_EQ(m->Health(), c.hurt ? 90 : 100);
        }
        auto hits = PostsOf(EventID::OnHit);
        ASSERT_EQ(hits.size(), c.onHit ? 1u : 0u);
        if (c.onHit) {
            const auto& [who, at] = std::any_cast<const HitPair&>(hits[0].payload);
            EXPECT_EQ(who, shooter->gameObject()) << "the shooter's object, not the monster's";
            EXPECT_NEAR(at.z, 3 - 0.1f - 0.05f, 1e-3f) << "where the bullet touched";
        }
        if (!c.stops) {
            EXPECT_GT(bullet->transform()->position().z, 4);
        }
        ObjectPool::RecycleAll(bulletTemplate);
        Object::DestroyImmediate(target);
    }
}

TEST_F(WeaponTest, AWeaponKillsAMonsterThroughItsArmourOnceAndItsDeathIsAnnouncedOnce) {
    Hear(EventID::OnCharacterDied);
    Hear(EventID::OnHit);
    MonsterController* m = Monster("monster", 5, 25, 2);
    Wall("wall", 8);
    std::set<GameObject*> used;
    std::vector<int> health;
    for (int shot = 0; shot < 6; ++shot) {
        FireAhead(10);
        for (BulletSimulation* b : Flying()) used.insert(b->gameObject());
        Frames(15);
        health.push_back(m->Health());
        EXPECT_TRUE(Flying().empty()) << "every bullet stopped at the monster or the wall";
    }
    // 8 a hit through armour 2: 17, 9, 1, then dead at 0; the corpse's colliders are off, so the last two
    // bullets fly on to the wall.
    EXPECT_THAT(health, ElementsAre(17, 9, 1, 0, 0, 0));
    EXPECT_TRUE(m->isDead);
    EXPECT_FALSE(m->col->enabled());
    EXPECT_FALSE(m->IsRegenerating());
    auto died = PostsOf(EventID::OnCharacterDied);
    ASSERT_EQ(died.size(), 1u);
    const auto& msg = std::any_cast<const CharacterDiedMsg&>(died[0].payload);
    EXPECT_EQ(msg.victim.get(), m->gameObject());
    EXPECT_EQ(msg.team, eTeam::Team2);
    EXPECT_EQ(msg.killer.get(), shooter->gameObject());
    EXPECT_EQ(PostsOf(EventID::OnHit).size(), 4u);
    EXPECT_LE(used.size(), static_cast<size_t>(kPoolSize)) << "bullets are reused, not made per shot";
    EXPECT_EQ(ObjectPool::CountPooled(bulletTemplate), kPoolSize);

    // A hit on the corpse, by hand, changes nothing either.
    m->isActive = true;
    m->OnHitHandle(Hit(shooter->gameObject(), m, 100));
    EXPECT_EQ(PostsOf(EventID::OnCharacterDied).size(), 1u);
}

TEST_F(WeaponTest, ABulletHitsOneThingPerFlightAndNothingAfterItsRecycle) {
    Hear(EventID::OnHit);
    // Two thin monsters that one step of the flight crosses together: only the first is hurt.
    MonsterController* near = Monster("near", 3.0f, 100, 0, 0.1f);
    MonsterController* far = Monster("far", 3.3f, 100, 0, 0.1f);
    FireAhead(10);
    Frames(12);
    EXPECT_EQ(near->Health(), 90);
    EXPECT_EQ(far->Health(), 100);
    EXPECT_EQ(PostsOf(EventID::OnHit).size(), 1u);
    Object::DestroyImmediate(near->gameObject());
    Object::DestroyImmediate(far->gameObject());

    // Recycled mid-flight (by its expiry, say): the monster on its old path is never hit, and the copy
    // comes back from the pool still, for a new flight that starts where the new shot does.
    posts.clear();
    MonsterController* ahead = Monster("ahead", 4, 100);
    FireAhead(10);
    BulletSimulation* b = Flying().at(0);
    Frames(2);
    ObjectPool::Recycle(b->gameObject());
    EXPECT_FALSE(b->inFlight());
    EXPECT_EQ(b->rigid->velocity(), Vector3::zero());
    Frames(20);
    EXPECT_EQ(ahead->Health(), 100);
    EXPECT_TRUE(PostsOf(EventID::OnHit).empty());
    // Brought back out of the pool without a shot, it hurts nobody either.
    GameObject* idle = ObjectPool::Spawn(bulletTemplate, weapon->bulletPos());
    idle->GetComponent<Rigidbody>()->SetVelocity({0, 0, 50});
    Frames(12);
    EXPECT_EQ(ahead->Health(), 100);
    ObjectPool::Recycle(idle);

    // A death that sends every bullet back to the pool inside the hit: no copy is destroyed for being
    // recycled twice, and a new shot fired from inside the hit keeps flying.
    ahead->SetHealth(5);
    int newShots = 0;
    EventDispatcher::Instance()->RegisterListener(
        static_cast<int>(EventID::OnCharacterDied), EventDispatcher::Callback([&](const std::any&) {
            ObjectPool::RecycleAll(bulletTemplate);
            FireAhead(1);
            ++newShots;
        }));
    FireAhead(10);
    Frames(12);
    EXPECT_EQ(newShots, 1);
    EXPECT_TRUE(ahead->isDead);
    EXPECT_EQ(ObjectPool::CountPooled(bulletTemplate) + ObjectPool::CountSpawned(bulletTemplate), kPoolSize);
    auto flying = Flying();
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_TRUE(flying[0]->inFlight());
    EXPECT_GT(flying[0]->transform()->position().z, 5) << "the shot fired in the hit flew on past the corpse";
}

TEST_F(WeaponTest, AGunModelRefillsItsAmmoOnlyWhenEmpty) {
    struct Case {
        int before;
        int after;
    };
    weapon->attackData.ammo = 5;
    for (Case c : {Case{0, 5}, Case{-2, 5}, Case{3, 3}}) {
        weapon->gameObject()->SetActive(false);
        weapon->currentAmmo = c.before;
        weapon->gameObject()->SetActive(true);
        EXPECT_EQ(weapon->currentAmmo, c.after) << c.before;
    }
    // The owner's object is taken from the owner when the model is created.
    EXPECT_EQ(weapon->characterGo.get(), shooter->gameObject());
}
