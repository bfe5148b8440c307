#pragma once
// A fight reduced to what the fighter states touch: the game state, the joystick read by the input
// manager, fighters that record what the states ask of them, a navigation floor, and the state events of
// the bus.
#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/input/Joystick.h"
#include "engine/navigation/NavFromPhysics.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/ui/UI.h"
#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "gameplay/fighters/Character.h"
#include "gameplay/fighters/MonsterController.h"
#include "gameplay/fsm/FiniteStateMachine.h"
#include "gameplay/world/InputManager.h"
#include "services/SoundManager.h"
#include "tests/support/EngineTest.h"

// A fighter of the player's side that records its moves, stops and walks.
class Dummy : public Character {
public:
    std::vector<std::pair<Vector3, float>> moves;
    std::vector<Vector3> goals;
    int stops = 0;

    void Move(Vector3 direction, float speed) override { moves.emplace_back(direction, speed); }
    void Stop() override {
        Character::Stop();
        ++stops;
    }
    void GoToPoint(Vector3 point) override {
        Character::GoToPoint(point);
        goals.push_back(point);
    }
};

// A monster that walks the navigation mesh with its agent, as the real one does.
class Brute : public MonsterController {
public:
    Handle<NavMeshAgent> agent;
    int stops = 0;

    void GoToPoint(Vector3 point) override {
        if (NavMeshAgent* a = agent.get()) {
            a->SetIsStopped(false);
            a->SetDestination(point);
        }
    }
    void Stop() override {
        Character::Stop();
        ++stops;
        if (NavMeshAgent* a = agent.get()) a->SetIsStopped(true);
    }
};

class StatesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        GameObject* canvas = GameObject::CreateUI("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* stick = GameObject::CreateUI("Joystick", canvas->transform());
        static_cast<RectTransform*>(stick->transform())->sizeDelta = {300, 300};
        stick->AddComponent<Image>();
        joystick = stick->AddComponent<Joystick>();
        InputManager* input = GameObject::Create("InputManager")->AddComponent<InputManager>();
        input->movingJT = joystick;
        for (EventID id : {EventID::OnFSMStateEnter, EventID::OnFSMStateExit, EventID::OnIdle})
            EventDispatcher::Instance()->RegisterListener(static_cast<int>(id), [this, id](const std::any& a) {
                events.push_back({id, a});
            });
    }

    // A fighter of type T at pos, with an animation controller that takes every parameter.
    template <class T>
    T* Spawn(const std::string& name, Vector3 pos = {}) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        Animator* animator = go->AddComponent<Animator>();
        T* fighter = go->AddComponent<T>();
        fighter->anim = animator;
        fighter->maxHealth = 100;
        fighter->SetHealth(100);
        return fighter;
    }

    // A monster on the navigation floor, with its agent.
    Brute* SpawnBrute(Vector3 pos) {
        Brute* b = Spawn<Brute>("Brute", pos);
        b->agent = b->gameObject()->AddComponent<NavMeshAgent>();
        b->agent->speed = 3.5f;
        b->agent->Warp(pos);
        return b;
    }

    // An open 40 x 40 floor at height 0.
    static void Floor() {
        GameObject* map = GameObject::Create("Map");
        GameObject* ground = GameObject::Create("Ground", map->transform());
        ground->tag = "Ground";
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>(Vector3(40, 1, 40));
        ASSERT_TRUE(BuildNavMeshFromColliders(map->transform()));
    }

    // A sound manager that can play the footsteps.
    static void Sounds() {
        for (int i = 1; i <= 4; ++i) AudioClips::Register("Sounds/Footstep0" + std::to_string(i), 0.2f);
        GameObject::Create("SoundManager")->AddComponent<SoundManager>();
    }

    // Pushes the joystick; the input manager reads it in the next frame.
    void Push(Vector2 v) { joystick->SetInput(v); }

    static FiniteStateMachine* Fsm(Character* c) { return c->machine(); }
    template <class S>
    static bool IsCurrent(Character* c, const std::shared_ptr<S>& s) {
        return c->CurrentState().get() == static_cast<FiniteState*>(s.get());
    }
    // Frames until done, at most seconds long; whether it came.
    static bool Within(float seconds, const std::function<bool()>& done) {
        return Engine::StepUntil(done, static_cast<int>(seconds * 60.0f + 0.5f));
    }
    int Count(EventID id) const {
        int n = 0;
        for (const auto& e : events) n += e.first == id ? 1 : 0;
        return n;
    }
    // Animator call texts of the fighter since the last clear, such as "SetTrigger Victory".
    static std::vector<std::string> AnimCalls(Character* c) {
        std::vector<std::string> out;
        for (const AnimatorCall& call : c->anim->calls()) out.push_back(call.ToString());
        return out;
    }

    Joystick* joystick = nullptr;
    std::vector<std::pair<EventID, std::any>> events;
};
