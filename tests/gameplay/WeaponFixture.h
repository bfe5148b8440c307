/*
 * Builds a shooting range whose bullets come from a pool of two, so tests can count copies going
 * out and coming back. SetUp registers the bullet template, fills the pool from it, then wires a
 * gun and muzzle under the shooter. Tests place monsters and walls along +z, fire with FireAhead,
 * step frames and look at Flying, which asks the pool for the copies now out. The template pointer
 * ties these together: the gun fires it and the pool is keyed by it.
 */
#pragma once
// A little range for the weapon tests: a shooter with one gun, a bullet template on the pool, monsters and
// walls placed along +z.
#include "engine/physics/Collider.h"
#include "engine/storage/Resources.h"
#include "framework/ObjectPool.h"
#include "gameplay/fighters/MonsterController.h"
#include "gameplay/fighters/WeaponController.h"
#include "tests/gameplay/FighterFixture.h"

class WeaponTest : public FighterTest {
protected:
    static constexpr int kPoolSize = 2;

    void SetUp() override {
        FighterTest::SetUp();
        bulletTemplate = Resources::RegisterTemplate("Test/Bullet", [](GameObject& root) {
            root.layer = 2;
            auto* body = root.AddComponent<Rigidbody>();
            body->SetUseGravity(false);
            root.AddComponent<SphereCollider>(0.05f)->SetIsTrigger(true);
            auto* b = root.AddComponent<BulletSimulation>();
            // Bullets stop only at these tags and pass through others.
            b->targetsTag = {"Monster", "Wall"};
            // Pistol is left out on purpose, so a test can fire a kind that has no trail.
            for (WeaponType kind : {WeaponType::Sniper, WeaponType::Rifle, WeaponType::Shotgun}) {
                GameObject* trail = GameObject::Create(EnumToString(kind), root.transform());
                trail->AddComponent<TrailRenderer>();
                trail->AddComponent<BulletTrail>()->wpType = kind;
            }
        });
        ObjectPool::CreatePool(bulletTemplate, kPoolSize);
        shooter = MakeFighter("shooter");
        // Wired before it wakes, as a template's builder does.
        GameObject* gun = GameObject::Create("gun", shooter->transform());
        gun->SetActive(false);
        gun->transform()->SetLocalPosition({0, 1, 0});
        GameObject* muzzle = GameObject::Create("muzzle", gun->transform());
        muzzle->transform()->SetLocalPosition({0, 0, 0.5f});
        weapon = gun->AddComponent<WeaponController>();
        weapon->character = shooter;
        weapon->bulletTf = muzzle->transform();
        weapon->bulletSimulateOb = bulletTemplate->GetComponent<BulletSimulation>();
        weapon->attackData.weaponType = WeaponType::Rifle;
        // The gun wakes here, with its owner already set: it takes characterGo from `character`
        // and refills its ammo if empty.
        gun->SetActive(true);
    }

    // A thin standing box tagged "Monster", its controller on the same object, active in the fight.
    static MonsterController* Monster(const std::string& name, float z, int health, int armor = 0,
                                      float depth = 0.2f) {
        auto* go = GameObject::Create(name);
        go->tag = "Monster";
        go->transform()->SetPosition({0, 1, z});
        // Two high and centred at y 1, the box spans 0 to 2. With the default depth its front face
        // is 0.1 before z, so at z 3 a bullet of radius 0.05 touches with its centre at 2.85.
        auto* box = go->AddComponent<BoxCollider>(Vector3(1, 2, depth));
        auto* m = go->AddComponent<MonsterController>();
        // Death switches this collider off, which lets later bullets fly on past the corpse.
        m->col = box;
        m->maxHealth = health;
        m->SetHealth(health);
        m->armor = armor;
        m->isActive = true;
        return m;
    }
    static GameObject* Wall(const std::string& name, float z, const std::string& tag = "Wall") {
        auto* go = GameObject::Create(name);
        go->tag = tag;
        go->transform()->SetPosition({0, 1, z});
        go->AddComponent<BoxCollider>(Vector3(4, 4, 0.2f));
        return go;
    }
    void FireAhead(int damage = 10) {
        // The point 10 ahead only sets the direction; speed does not depend on its distance.
        weapon->Fire(WeaponType::Rifle, weapon->bulletPos() + Vector3(0, 0, 10), damage, shooter->gameObject(), true);
    }
    // Lists copies that are out of the pool, whether fired or merely spawned. Ask again after
    // stepping frames, as a stopped bullet leaves the list.
    std::vector<BulletSimulation*> Flying() const {
        return ObjectPool::GetSpawned(bulletTemplate->GetComponent<BulletSimulation>());
    }

    GameObject* bulletTemplate = nullptr;
    TestFighter* shooter = nullptr;
    WeaponController* weapon = nullptr;
};
