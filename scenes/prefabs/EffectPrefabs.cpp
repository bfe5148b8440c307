/*
 * Builds the templates of the fight's three effects and hands them to the effect manager. A
 * builder function dresses an empty root for one effect, and the resources keep it under a path.
 * CreateEffectManager takes the templates from there and registers what is absent, so it works
 * whether or not RegisterEffects has run.
 */
#include "scenes/prefabs/EffectPrefabs.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Graphic.h"
#include "gameplay/world/AutoRecycle.h"
#include "gameplay/world/EffectManager.h"
#include "gameplay/world/EfxMoney.h"
#include "scenes/prefabs/Look.h"

namespace prefabs {
namespace {
constexpr int kIgnoreRaycast = 2;

// A short spray of sparks; back to the pool once the last spark dies.
void BuildHitEfx(GameObject& root) {
    root.layer = kIgnoreRaycast;
    auto* sparks = root.AddComponent<ParticleSystem>();
    sparks->main.loop = false;
    sparks->main.duration = 0.2f;
    sparks->main.startLifetime = 0.25f;
    sparks->main.startSpeed = 3;
    sparks->main.simulationSpace = ParticleSystemSimulationSpace::World;
    sparks->emission.rateOverTime = 0;
    // With the steady rate at zero this burst is the whole effect: eight sparks at time 0, each
    // living 0.25 seconds.
    sparks->emission.SetBursts({ParticleBurst{0, 8}});
    root.AddComponent<ParticleSystemAutoRecycle>();
    look::AddSparks(&root);
}

// A rising glow around the character for a moment.
void BuildBuffEfx(GameObject& root) {
    root.layer = kIgnoreRaycast;
    auto* glow = root.AddComponent<ParticleSystem>();
    glow->main.duration = kBuffEfxTime;
    glow->main.startLifetime = 0.6f;
    glow->main.startSpeed = 1.5f;
    glow->emission.rateOverTime = 30;
    // Counted by time, not by the last particle: the glow goes back after the same 1.5 seconds
    // that the emitter's duration is set to.
    root.AddComponent<AutoRecycle>()->ScheduledOffTime = kBuffEfxTime;
}

void BuildEfxMoney(GameObject& root) {
    root.layer = kIgnoreRaycast;
    GameObject* label = GameObject::Create("txtMoney", root.transform());
    auto* text = label->AddComponent<WorldText>();
    text->color = Color(1.0f, 0.85f, 0.2f, 1.0f);
    text->fontSize = 48;
    text->characterSize = 0.1f;
    root.AddComponent<EfxMoney>()->txtMoney = text;
}

GameObject* Template(const char* path, GameObject::Builder build) {
    if (GameObject* t = Resources::LoadTemplate(path)) return t;
    return Resources::RegisterTemplate(path, std::move(build));
}
}  // namespace

void RegisterEffects() {
    Resources::RegisterTemplate(kHitEfx, BuildHitEfx);
    Resources::RegisterTemplate(kBuffEfx, BuildBuffEfx);
    Resources::RegisterTemplate(kEfxMoney, BuildEfxMoney);
}

GameObject* CreateEffectManager(Transform* parent) {
    GameObject* hit = Template(kHitEfx, BuildHitEfx);
    GameObject* buff = Template(kBuffEfx, BuildBuffEfx);
    GameObject* money = Template(kEfxMoney, BuildEfxMoney);
    auto* go = GameObject::Create("EffectManager", parent);
    go->SetActive(false);  // wired before it wakes and makes its pools
    auto* manager = go->AddComponent<EffectManager>();
    // One hit template serves both the general list and the bullet hits, so a change to
    // BuildHitEfx shows in both.
    manager->hitEfxPrefabs = {hit};
    manager->bulletHitEfxPrefab = hit;
    manager->buffEfxPrefab = buff;
    // The manager keeps the component, not the object, so BuildEfxMoney has to put EfxMoney on the
    // root itself.
    manager->efxMoneyPrefab = money->GetComponent<EfxMoney>();
    go->SetActive(true);
    return go;
}
}  // namespace prefabs
