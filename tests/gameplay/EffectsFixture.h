#pragma once
// The fight's effects reduced to what game logic sees: small effect templates (a hit burst, a buff glow, a
// money text), the effect manager wired to them, and stand-ins for who walks into doors and traps.
#include <string>

#include "engine/animation/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/Resources.h"
#include "framework/GameStateManager.h"
#include "framework/ObjectPool.h"
#include "gameplay/world/AutoRecycle.h"
#include "gameplay/world/EffectManager.h"
#include "gameplay/world/EfxMoney.h"
#include "tests/gameplay/Walker.h"
#include "tests/support/EngineTest.h"

class EffectsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        hitEfx = Resources::RegisterTemplate("Test/HitEfx", [](GameObject& g) {
            g.AddComponent<AutoRecycle>()->ScheduledOffTime = 1;
        });
        buffEfx = Resources::RegisterTemplate("Test/BuffEfx", [](GameObject& g) {
            g.AddComponent<AutoRecycle>()->ScheduledOffTime = 2;
        });
        moneyEfx = Resources::RegisterTemplate("Test/EfxMoney", [](GameObject& g) {
            auto* label = GameObject::Create("Text", g.transform());
            label->SetActive(false);
            g.AddComponent<EfxMoney>()->txtMoney = label->AddComponent<WorldText>();
        });
    }

    // The manager as a scene would place it: references set before it wakes.
    EffectManager* AddManager(Vector3 at = {}) {
        auto* go = GameObject::Create("EffectManager");
        go->SetActive(false);
        go->transform()->SetPosition(at);
        auto* m = go->AddComponent<EffectManager>();
        m->hitEfxPrefabs = {hitEfx};
        m->bulletHitEfxPrefab = hitEfx;
        m->buffEfxPrefab = buffEfx;
        m->efxMoneyPrefab = moneyEfx->GetComponent<EfxMoney>();
        go->SetActive(true);
        return m;
    }

    // Someone who walks into triggers: a kinematic capsule with the given tag.
    static GameObject* Walker(const std::string& tag, Vector3 at) { return MakeWalker(tag, at); }

    static int Active(GameObject* prefab) { return ObjectPool::CountSpawned(prefab); }

    GameObject* hitEfx = nullptr;
    GameObject* buffEfx = nullptr;
    GameObject* moneyEfx = nullptr;
};
