#pragma once
// Small fighters for the gameplay tests: a Character that counts its deaths, a probe state that writes its
// steps, and a bus recorder that keeps every post of the events it is asked to hear.
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "framework/EventDispatcher.h"
#include "gameplay/fighters/Character.h"
#include "gameplay/fsm/CharacterFinitState.h"
#include "gameplay/fsm/FiniteStateMachine.h"
#include "tests/support/EngineTest.h"

class TestFighter : public Character {
public:
    int deadCalls = 0;
    int diedHeard = 0;
    std::function<void()> onDead;
    void Dead() override {
        ++deadCalls;
        if (onDead) onDead();
        Character::Dead();
    }
    void OnCharacterDied(const std::any&) override { ++diedHeard; }
    FiniteStateMachine& Machine() { return *fsm; }
};

// Writes "<label>:<Step>" into a shared log; step hooks let a test act from inside a step.
class ProbeState : public CharacterFinitState {
public:
    ProbeState(Character* c, FiniteStateMachine* m, std::string label, std::vector<std::string>* log)
        : CharacterFinitState(c, m), label(std::move(label)), log(log) {}
    std::string label;
    std::vector<std::string>* log;
    std::function<void()> onInput, onUpdate;
    void Enter(const std::any& data) override {
        CharacterFinitState::Enter(data);
        const std::string* s = std::any_cast<std::string>(&data);
        log->push_back(label + ":Enter" + (s ? "(" + *s + ")" : ""));
    }
    void Exit() override {
        CharacterFinitState::Exit();
        log->push_back(label + ":Exit");
    }
    void HandleInput() override {
        log->push_back(label + ":Input");
        if (onInput) onInput();
    }
    void DoUpdate() override {
        log->push_back(label + ":Update");
        if (onUpdate) onUpdate();
    }
    void DoFixedUpdate() override { log->push_back(label + ":Fixed"); }
    void Done() { CallDone(); }
};

class FighterTest : public EngineTest {
protected:
    struct Post {
        EventID id;
        std::any payload;
    };

    static TestFighter* MakeFighter(const std::string& name, int health = 100, int maxHealth = 100, int armor = 0,
                                    eTeam team = eTeam::Team1) {
        auto* f = GameObject::Create(name)->AddComponent<TestFighter>();
        f->team = team;
        f->maxHealth = maxHealth;
        f->SetHealth(health);
        f->armor = armor;
        return f;
    }
    static HitMessage Hit(GameObject* attacker, Character* victim, int damage) {
        return HitMessage{attacker, victim ? victim->gameObject() : nullptr, damage};
    }
    // Keeps every later post of the id, in order.
    void Hear(EventID id) {
        EventDispatcher::Instance()->RegisterListener(
            static_cast<int>(id),
            EventDispatcher::Callback([this, id](const std::any& p) { posts.push_back({id, p}); }));
    }
    std::vector<Post> PostsOf(EventID id) const {
        std::vector<Post> out;
        for (const auto& p : posts)
            if (p.id == id) out.push_back(p);
        return out;
    }

    std::vector<Post> posts;
    std::vector<std::string> steps;
};
