// One drawn frame of a level-sized scene in Mesa's software renderer (off screen, no display needed),
// beside one step of the game's own frame with nothing drawn.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <SDL.h>

#include "engine/core/Core.h"
#include "engine/frontend/Frontend.h"
#include "engine/render/Render.h"

namespace {
// A floor, a ring of walls, twenty fighters and a dozen labelled pickups under a camera from above.
void BuildLevel() {
    auto* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 18, -16});
    cam->transform()->LookAt(Vector3::zero());
    CreatePrimitive(PrimitiveType::Plane, "Floor", nullptr, Color(0.5f, 0.5f, 0.5f))->transform()->SetLocalScale({3, 1, 3});
    for (int i = 0; i < 40; ++i) {
        auto* wall = CreatePrimitive(PrimitiveType::Cube, "Wall", nullptr, Color(0.7f, 0.6f, 0.5f));
        float a = static_cast<float>(i) * 0.157f;
        wall->transform()->SetPosition({std::cos(a) * 12, 1, std::sin(a) * 12});
        wall->transform()->SetLocalScale({1.5f, 2, 0.5f});
    }
    for (int i = 0; i < 20; ++i) {
        auto* f = CreatePrimitive(PrimitiveType::Capsule, "Fighter", nullptr, i % 2 ? Color::red() : Color::blue());
        f->transform()->SetPosition({static_cast<float>(i % 5) * 3 - 6, 1, static_cast<float>(i / 5) * 3 - 4});
    }
    for (int i = 0; i < 12; ++i) {
        auto* p = GameObject::Create("Pickup");
        p->AddComponent<SpriteRenderer>("coin");
        p->transform()->SetPosition({static_cast<float>(i) - 6, 0.5f, -7});
    }
}

struct Window {
    Window() {
        if (!std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        std::string why;
        open = Frontend::Open(why, "bench", 540, 960, true);
        if (!open) error = why;
    }
    ~Window() { Frontend::Close(); }
    bool open = false;
    std::string error;
};

void BM_DrawnFrame(benchmark::State& state) {
    Engine::Reset();
    Window window;
    if (!window.open) {
        state.SkipWithError(("no OpenGL: " + window.error).c_str());
        return;
    }
    BuildLevel();
    Engine::Step(1.0f / 60);
    for (auto _ : state) Engine::Step(1.0f / 60);  // the game's step and the frame drawn at its end
    state.counters["frames_drawn"] = static_cast<double>(Frontend::framesDrawn());
}
BENCHMARK(BM_DrawnFrame)->Unit(benchmark::kMillisecond);

void BM_GameFrameOnly(benchmark::State& state) {
    Engine::Reset();
    BuildLevel();
    Engine::Step(1.0f / 60);
    for (auto _ : state) Engine::Step(1.0f / 60);
}
BENCHMARK(BM_GameFrameOnly)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
