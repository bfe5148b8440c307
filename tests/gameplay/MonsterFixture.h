#pragma once
// A small level for the monsters and the allies: a 40 x 40 floor with a wall across its middle (x -10..10,
// z -0.5..0.5) and its navigation mesh, the game in play, the fighters' templates, and fighters of the
// player's side to chase.
#include <any>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/navigation/NavFromPhysics.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/Resources.h"
#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "framework/ObjectPool.h"
#include "game/data/DataManager.h"
#include "game/data/GameAssets.h"
#include "gameplay/fighters/BulletSimulation.h"
#include "gameplay/fighters/HumanController.h"
#include "gameplay/fighters/MonsterController.h"
#include "scenes/prefabs/BulletPrefab.h"
#include "scenes/prefabs/HumanBotPrefab.h"
#include "scenes/prefabs/MonsterPrefabs.h"
#include "tests/gameplay/FighterFixture.h"

class MonsterFixture : public FighterTest {
protected:
    static constexpr float kWallHalfLength = 10.0f;

    void SetUp() override {
        FighterTest::SetUp();
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        prefabs::RegisterMonsters();
        prefabs::RegisterHumanBots();
        // The shipped weapon catalogue, which the allies draw their guns from.
        auto* data = GameObject::Create("DataManager")->AddComponent<DataManager>();
        data->loadOnStart = false;
        GameAssets::Load().AssignTo(*data);
        map = GameObject::Create("Map");
        Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
        Box("Wall", {0, 1.5f, 0}, {2 * kWallHalfLength, 3, 1});
        ASSERT_TRUE(BuildNavMeshFromColliders(map->transform()));
        GameStateManager::Main(true);
        GameStateManager::Play();
        Hear(EventID::OnCharacterDied);
    }

    GameObject* Box(const std::string& tag, Vector3 center, Vector3 size) {
        GameObject* g = GameObject::Create(tag, map->transform());
        g->tag = tag;
        g->transform()->SetPosition(center);
        g->AddComponent<BoxCollider>(size);
        return g;
    }

    // A fighter of the player's side standing at pos, with a body the monsters' sight can see.
    TestFighter* Fighter(const std::string& name, Vector3 pos, int health = 1000) {
        TestFighter* f = MakeFighter(name, health, health, 0, eTeam::Team1);
        GameObject* go = f->gameObject();
        go->tag = name == "Player" ? "Player" : "Human";
        go->transform()->SetPosition(pos);
        go->AddComponent<Rigidbody>()->SetIsKinematic(true);
        go->AddComponent<CapsuleCollider>(0.4f, 1.8f, 1, Vector3(0, 0.9f, 0));
        f->anim = go->AddComponent<Animator>();
        return f;
    }

    std::vector<Transform*> Points(const std::vector<Vector3>& at) {
        std::vector<Transform*> out;
        for (const Vector3& p : at) {
            GameObject* g = GameObject::Create("Point", map->transform());
            g->transform()->SetPosition(p);
            out.push_back(g->transform());
        }
        return out;
    }

    static CharacterInitStats Stats(Vector3 spawn, int health = 100, int damage = 50) {
        CharacterInitStats s;
        s.maxHealth = health;
        s.damageAdd = damage;
        s.spawnPos = spawn;
        return s;
    }

    // A monster from its template (through the pool), prepared at spawn with a tour of the points, and
    // activated after delay seconds (never when delay is negative).
    MonsterController* Monster(Vector3 spawn, const std::vector<Vector3>& tour = {}, float delay = 0,
                               eMonsterType type = eMonsterType::Blue) {
        GameObject* go = ObjectPool::Spawn(Template(type), spawn);
        auto* m = go->GetComponent<MonsterController>();
        m->Init(Stats(spawn));
        m->InitSchedule(Points(tour), false);
        if (delay >= 0) m->DoActive(delay);
        return m;
    }
    // An ally from its template, prepared at spawn with a tour of the points and activated (or not).
    HumanController* Bot(Vector3 spawn, const std::vector<Vector3>& tour = {}, bool active = true) {
        GameObject* go = ObjectPool::Spawn(Resources::LoadTemplate(prefabs::kHumanBot), spawn);
        auto* b = go->GetComponent<HumanController>();
        CharacterInitStats s = Stats(spawn, 100, 0);
        b->Init(s);
        b->InitSchedule(Points(tour), false);
        if (active) b->Active();
        return b;
    }
    // Bullets in flight.
    static int Flying() {
        GameObject* bullet = Resources::LoadTemplate(prefabs::kBulletTemplate);
        return bullet ? ObjectPool::CountSpawned(bullet) : 0;
    }

    static GameObject* Template(eMonsterType type) { return Resources::LoadTemplate(prefabs::MonsterPath(type)); }

    // Moves an active monster at once; its agent carries the transform.
    static void Teleport(MonsterController* m, Vector3 p) { ASSERT_TRUE(m->agent->Warp(p)); }
    static float Flat(const Vector3& a, const Vector3& b) { return Vector2::Distance({a.x, a.z}, {b.x, b.z}); }
    static float Apart(const Component* a, const Component* b) {
        return Flat(a->transform()->position(), b->transform()->position());
    }
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    static bool Within(float seconds, const std::function<bool()>& done) {
        return Engine::StepUntil(done, static_cast<int>(seconds * 60.0f + 0.5f));
    }
    static HitMessage Shot(Component* from, Component* to, int damage) {
        return HitMessage{from->gameObject(), to->gameObject(), damage};
    }
    int Deaths() const { return static_cast<int>(PostsOf(EventID::OnCharacterDied).size()); }

    GameObject* map = nullptr;
};
