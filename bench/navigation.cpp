// Navigation costs: building a level's mesh, and one frame of agents walking it.
#include <benchmark/benchmark.h>

#include "engine/core/Core.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "scenes/MapData.h"

namespace {

// A 40 x 40 floor, border walls and 26 crates and wall stubs scattered over it: 30 boxes besides the floor.
std::vector<NavBox> Level() {
    // The floor is 1 thick and centred at -0.5, which puts its top at y = 0. The border walls are
    // 3 high and centred at 1.5, so they stand on that surface. Their trailing false marks them as
    // not walkable, the same argument that step fills for the crates below.
    std::vector<NavBox> m = {
        NavBox::Make({0, -0.5f, 0}, {40, 1, 40}),
        NavBox::Make({0, 1.5f, 20}, {40, 3, 1}, 0, false),
        NavBox::Make({0, 1.5f, -20}, {40, 3, 1}, 0, false),
        NavBox::Make({20, 1.5f, 0}, {1, 3, 40}, 0, false),
        NavBox::Make({-20, 1.5f, 0}, {1, 3, 40}, 0, false),
    };
    // A fixed seed scatters the same crates on each run, so timings can be compared between runs.
    Random::InitState(7);
    for (int i = 0; i < 26; ++i) {
        Vector3 at(Random::Range(-16.0f, 16.0f), 0, Random::Range(-16.0f, 16.0f));
        Vector3 size(Random::Range(0.8f, 5.0f), Random::Range(0.5f, 3.0f), Random::Range(0.8f, 3.0f));
        // True for i = 0, 6, 12, 18 and 24, so five of the 26 blocks are cut to a height of 0.3.
        bool step = i % 6 == 0;  // a few low walkable blocks to climb onto
        if (step) size.y = 0.3f;
        // Raising the centre by half the height rests the block on the floor: a step 0.3 high is
        // centred at 0.15.
        m.push_back(NavBox::Make(at + Vector3(0, size.y / 2, 0), size, Random::Range(0.0f, 180.0f), step));
    }
    return m;
}

// Walks to random points, asking for its destination every frame as walk states do.
class Wanderer : public MonoBehaviour {
public:
    NavMeshAgent* agent = nullptr;
    Vector3 goal;
    void Update() override {
        if (!agent->hasPath()) {
            NavMeshHit hit;
            Vector3 p(Random::Range(-18.0f, 18.0f), 0, Random::Range(-18.0f, 18.0f));
            // A miss leaves the previous goal in place, and the next frame without a path draws
            // another point.
            if (NavMesh::SamplePosition(p, hit, 3)) goal = hit.position;
        }
        agent->SetDestination(goal);
    }
};

void BM_BuildLevelMesh(benchmark::State& state) {
    Engine::Reset();
    Log::SetConsoleMinimum(LogLevel::Error);
    // The boxes are made before the loop, so only the mesh build is timed.
    const std::vector<NavBox> level = Level();
    for (auto _ : state) {
        bool ok = NavMesh::Build(level);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["boxes"] = static_cast<double>(level.size());
    state.counters["polygons"] = NavMesh::stats().polygons;
    Engine::Reset();
}
BENCHMARK(BM_BuildLevelMesh)->Unit(benchmark::kMillisecond);

// The shipped maps, as a level's set-up bakes them (goal: under 10 ms each).
void BM_BuildShippedMap(benchmark::State& state) {
    Engine::Reset();
    Log::SetConsoleMinimum(LogLevel::Error);
    const std::string name = "3_Level_" + std::to_string(state.range(0));
    auto map = maps::LoadMapData(name);
    if (!map) {
        state.SkipWithError("the map did not load");
        return;
    }
    const std::vector<NavBox> boxes = map->NavBoxes();
    for (auto _ : state) {
        // Unlike the benchmark above, this build also takes the navigation settings that came with
        // the map.
        bool ok = NavMesh::Build(boxes, map->nav);
        benchmark::DoNotOptimize(ok);
    }
    state.SetLabel(name);
    state.counters["boxes"] = static_cast<double>(boxes.size());
    state.counters["polygons"] = NavMesh::stats().polygons;
    Engine::Reset();
}
BENCHMARK(BM_BuildShippedMap)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void BM_AgentFrame(benchmark::State& state) {
    Engine::Reset();
    Log::SetConsoleMinimum(LogLevel::Error);
    if (!NavMesh::Build(Level())) {
        state.SkipWithError("the level did not build");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    // Seeding again keeps the spawn points independent of how many numbers Level() drew.
    Random::InitState(11);
    for (int i = 0; i < count; ++i) {
        NavMeshHit hit;
        Vector3 p(Random::Range(-18.0f, 18.0f), 0, Random::Range(-18.0f, 18.0f));
        // A point with no mesh within reach is dropped, so fewer than count agents may exist. The
        // agents counter below therefore reads the real number instead of repeating count.
        if (!NavMesh::SamplePosition(p, hit, 5)) continue;
        GameObject* go = GameObject::Create("agent");
        go->transform()->SetPosition(hit.position);
        auto* w = go->AddComponent<Wanderer>();
        w->agent = go->AddComponent<NavMeshAgent>();
        // The agent's own spawn point serves as its goal until Wanderer samples a first one
        // successfully.
        w->goal = hit.position;
    }
    Engine::StepFrames(120);  // everyone under way
    for (auto _ : state) Engine::Step();
    state.counters["agents"] = static_cast<double>(NavMesh::GetDebugData().agents.size());
    state.counters["searches/frame"] =
        benchmark::Counter(static_cast<double>(NavMesh::stats().pathSearches), benchmark::Counter::kAvgIterations);
    Engine::Reset();
}
BENCHMARK(BM_AgentFrame)->Arg(60)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
