/*
 * Holds one current game state with its predecessor and a payload, and tells subscribers about
 * real changes. The named requests pass through Request, which stores the payload, and then
 * ChangeState, which drops a request for the state already held. Pause goes straight to
 * ChangeState and so leaves the payload alone. The handle and the event are static and do not end
 * with a scene, so a reset handler empties both. Awake has to register a manager before the first
 * request that needs one.
 */
#include "framework/GameStateManager.h"

#include <stdexcept>

Handle<GameStateManager> GameStateManager::instance;
GameStateManager::StateEvent GameStateManager::OnGameStateChanged;

namespace {
// Subscribers of a finished test must not hear the next one.
const bool kResetHooked = [] {
    Engine::AddResetHandler("GameStateManager", [] {
        GameStateManager::OnGameStateChanged.Clear();
        GameStateManager::instance.reset();
    });
    return true;
}();
}  // namespace

void GameStateManager::Awake() {
    (void)kResetHooked;
    // The first live manager wins: a later one destroys its own object and returns before it can
    // take over the handle. Once the first is destroyed the handle yields null, and the next
    // manager to wake may register.
    if (GameStateManager* live = instance.get(); live && live != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
}

GameState GameStateManager::CurrentState() {
    GameStateManager* m = instance.get();
    return m ? m->current : GameState::None;
}

GameState GameStateManager::Last() {
    GameStateManager* m = instance.get();
    return m ? m->last : GameState::None;
}

GameStateManager& GameStateManager::Require() {
    GameStateManager* m = instance.get();
    if (!m) throw std::runtime_error(kMissingManagerMessage);
    return *m;
}

void GameStateManager::ChangeState(GameState state) {
    GameStateManager* m = instance.get();
    // Pause arrives here without going through Require, so a null manager has to be handled.
    // Returning on an equal state also keeps last from becoming a copy of current.
    if (!m || m->current == state) return;
    m->last = m->current;
    m->current = state;
    Log::Info("StateChanged: " + ToString(m->last) + " --> " + ToString(m->current));
    // Read once: a nested request moves the manager on, but this announcement keeps its own values.
    GameState now = m->current;
    GameState before = m->last;
    // Subscribers receive a reference, so they get this copy; a nested request that assigns data
    // would otherwise alter the payload for those still to be called.
    std::any payload = m->data;
    OnGameStateChanged.Invoke(now, before, payload);
}

void GameStateManager::Request(GameState state, std::any data) {
    // Stored first because ChangeState copies the payload for its announcement; in the reverse
    // order subscribers would receive the previous one.
    Require().data = std::move(data);
    ChangeState(state);
}

void GameStateManager::Main(bool force, std::any data) {
    Require();
    // Passing through None turns a repeated Main into a real change. From Main, subscribers hear
    // (None, Main) with the old payload, then (Main, None) with the new one; without force only
    // the payload is replaced.
    if (force) ChangeState(GameState::None);
    Request(GameState::Main, std::move(data));
}

void GameStateManager::Load(std::any data) { Request(GameState::Load, std::move(data)); }
void GameStateManager::Init(std::any data) { Request(GameState::Init, std::move(data)); }
void GameStateManager::Ready(std::any data) { Request(GameState::Ready, std::move(data)); }
void GameStateManager::Play(std::any data) { Request(GameState::Play, std::move(data)); }
void GameStateManager::Pause() { ChangeState(GameState::Pause); }
void GameStateManager::Restart(std::any data) { Request(GameState::Restart, std::move(data)); }
void GameStateManager::Revice(bool isCheckpoint, std::any data) {
    Request(isCheckpoint ? GameState::ReviceCheckPoint : GameState::ReviceContinue, std::move(data));
}
void GameStateManager::WaitGameOver(std::any data) { Request(GameState::WaitGameOver, std::move(data)); }
void GameStateManager::GameOver(std::any data) { Request(GameState::GameOver, std::move(data)); }
void GameStateManager::WaitComplete(std::any data) { Request(GameState::WaitComplete, std::move(data)); }
void GameStateManager::Complete(std::any data) { Request(GameState::Complete, std::move(data)); }
void GameStateManager::Next(std::any data) { Request(GameState::Next, std::move(data)); }
void GameStateManager::Shop(std::any data) { Request(GameState::Shop, std::move(data)); }
void GameStateManager::Other(std::any data) { Request(GameState::Other, std::move(data)); }
