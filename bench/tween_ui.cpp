// Per-frame cost of the tween runner and the widget layer: 500 running tweens, a 300-widget tree laid out
// every frame, and a hit test. Each benchmark's time per iteration is the cost of one frame of that work.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "engine/core/Core.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UI.h"

namespace {

void Fresh() {
    Engine::Reset();
    Log::SetConsoleMinimum(LogLevel::Error);
    Random::InitState(7);
}

// 500 tweens that never end: moves, scales, rotations, fades, plain floats, a few sequences.
void StartTweens(int count) {
    static float values[64];
    std::vector<Transform*> objects;
    for (int i = 0; i < 100; ++i) objects.push_back(GameObject::Create(fmt::format("t{}", i))->transform());
    for (int i = 0; i < count; ++i) {
        Transform* t = objects[static_cast<size_t>(i) % objects.size()];
        float d = 0.5f + static_cast<float>(i % 7) * 0.25f;
        TweenPtr tw;
        switch (i % 5) {
            case 0: tw = Tweens::DOLocalMove(t, {static_cast<float>(i), 1, 0}, d); break;
            case 1: tw = Tweens::DOScale(t, 1.5f, d); break;
            case 2: tw = Tweens::DOLocalRotate(t, {0, 0, 360}, d, RotateMode::FastBeyond360); break;
            case 3: {
                float* v = &values[i % 64];
                tw = Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 100, d)->OnUpdate([] {});
                break;
            }
            default: tw = Tweens::DOLocalMoveY(t, 5, d)->SetDelay(0.1f); break;
        }
        tw->SetLoops(-1, i % 2 ? LoopType::Yoyo : LoopType::Restart)->SetEase(static_cast<Ease>(i % 31));
    }
}

// 300 widgets: 10 panels, each a vertical list of 14 rows (image, text) with a button per row.
Canvas* BuildWidgets(int& widgets) {
    auto* root = GameObject::CreateUI("Canvas");
    auto* canvas = root->AddComponent<Canvas>();
    widgets = 1;
    for (int p = 0; p < 10; ++p) {
        auto* panel = GameObject::CreateUI("panel", root->transform());
        auto* r = static_cast<RectTransform*>(panel->transform());
        r->sizeDelta = {500, 10};
        r->SetAnchoredPosition({static_cast<float>(p % 2) * 540 - 270, static_cast<float>(p / 2) * 380 - 760});
        panel->AddComponent<Image>();
        panel->AddComponent<CanvasGroup>();
        auto* v = panel->AddComponent<VerticalLayoutGroup>();
        v->spacing = 4;
        v->padding = {8, 8, 8, 8};
        panel->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        ++widgets;
        for (int i = 0; i < 14; ++i) {
            auto* row = GameObject::CreateUI("row", panel->transform());
            row->AddComponent<Image>();
            row->AddComponent<LayoutElement>()->preferredHeight = 20;
            auto* text = GameObject::CreateUI("label", row->transform());
            text->AddComponent<Text>()->SetText(fmt::format("Row {}", i));
            widgets += 2;
            if (i % 2 == 0) {
                row->AddComponent<Button>();
            }
        }
        // A third of the rows carry an icon as well.
        for (int i = 0; i < 5; ++i) {
            auto* icon = GameObject::CreateUI("icon", panel->transform()->GetChild(i));
            icon->AddComponent<Image>()->sprite = "icon";
            ++widgets;
        }
    }
    UI::Update();
    return canvas;
}

void BM_Tweens500(benchmark::State& state) {
    Fresh();
    StartTweens(500);
    Engine::Step();
    for (auto _ : state) Engine::Step();
    state.counters["tweens"] = static_cast<double>(Tweens::TotalActive());
    Fresh();
}
BENCHMARK(BM_Tweens500)->Unit(benchmark::kMicrosecond);

void BM_Layout300(benchmark::State& state) {
    Fresh();
    int widgets = 0;
    BuildWidgets(widgets);
    for (auto _ : state) UI::Update();
    state.counters["widgets"] = widgets;
    Fresh();
}
BENCHMARK(BM_Layout300)->Unit(benchmark::kMicrosecond);

void BM_HitTest300(benchmark::State& state) {
    Fresh();
    int widgets = 0;
    BuildWidgets(widgets);
    Vector2 point{300, 300};
    for (auto _ : state) benchmark::DoNotOptimize(EventSystem::RaycastAll(point));
    state.counters["widgets"] = widgets;
    Fresh();
}
BENCHMARK(BM_HitTest300)->Unit(benchmark::kMicrosecond);

// One whole frame: 500 tweens, the widget tree's layout, and a tap.
void BM_Frame(benchmark::State& state) {
    Fresh();
    int widgets = 0;
    BuildWidgets(widgets);
    StartTweens(500);
    Engine::Step();
    for (auto _ : state) {
        Engine::Step();
        benchmark::DoNotOptimize(EventSystem::Tap({300, 300}));
    }
    state.counters["widgets"] = widgets;
    state.counters["tweens"] = static_cast<double>(Tweens::TotalActive());
    Fresh();
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
