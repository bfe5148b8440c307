// The physics cost of a busy level: 60 capsule fighters walking (navigation-driven bodies with sight
// triggers), 200 bullets in flight, the player on the floor, 40 walls; one step, 1,000 ray casts, and both.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"

namespace {

// Simulated seconds per step. A bullet fired at speed 50 covers 50 * 0.02 = 1 unit in each one.
constexpr float kStep = 0.02f;
constexpr float kHalfMap = 40.0f;

// The braces evaluate left to right, so x is always drawn before z and a seeded run places things
// the same way.
Vector3 RandomPoint(float y) { return {Random::Range(-kHalfMap, kHalfMap), y, Random::Range(-kHalfMap, kHalfMap)}; }

// The direction has length 1, so callers scale it straight to a speed or a distance.
Vector3 RandomFlat() {
    float a = Random::Range(0.0f, 2 * Mathf::PI);
    return {std::cos(a), 0, std::sin(a)};
}

// A pooled bullet: recycled on its first listed contact or when it leaves the map, and fired again at once.
class Bullet : public MonoBehaviour {
public:
    // Must be set before the first Fire(), which uses it unchecked.
    Rigidbody* body = nullptr;
    int hits = 0;
    // The bullet is moved while inactive, so it leaves its old contacts behind and enters the
    // world afresh at the new point. The velocity is set last, once the body is active again.
    void Fire() {
        gameObject()->SetActive(false);
        transform()->SetPosition(RandomPoint(1.2f));
        gameObject()->SetActive(true);
        body->SetVelocity(RandomFlat() * 50);
    }
    // Runs for each new trigger contact. Sight spheres carry no listed tag, so bullets fly through
    // them, as they do through the player and each other.
    void OnTriggerEnter(Collider* other) override {
        if (!other->CompareTag("Monster") && !other->CompareTag("Wall")) return;
        ++hits;
        Fire();
    }
};

// The world shared by the step and ray benchmarks. The constructor fills it and runs one step, so
// even the ray-only benchmark starts from a simulated scene. Then each round calls Walk(),
// Physics::Simulate() and RecycleStrays() in that order. The pointers are not owned here; teardown
// is left to Engine::Reset().
struct Level {
    std::vector<GameObject*> fighters;
    // Both run parallel to fighters: index i is the same fighter in all three.
    std::vector<Vector3> homes, headings;
    int phase = 0;
    std::vector<Bullet*> bullets;
    GameObject* player = nullptr;

    Level() {
        Engine::Reset();
        // Seeded before anything is placed, so each benchmark gets the same layout.
        Random::InitState(7);
        Log::SetConsoleMinimum(LogLevel::Error);
        int bulletLayer = 2;
        auto* map = GameObject::Create("map");
        auto* floor = GameObject::Create("floor", map->transform());
        floor->tag = "Ground";
        floor->transform()->SetPosition({0, -0.5f, 0});
        // The slab is 90 x 1 x 90 and centred at y -0.5, so its top is at y 0 and it reaches 5
        // units past the map on each side.
        floor->AddComponent<BoxCollider>(Vector3(2 * kHalfMap + 10, 1, 2 * kHalfMap + 10));
        for (int i = 0; i < 40; ++i) {
            auto* wall = GameObject::Create("wall", map->transform());
            wall->tag = "Wall";
            wall->transform()->SetPosition(RandomPoint(1.5f));
            wall->transform()->SetRotation(Quaternion::Euler(0, Random::Range(0.0f, 180.0f), 0));
            wall->AddComponent<BoxCollider>(Vector3(Random::Range(2.0f, 8.0f), 3, 0.5f));
        }
        for (int i = 0; i < 60; ++i) {
            auto* f = GameObject::Create("fighter");
            f->tag = "Monster";
            f->transform()->SetPosition(RandomPoint(0));
            f->AddComponent<CapsuleCollider>(0.5f, 2.0f, 1, Vector3(0, 1, 0));
            auto* rb = f->AddComponent<Rigidbody>();
            // Walk() moves fighters by writing their transforms, and the body has to follow.
            rb->SetDrivenByTransform(true);
            auto* sight = GameObject::Create("sight", f->transform());
            sight->layer = 2;
            sight->transform()->SetLocalPosition({0, 1, 0});
            sight->AddComponent<SphereCollider>(6.0f)->SetIsTrigger(true);
            fighters.push_back(f);
            homes.push_back(f->transform()->position());
            headings.push_back(RandomFlat());
        }
        player = GameObject::Create("player");
        player->tag = "Player";
        player->transform()->SetPosition({0, 0, 0});
        player->AddComponent<CapsuleCollider>(0.5f, 2.0f, 1, Vector3(0, 1, 0));
        auto* prb = player->AddComponent<Rigidbody>();
        prb->SetMass(0.25f);
        // Keeps the capsule from tipping over as it is pushed about.
        prb->SetFreezeRotation(true);
        for (int i = 0; i < 200; ++i) {
            auto* b = GameObject::Create("bullet");
            b->layer = bulletLayer;
            b->AddComponent<SphereCollider>(0.1f)->SetIsTrigger(true);
            auto* rb = b->AddComponent<Rigidbody>();
            // Without gravity a bullet stays at height 1.2, where it can meet both the fighters (0
            // to 2) and the walls (0 to 3).
            rb->SetUseGravity(false);
            auto* bullet = b->AddComponent<Bullet>();
            bullet->body = rb;
            bullet->Fire();
            bullets.push_back(bullet);
        }        Physics::Simulate(kStep);
    }
    ~Level() { Engine::Reset(); }

    // What navigation does between steps: every fighter walks a little, to and fro about its home, so the
    // scene looks the same however many iterations run.
    void Walk() {
        ++phase;
        // Swings between -3 and 3, with a full cycle in about 126 steps. Positions are computed
        // from homes rather than added up, so no drift builds up.
        float s = std::sin(static_cast<float>(phase) * 0.05f) * 3.0f;
        for (size_t i = 0; i < fighters.size(); ++i) fighters[i]->transform()->SetPosition(homes[i] + headings[i] * s);
        auto* rb = player->GetComponent<Rigidbody>();
        Vector3 v = rb->velocity();
        float a = static_cast<float>(phase) * 0.05f;
        // Steers the player round a circle at speed 6, about 2.4 units in radius if nothing is in
        // the way. The vertical speed is kept so that gravity and the floor still act on it.
        rb->SetVelocity({6 * std::cos(a), v.y, 6 * std::sin(a)});
    }
    void RecycleStrays() {
        for (Bullet* b : bullets) {
            Vector3 p = b->transform()->position();
            // The limit is 45, the floor's edge. Height needs no test because bullets fly level.
            if (std::fabs(p.x) > kHalfMap + 5 || std::fabs(p.z) > kHalfMap + 5) b->Fire();
        }
    }
    // Sends 1,000 rays from the fighters in turn: with 60 of them, the first 40 cast 17 each and
    // the rest 16. Returns how many hit.
    int CastRays() {
        int hits = 0;
        RaycastHit hit;
        for (int i = 0; i < 1000; ++i) {
            GameObject* from = fighters[static_cast<size_t>(i) % fighters.size()];
            Vector3 eye = from->transform()->position() + Vector3(0, 1.5f, 0);
            float a = static_cast<float>(i) * 0.37f;
            // The slight downward slope brings an unblocked ray from eye height 1.5 to floor level
            // after 1.5 / 0.05 = 30 units, if the floor reaches that far.
            Vector3 dir(std::cos(a), -0.05f, std::sin(a));
            if (Physics::Raycast(eye, dir, hit, 100.0f, Physics::DefaultRaycastLayers)) ++hits;
        }
        return hits;
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        level.Walk();
        Physics::Simulate(kStep);
        level.RecycleStrays();
    }
    auto stats = Physics::GetStats();
    state.counters["colliders"] = stats.colliders;
    state.counters["pairs"] = stats.pairs;
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_Raycast1000(benchmark::State& state) {
    Level level;
    int hits = 0;
    for (auto _ : state) {
        hits = level.CastRays();
        benchmark::DoNotOptimize(hits);
    }
    // Nothing moves between iterations, so the last count stands for them all.
    state.counters["hits"] = hits;
}
BENCHMARK(BM_Raycast1000)->Unit(benchmark::kMicrosecond);

void BM_StepAnd1000Rays(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        level.Walk();
        Physics::Simulate(kStep);
        level.RecycleStrays();
        benchmark::DoNotOptimize(level.CastRays());
    }
}
BENCHMARK(BM_StepAnd1000Rays)->Unit(benchmark::kMicrosecond);

// Recycling a bullet that touches one thing while the world remembers many other pairs: a kinematic body
// with a trigger over a field of static markers, each marker one pair, and a clip of bullets inside the
// trigger. The time per recycle should not grow with the pairs.
void BM_RecycleAmongPairs(benchmark::State& state) {
    Engine::Reset();
    Log::SetConsoleMinimum(LogLevel::Error);
    const int markers = static_cast<int>(state.range(0));
    // Rounded down to make a square grid: 1000 gives 31 x 31 = 961 markers, 10000 gives exactly
    // 100 x 100.
    const int row = static_cast<int>(std::sqrt(static_cast<float>(markers)));
    const float side = static_cast<float>(row);
    auto* zone = GameObject::Create("Zone");
    // Wide enough for the whole grid: with row 31 the markers lie between -31 and 29, and the zone
    // reaches 33 each way.
    zone->AddComponent<BoxCollider>(Vector3{side * 2 + 4, 4, side * 2 + 4})->SetIsTrigger(true);
    zone->AddComponent<Rigidbody>()->SetIsKinematic(true);
    for (int i = 0; i < row * row; ++i) {
        auto* m = GameObject::Create("Marker");
        m->transform()->SetPosition(
            {static_cast<float>(i % row) * 2 - side, 0, static_cast<float>(i / row) * 2 - side});
        m->AddComponent<SphereCollider>(0.3f);
    }
    std::vector<GameObject*> clip;
    for (int i = 0; i < 256; ++i) {
        auto* b = GameObject::Create("Bullet");
        // At height 1.5 the bullets are inside the zone, which ends at 2, but clear of the
        // markers, which end at 0.3. Spaced 0.5 apart at radius 0.05, they don't touch each other
        // either.
        b->transform()->SetPosition({static_cast<float>(i % 16) * 0.5f, 1.5f, static_cast<float>(i / 16) * 0.5f});
        b->AddComponent<SphereCollider>(0.05f)->SetIsTrigger(true);
        clip.push_back(b);
    }
    Physics::Simulate(kStep);
    // Read before the loop, while the whole clip is still active.
    const int pairs = Physics::GetStats().pairs;
    size_t next = 0;
    for (auto _ : state) {
        if (next == clip.size()) {  // all back in the pool: fire the clip again, untimed
            state.PauseTiming();
            for (GameObject* b : clip) b->SetActive(true);
            // The step pairs the bullets with the zone again; without it the next round would have
            // no pairs to forget.
            Physics::Simulate(kStep);
            next = 0;
            state.ResumeTiming();
        }
        clip[next++]->SetActive(false);  // forgets its pair with the zone
    }
    state.counters["pairs"] = pairs;
    Engine::Reset();
}
// Ten times the markers between the two runs, so their times can be compared directly.
BENCHMARK(BM_RecycleAmongPairs)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
