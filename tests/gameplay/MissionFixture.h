#pragma once
// A level's mission on its own: the shipped data, a game state manager, the mission manager of the game
// scene with the letter block and mystery box templates, points to lay the mission out on, and walkers
// (a body with a tagged capsule) that run into what the mission placed.
#include <any>
#include <map>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "framework/ObjectPool.h"
#include "gameplay/level/MissionManager.h"
#include "gameplay/world/InteractTextBlockController.h"
#include "scenes/prefabs/MissionPrefabs.h"
#include "tests/game/GameTest.h"

class MissionFixture : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StartRun();
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        GameStateManager::OnGameStateChanged.Add(
            GameStateManager::StateDelegate::Owned(GameStateManager::instance.get(),
                                                   [this](GameState s, GameState, const std::any&) {
                                                       if (s == GameState::WaitComplete) ++wins;
                                                   }));
        RegisterTemplates();
        missionGo = prefabs::CreateMissionManager();
        mission = missionGo->GetComponent<MissionManager>();
    }

    virtual void RegisterTemplates() { prefabs::RegisterMissionTemplates(); }

    // Marker objects at the positions, as the map's point lists give them.
    static std::vector<Transform*> Points(const std::vector<Vector3>& at) {
        std::vector<Transform*> out;
        for (Vector3 p : at) {
            GameObject* go = GameObject::Create("Point");
            go->transform()->SetPosition(p);
            out.push_back(go->transform());
        }
        return out;
    }
    static std::vector<Transform*> Points(int n) {
        std::vector<Vector3> at;
        for (int i = 0; i < n; ++i) at.push_back({static_cast<float>(4 * i) - 10, 0, 6});
        return Points(at);
    }

    // Starts a layout on the manager, as the level set-up does, and lets it run to its end.
    void Run(Routine routine, int frames = 30) {
        mission->StartCoroutine(std::move(routine));
        Frames(frames);
    }

    void StartPlay() {
        GameStateManager::Main(true);
        GameStateManager::Ready();
        GameStateManager::Play();
    }

    // A body with a capsule carrying the tag, standing far from every point.
    GameObject* Walker(const std::string& tag, Vector3 at = {0, 0, -15}) {
        GameObject* go = GameObject::Create(tag);
        go->tag = tag;
        go->transform()->SetPosition(at);
        go->AddComponent<Rigidbody>()->SetIsKinematic(true);
        go->AddComponent<CapsuleCollider>(0.4f, 1.8f, 1, Vector3{0, 0.9f, 0});
        return go;
    }
    // Puts the walker on the spot and lets the physics see it there.
    static void StepOnto(GameObject* walker, Vector3 at) {
        walker->transform()->SetPosition(at);
        Frames(2);
    }

    std::vector<InteractTextBlockController*> SpawnedBlocks() const {
        return ObjectPool::GetSpawned(mission->textBlockPrefab.get());
    }

    // Every payload posted under the id from now on.
    std::vector<std::any>& Heard(EventID id) {
        auto& list = heard_[static_cast<int>(id)];
        EventDispatcherExtension::RegisterListener(
            mission, id, EventDispatcher::Callback::Owned(mission, [&list](const std::any& d) { list.push_back(d); }));
        return list;
    }

    GameObject* missionGo = nullptr;
    MissionManager* mission = nullptr;
    int wins = 0;  // WaitComplete entries

private:
    std::map<int, std::vector<std::any>> heard_;
};
