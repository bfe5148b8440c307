#pragma once
// The scene's one effect spawner: hit effects where bullets strike, the buff effect and the floating
// money text, all from the object pool.
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "gameplay/world/EfxMoney.h"

class EffectManager : public MonoBehaviour {
public:
    // Weak: empty once the manager's object is destroyed.
    static Handle<EffectManager> instance;

    std::vector<Handle<GameObject>> hitEfxPrefabs;
    Handle<EfxMoney> efxMoneyPrefab;
    Handle<GameObject> buffEfxPrefab;
    Handle<GameObject> bulletHitEfxPrefab;

    // Each does nothing without a manager.
    static void SpawnMoneyEfx(const std::string& money, Vector3 pos);
    static void SpawnBuffEfx(Vector3 pos);

    // Where a hit payload says the hit happened: the second value of a pair (or the value itself), a point
    // or a scene object whose position counts. Nothing for anything else.
    static std::optional<Vector3> HitPoint(const std::any& payload);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnHit(const std::any& payload);
    // A copy under the live manager; null without a manager or template (the latter logged).
    static GameObject* SpawnFromPool(GameObject* prefab, const char* what);
};
