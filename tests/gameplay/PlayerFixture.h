#pragma once
// The player's character from its template on a 40 x 40 floor with a wall, with the shipped data loaded,
// a game state manager, and a joystick the test steers.
#include <any>
#include <vector>

#include "engine/input/Joystick.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Canvas.h"
#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "gameplay/fighters/PlayerController.h"
#include "gameplay/world/InputManager.h"
#include "scenes/prefabs/PlayerPrefab.h"
#include "tests/game/GameTest.h"

class PlayerFixture : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StartRun();
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        BuildFloor();
        BuildJoystick();
        prefabs::RegisterPlayer();
        GameObject* go = Object::Instantiate(Resources::LoadTemplate(prefabs::kPlayer));
        player = go->GetComponent<PlayerController>();
        player->transform()->SetPosition({0, 0, 0});
        player->Init({});
        Frames(1);
    }

    // A wall across the floor, `z` ahead of the start, tagged so bullets stop at it.
    static void BuildFloor(float wallZ = 5) {
        GameObject* floor = GameObject::Create("Floor");
        floor->tag = "Ground";
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>(Vector3{40, 1, 40});
        GameObject* wall = GameObject::Create("Wall");
        wall->tag = "Wall";
        wall->transform()->SetPosition({0, 1.5f, wallZ});
        wall->AddComponent<BoxCollider>(Vector3{40, 3, 1});
    }

    void BuildJoystick() {
        GameObject* canvas = GameObject::CreateUI("Canvas");
        canvas->AddComponent<Canvas>();
        joystick = GameObject::CreateUI("Joystick", canvas->transform())->AddComponent<Joystick>();
        input = GameObject::Create("InputManager")->AddComponent<InputManager>();
        input->movingJT = joystick;
    }

    // Ready to Play as the flow handler does it, without the countdown.
    void StartFight() {
        GameStateManager::Main(true);
        GameStateManager::Ready(false);
        GameStateManager::Play(false);
        player->Active();
    }

    // Every payload posted under the id from now on.
    std::vector<std::any>& Heard(EventID id) {
        auto& list = heard_[static_cast<int>(id)];
        EventDispatcherExtension::RegisterListener(
            player, id, EventDispatcher::Callback::Owned(player, [&list](const std::any& d) { list.push_back(d); }));
        return list;
    }

    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    PlayerController* player = nullptr;
    Joystick* joystick = nullptr;
    InputManager* input = nullptr;

private:
    std::map<int, std::vector<std::any>> heard_;
};
