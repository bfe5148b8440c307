/*
 * Places pooled effects at points in the world. Awake publishes the instance and prepares the
 * pools, and OnHit listens while the component is enabled. A hit payload goes through HitPoint,
 * which unwraps a pair and hands the remaining value to PointOf; the static spawn calls receive
 * their position directly. All of them meet in SpawnFromPool, which puts the copy under the
 * manager and leaves placing it to the caller.
 */
#include "gameplay/world/EffectManager.h"

#include <utility>

#include "framework/EventDispatcher.h"
#include "framework/ObjectPool.h"

Handle<EffectManager> EffectManager::instance;

namespace {
// any_cast matches the stored type exactly, so raw pointers and handles are tried separately. An
// object that fails the Alive test yields no point, which keeps its position from being read.
std::optional<Vector3> PointOf(const std::any& v) {
    if (auto* p = std::any_cast<Vector3>(&v)) return *p;
    GameObject* go = nullptr;
    if (auto* g = std::any_cast<GameObject*>(&v)) go = *g;
    if (auto* h = std::any_cast<Handle<GameObject>>(&v)) go = h->get();
    if (auto* t = std::any_cast<Transform*>(&v); t && Alive(*t)) return (*t)->position();
    if (Alive(go)) return go->transform()->position();
    return std::nullopt;
}

// Writes out only on a match, so HitPoint can try one pair type after another with the same
// variable.
template <class First, class Second>
bool SecondOf(const std::any& payload, std::any& out) {
    if (auto* p = std::any_cast<std::pair<First, Second>>(&payload)) {
        out = p->second;
        return true;
    }
    return false;
}
}  // namespace

std::optional<Vector3> EffectManager::HitPoint(const std::any& payload) {
    std::any second;
    // The chain stops at the first matching pair type. After that only the second value counts: if
    // it is a destroyed object, the result is empty and the first value is not tried.
    if (SecondOf<GameObject*, Vector3>(payload, second) || SecondOf<Handle<GameObject>, Vector3>(payload, second) ||
        SecondOf<GameObject*, GameObject*>(payload, second) ||
        SecondOf<Handle<GameObject>, Handle<GameObject>>(payload, second) ||
        SecondOf<GameObject*, Handle<GameObject>>(payload, second) ||
        SecondOf<Handle<GameObject>, GameObject*>(payload, second))
        return PointOf(second);
    return PointOf(payload);
}

void EffectManager::Awake() {
    instance = this;
    for (const auto& prefab : hitEfxPrefabs)
        if (GameObject* p = prefab.get()) ObjectPool::CreatePool(p, 1);
    if (EfxMoney* money = efxMoneyPrefab.get()) ObjectPool::CreatePool(money, 5);
    if (GameObject* buff = buffEfxPrefab.get()) ObjectPool::CreatePool(buff, 3);
    // The one hit effect that is spawned is pooled too, whether or not it is listed (a listed one keeps
    // its pool).
    if (GameObject* hit = bulletHitEfxPrefab.get()) ObjectPool::CreatePool(hit, 1);
}

void EffectManager::OnEnable() { EventDispatcherExtension::RegisterListener(this, EventID::OnHit, &EffectManager::OnHit); }

void EffectManager::OnDisable() { EventDispatcherExtension::RemoveListener(this, EventID::OnHit, &EffectManager::OnHit); }

void EffectManager::OnHit(const std::any& payload) {
    std::optional<Vector3> point = HitPoint(payload);
    if (!point) {
        Log::Warning("[EffectManager] a hit without a point or an object; no effect");
        return;
    }
    if (GameObject* efx = SpawnFromPool(bulletHitEfxPrefab.get(), "bullet-hit effect"))
        efx->transform()->SetPosition(*point);
}

GameObject* EffectManager::SpawnFromPool(GameObject* prefab, const char* what) {
    // The manager is tested before the template because the static callers pass null when there is
    // no manager; that case must stay silent instead of logging a missing template.
    EffectManager* m = instance.get();
    if (!m) return nullptr;
    if (!prefab) {
        Log::Warning(std::string("[EffectManager] no ") + what + " template");
        return nullptr;
    }
    return ObjectPool::Spawn(prefab, m->transform());
}

void EffectManager::SpawnMoneyEfx(const std::string& money, Vector3 pos) {
    EffectManager* m = instance.get();
    EfxMoney* prefab = m ? m->efxMoneyPrefab.get() : nullptr;
    // DoInit places the text itself, so no SetPosition follows.
    if (GameObject* efx = SpawnFromPool(prefab ? prefab->gameObject() : nullptr, "money text"))
        if (auto* text = efx->GetComponent<EfxMoney>()) text->DoInit(money, pos);
}

void EffectManager::SpawnBuffEfx(Vector3 pos) {
    EffectManager* m = instance.get();
    if (GameObject* efx = SpawnFromPool(m ? m->buffEfxPrefab.get() : nullptr, "buff effect"))
        efx->transform()->SetPosition(pos);
}
