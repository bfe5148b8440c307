// Cost of the animation module's frame work: particle simulation and animator damping, with the frame
// loop around it.
#include <benchmark/benchmark.h>

#include "engine/animation/Animation.h"
#include "engine/core/Core.h"

namespace {
void BM_ParticleFrame(benchmark::State& state) {
    Engine::Reset();
    Log::SetConsole(false);
    const int systems = static_cast<int>(state.range(0));
    for (int i = 0; i < systems; ++i) {
        auto* ps = GameObject::Create("Efx")->AddComponent<ParticleSystem>();
        ps->main.startLifetime = 1.0f;
        ps->emission.rateOverTime = 60;  // about 60 live particles each
        ps->emission.SetBursts({{0.0f, 20}});
    }
    Engine::StepFrames(90);
    for (auto _ : state) Engine::Step();
    state.SetItemsProcessed(state.iterations() * systems);
    state.counters["particles_per_system"] = 60;
    Engine::Reset();
}
BENCHMARK(BM_ParticleFrame)->Arg(10)->Arg(100);

// Every animator damps four parameters each frame from Update, the way movement code does.
class Mover : public MonoBehaviour {
public:
    Animator* animator = nullptr;
    float t = 0;
    void Update() override {
        t += Time::deltaTime();
        animator->SetFloat("Speed", t - static_cast<int>(t), 0.1f, Time::deltaTime());
        animator->SetFloat("Horizontal", 0.5f, 0.1f, Time::deltaTime());
        animator->SetFloat("Vertical", -0.5f, 0.1f, Time::deltaTime());
        animator->SetBool("Aiming", static_cast<int>(t) % 2 == 0);
    }
};

void BM_AnimatorFrame(benchmark::State& state) {
    Engine::Reset();
    Log::SetConsole(false);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* go = GameObject::Create("Fighter");
        auto* a = go->AddComponent<Animator>();
        go->AddComponent<Mover>()->animator = a;
    }
    Engine::StepFrames(10);
    for (auto _ : state) Engine::Step();
    state.SetItemsProcessed(state.iterations() * count);
    Engine::Reset();
}
BENCHMARK(BM_AnimatorFrame)->Arg(20)->Arg(200);
}  // namespace

BENCHMARK_MAIN();
