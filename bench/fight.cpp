// One frame of a fight: the player and 20 fighters in their states, 50 bullets in flight, on a 40 x 40
// floor with walls. Prints the whole frame and, from the same frames, physics and navigation alone.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/Core.h"
#include "engine/navigation/NavFromPhysics.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/Resources.h"
#include "framework/GameStateManager.h"
#include "framework/ObjectPool.h"
#include "game/data/DataManager.h"
#include "game/data/GameAssets.h"
#include "gameplay/fighters/BulletSimulation.h"
#include "gameplay/fighters/MonsterController.h"
#include "gameplay/fighters/PlayerController.h"
#include "scenes/prefabs/PlayerPrefab.h"

namespace {
using Clock = std::chrono::steady_clock;

// Time spent between two hooks of one phase, summed over the frames.
struct Bracket {
    Clock::time_point start;
    double seconds = 0;
};
Bracket physicsTime, navigationTime;

void JoinTimers() {
    if (Engine::HasHook("bench.physics.begin")) return;
    Engine::AddHook(FramePhase::FixedStep, "bench.physics.begin", [] { physicsTime.start = Clock::now(); }, -1);
    Engine::AddHook(FramePhase::FixedStep, "bench.physics.end",
                    [] { physicsTime.seconds += std::chrono::duration<double>(Clock::now() - physicsTime.start).count(); },
                    1);
    Engine::AddHook(FramePhase::Navigation, "bench.navigation.begin", [] { navigationTime.start = Clock::now(); }, -1);
    Engine::AddHook(FramePhase::Navigation, "bench.navigation.end", [] {
        navigationTime.seconds += std::chrono::duration<double>(Clock::now() - navigationTime.start).count();
    }, 1);
}

Transform* mapRoot = nullptr;
GameObject* Box(const char* name, const char* tag, Vector3 at, Vector3 size) {
    GameObject* go = GameObject::Create(name, mapRoot);
    go->tag = tag;
    go->transform()->SetPosition(at);
    go->AddComponent<BoxCollider>(size);
    return go;
}

void BuildFight() {
    Engine::Reset();
    Log::SetConsoleMinimum(LogLevel::Error);
    Random::InitState(3);
    auto* data = GameObject::Create("DataManager")->AddComponent<DataManager>();
    GameAssets::Shipped().AssignTo(*data);
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    mapRoot = GameObject::Create("Map")->transform();
    Box("Floor", "Ground", {0, -0.5f, 0}, {40, 1, 40});
    Box("Wall", "Wall", {0, 1.5f, 20}, {40, 3, 1});
    Box("Wall", "Wall", {0, 1.5f, -20}, {40, 3, 1});
    Box("Wall", "Wall", {20, 1.5f, 0}, {1, 3, 40});
    Box("Wall", "Wall", {-20, 1.5f, 0}, {1, 3, 40});
    for (int i = 0; i < 8; ++i)
        Box("Crate", "Wall", {Random::Range(-15.0f, 15.0f), 1, Random::Range(-15.0f, 15.0f)}, {2, 2, 2});
    BuildNavMeshFromColliders(mapRoot);
    Engine::Step();

    prefabs::RegisterPlayer();
    auto* player = Object::Instantiate(Resources::LoadTemplate(prefabs::kPlayer))->GetComponent<PlayerController>();
    player->Init({});
    GameStateManager::Main(true);
    GameStateManager::Ready(false);
    GameStateManager::Play(false);
    player->Active();

    for (int i = 0; i < 20; ++i) {
        GameObject* go = GameObject::Create("Fighter");
        go->tag = "Monster";
        go->transform()->SetPosition({Random::Range(-17.0f, 17.0f), 0, Random::Range(-17.0f, 17.0f)});
        go->AddComponent<CapsuleCollider>(0.4f, 1.8f, 1, Vector3{0, 0.9f, 0});
        go->AddComponent<NavMeshAgent>();
        auto* m = go->AddComponent<MonsterController>();
        m->maxHealth = 1000000;
        m->SetHealth(m->maxHealth);
        CharacterInitStats stats;
        stats.maxHealth = m->maxHealth;
        stats.spawnPos = go->transform()->position();
        m->Init(stats);
        m->Active();
    }

    // 50 bullets flying to and fro between the walls.
    GameObject* bullet = Resources::LoadTemplate(prefabs::kPlayerBullet);
    ObjectPool::CreatePool(bullet, 60);
    for (int i = 0; i < 50; ++i) {
        GameObject* b = ObjectPool::Spawn(bullet, Vector3{Random::Range(-18.0f, 18.0f), 1.2f, Random::Range(-18.0f, 18.0f)});
        Vector3 dir = Random::onUnitSphere();
        dir.y = 0;
        b->GetComponent<BulletSimulation>()->Init(dir.normalized(), 1, player->gameObject(), WeaponType::Rifle);
    }
    Engine::StepFrames(30);
}

void BM_FightFrame(benchmark::State& state) {
    JoinTimers();
    BuildFight();
    physicsTime.seconds = navigationTime.seconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        Engine::Step();
        ++frames;
    }
    state.counters["physics_us"] = 1e6 * physicsTime.seconds / static_cast<double>(frames);
    state.counters["navigation_us"] = 1e6 * navigationTime.seconds / static_cast<double>(frames);
    state.counters["bullets"] = ObjectPool::CountSpawned(Resources::LoadTemplate(prefabs::kPlayerBullet));
    Engine::Reset();
}
BENCHMARK(BM_FightFrame)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
