// Cost of one frame of the loop: many plain behaviours, and many routines waking.
#include <benchmark/benchmark.h>

#include "engine/core/Core.h"

namespace {
class Spinner : public MonoBehaviour {
public:
    void Update() override { transform()->Rotate(Vector3(0, 90 * Time::deltaTime(), 0)); }
};

class Waiter : public MonoBehaviour {
public:
    void Start() override { StartCoroutine(Loop()); }
    Routine Loop() {
        // Alternates the two kinds of wait, so the routines resume both by frame and by elapsed
        // time.
        while (true) {
            ++ticks;
            co_await WaitForNextFrame();
            co_await WaitForSeconds(0.01f);
        }
    }
    int ticks = 0;
};

void BM_FrameThousandBehaviours(benchmark::State& state) {
    Engine::Reset();
    Log::SetConsoleMinimum(LogLevel::Error);
    for (int i = 0; i < 1000; ++i) GameObject::Create("o")->AddComponent<Spinner>();
    // One untimed step, so that the first frame of the new objects stays out of the measurement.
    Engine::Step();
    // One iteration is one whole frame, so the reported time covers all 1000 objects, not one of
    // them.
    for (auto _ : state) Engine::Step();
    state.SetLabel("per frame, 1000 objects");
    Engine::Reset();
}
BENCHMARK(BM_FrameThousandBehaviours)->Unit(benchmark::kMicrosecond);

void BM_FrameRoutines(benchmark::State& state) {
    Engine::Reset();
    for (int i = 0; i < 1000; ++i) GameObject::Create("o")->AddComponent<Waiter>();
    // Untimed as well: the routines are launched from Start, and the benchmark is about waking
    // them.
    Engine::Step();
    for (auto _ : state) Engine::Step();
    state.SetLabel("per frame, 1000 routines");
    Engine::Reset();
}
BENCHMARK(BM_FrameRoutines)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
