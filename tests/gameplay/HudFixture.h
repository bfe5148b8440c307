#pragma once
// The fight's screens as the game scene builds them, on a canvas of their own, with the game state and a
// record of what reaches the bus.
#include <any>
#include <string>
#include <vector>

#include "engine/ui/UI.h"
#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "framework/UIAnim.h"
#include "tests/support/EngineTest.h"

class HudTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        GameObject* root = GameObject::CreateUI("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<UIAnimManager>();
        canvas = root->transform();
    }

    // Records every post of the id, with its payload.
    void Record(EventID id) {
        EventDispatcher::Instance()->RegisterListener(static_cast<int>(id), [this, id](const std::any& a) {
            posts.push_back({id, a});
        });
    }
    int Posts(EventID id) const {
        int n = 0;
        for (const auto& p : posts) n += p.id == id;
        return n;
    }
    static void Post(EventID id, const std::any& payload = {}) {
        EventDispatcher::Instance()->PostEvent(static_cast<int>(id), payload);
    }
    // A screen or popup is up once its show has ended.
    static bool Shown(const UIAnim* anim) { return anim && anim->status() == UIAnimStatus::IsShow; }
    static bool Active(const GameObject* go) { return go && go->activeInHierarchy(); }
    // Long enough for any show or hide of the interface.
    static void Settle() { Frames(30); }

    struct PostRecord {
        EventID id;
        std::any payload;
    };
    Transform* canvas = nullptr;
    std::vector<PostRecord> posts;
};
