// One drawn frame of a level-sized scene in Mesa's software renderer (off screen, no display needed),
// beside one step of the game's own frame with nothing drawn; and a drawn frame of the first shipped level
// in fight (player, allies, twenty monsters of every kind, pickups, a box, letter blocks, fifty bullets
// with their streaks, hit sparks, money text, shadows) through the game's camera rig, at the phone
// picture's 540 x 960.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <SDL.h>

#include "engine/core/Core.h"
#include "engine/frontend/Frontend.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Render.h"
#include "engine/storage/Resources.h"
#include "gameplay/level/MapController.h"
#include "gameplay/world/EfxMoney.h"
#include "gameplay/world/InteractTextBlockController.h"
#include "scenes/MapBuilder.h"
#include "scenes/prefabs/BulletPrefab.h"
#include "scenes/prefabs/CameraRigPrefab.h"
#include "scenes/prefabs/EffectPrefabs.h"
#include "scenes/prefabs/HumanBotPrefab.h"
#include "scenes/prefabs/ItemPrefabs.h"
#include "scenes/prefabs/MissionPrefabs.h"
#include "scenes/prefabs/MonsterPrefabs.h"
#include "scenes/prefabs/PlayerPrefab.h"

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

GameObject* Stand(const std::string& path, const Vector3& at) {
    GameObject* t = Resources::LoadTemplate(path);
    if (!t) return nullptr;
    GameObject* g = Object::Instantiate(t);
    g->transform()->SetPosition(at);
    return g;
}

// The fight on the first shipped level, the bodies posed by their animators but with no brains moving
// them: the picture alone is measured. False when the level's data is missing.
bool BuildFight() {
    auto data = maps::LoadMapData("3_Level_1");
    if (!data) return false;
    MapBuilder::Build(*data);
    prefabs::RegisterPlayer();
    prefabs::RegisterHumanBots();
    prefabs::RegisterMonsters();
    prefabs::RegisterItems();
    prefabs::RegisterEffects();
    prefabs::RegisterMissionTemplates();
    const Vector3 start = data->playerStart.pos;
    if (GameObject* player = Stand("Skins/Soldier", start))
        if (auto* a = player->GetComponent<Animator>()) a->SetBool("Aiming", true);
    for (int i = 0; i < 3; ++i)
        if (GameObject* ally = Stand("Prefabs/HumanBotModel_" + std::to_string(i + 1), start + Vector3(-2.0f + 2.0f * static_cast<float>(i), 0, -1.5f)))
            if (auto* a = ally->GetComponent<Animator>()) a->SetFloat("Speed", 1.0f);
    const auto kinds = EnumEntries(eMonsterType{});
    for (int i = 0; i < 20; ++i) {
        const eMonsterType kind = kinds[static_cast<size_t>(i) % kinds.size()].value;
        const Vector3 at = start + Vector3(static_cast<float>(i % 5) * 2.5f - 5, 0, 4 + static_cast<float>(i / 5) * 2.5f);
        GameObject* m = Stand(prefabs::MonsterPath(kind), at);
        if (!m) continue;
        if (auto* brain = m->GetComponent<MonsterController>()) brain->SetEnabled(false);
        if (auto* a = m->GetComponentInChildren<Animator>()) {
            a->SetFloat("Speed", 1.0f);
            if (i % 4 == 1) a->SetBool("Attack", true);
            if (i % 7 == 3) a->SetBool("Defeat", true);
        }
    }
    for (int i = 0; i < 6; ++i) {
        Stand(i % 2 ? prefabs::kGold : prefabs::kWeaponDrop, start + Vector3(static_cast<float>(i) - 3, 0, 2));
    }
    Stand(prefabs::kOpenAbleBox, start + Vector3(4, 0, 1));
    for (int i = 0; i < 3; ++i)
        if (GameObject* block = Stand(prefabs::kLetterBlock, start + Vector3(-4.0f + 1.5f * static_cast<float>(i), 0, 3)))
            if (auto* letter = block->GetComponent<InteractTextBlockController>()) letter->Init("GUN"[i]);
    if (GameObject* money = Stand(prefabs::kEfxMoney, start))
        if (auto* efx = money->GetComponent<EfxMoney>()) efx->DoInit("+25", start + Vector3(1, 0, 2));
    for (int i = 0; i < 50; ++i) {
        GameObject* b = Stand(prefabs::kBulletTemplate,
                              start + Vector3(static_cast<float>(i % 10) - 5, 1.3f, 1 + static_cast<float>(i / 10) * 1.5f));
        if (!b) continue;
        for (auto* c : b->GetComponents<MonoBehaviour>()) c->SetEnabled(false);
        // Held in place but with a bullet's speed, so that each draws its full streak.
        if (auto* body = b->GetComponent<Rigidbody>()) {
            body->SetIsKinematic(true);
            body->SetVelocity(Vector3(0.3f * static_cast<float>(i % 3 - 1), 0, 1).normalized() * 60.0f);
        }
    }
    for (int i = 0; i < 6; ++i) Stand(prefabs::kHitEfx, start + Vector3(static_cast<float>(i) - 3, 1, 5));
    GameObject* follow = GameObject::Create("Follow");
    follow->transform()->SetPosition(start + Vector3(0, 1.7f, 0));
    prefabs::CreateCameraRig(follow->transform());
    return true;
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

void BM_FightFrame(benchmark::State& state) {
    Engine::Reset();
    Window window;
    if (!window.open) {
        state.SkipWithError(("no OpenGL: " + window.error).c_str());
        return;
    }
    if (!BuildFight()) {
        state.SkipWithError("the first level's data is missing");
        return;
    }
    Engine::Step(1.0f / 60);
    for (auto _ : state) Engine::Step(1.0f / 60);
    state.counters["frames_drawn"] = static_cast<double>(Frontend::framesDrawn());
}
BENCHMARK(BM_FightFrame)->Unit(benchmark::kMillisecond);

void BM_GameFrameOnly(benchmark::State& state) {
    Engine::Reset();
    BuildLevel();
    Engine::Step(1.0f / 60);
    for (auto _ : state) Engine::Step(1.0f / 60);
}
BENCHMARK(BM_GameFrameOnly)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
