// Costs of the framework's hot paths: a post on the event bus, a spawn and return through the object
// pool, and the main-thread queue's drain.
#include <benchmark/benchmark.h>

#include "engine/core/Core.h"
#include "engine/storage/Resources.h"
#include "framework/EventDispatcher.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/ObjectPool.h"

namespace {
class Hearer : public MonoBehaviour {
public:
    // The payload must hold exactly an int, as BM_EventPost sends; any_cast throws
    // std::bad_any_cast for another type.
    void OnHit(const std::any& p) { sum += std::any_cast<int>(p); }
    int sum = 0;
};

// Called at both ends of a benchmark, so that neither starts with nor leaves behind the objects of
// another.
void Quiet() {
    Engine::Reset();
    Log::SetConsoleMinimum(LogLevel::Error);
}

void BM_EventPost(benchmark::State& state) {
    Quiet();
    const int listeners = static_cast<int>(state.range(0));
    for (int i = 0; i < listeners; ++i) {
        auto* h = GameObject::Create("h")->AddComponent<Hearer>();
        EventDispatcherExtension::RegisterListener(h, EventID::OnHit, &Hearer::OnHit);
    }
    // The bus and the payload are prepared outside the loop, so an iteration times only the post
    // and its listeners.
    EventDispatcher* bus = EventDispatcher::Instance();
    std::any payload = 1;
    for (auto _ : state) bus->PostEvent(static_cast<int>(EventID::OnHit), payload);
    state.SetLabel("per post");
    Quiet();
}
BENCHMARK(BM_EventPost)->Arg(1)->Arg(20)->Arg(200)->Unit(benchmark::kNanosecond);

void BM_PoolSpawnRecycle(benchmark::State& state) {
    Quiet();
    GameObject* prefab = Resources::RegisterTemplate("Bullet", [](GameObject& g) { g.AddComponent<Hearer>(); });
    // The loop has one copy out at a time and returns it before the next spawn, so 64 are more
    // than enough.
    ObjectPool::CreatePool(prefab, 64);
    for (auto _ : state) {
        GameObject* copy = ObjectPool::Spawn(prefab, Vector3(1, 2, 3));
        ObjectPool::Recycle(copy);
    }
    state.SetLabel("per spawn and recycle");
    Quiet();
}
BENCHMARK(BM_PoolSpawnRecycle)->Unit(benchmark::kNanosecond);

void BM_MainThreadDrain(benchmark::State& state) {
    Quiet();
    Resources::RegisterTemplate(MainThreadDispatcher::kTemplatePath,
                                [](GameObject& g) { g.AddComponent<MainThreadDispatcher>(); });
    MainThreadDispatcher::IsExist();
    int ran = 0;
    for (auto _ : state) {
        // Queueing is timed together with the step. The actions write to ran by reference, so it
        // must outlive them.
        for (int i = 0; i < 100; ++i) MainThreadDispatcher::Enqueue([&ran] { ++ran; });
        Engine::Step();
    }
    // Keeps the compiler from discarding the count as an unused result.
    benchmark::DoNotOptimize(ran);
    state.SetLabel("per frame of 100 queued actions");
    Quiet();
}
BENCHMARK(BM_MainThreadDrain)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
