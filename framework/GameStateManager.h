#pragma once
// The one holder of the game state. Any code may request a state; every real change is announced
// through OnGameStateChanged with (current, last, payload).
#include <any>
#include <string>

#include "engine/core/Core.h"
#include "framework/GameState.h"

class GameStateManager : public MonoBehaviour {
public:
    using StateDelegate = Delegate<GameState, GameState, const std::any&>;
    using StateEvent = Event<GameState, GameState, const std::any&>;

    // The text of the error a request throws when no manager is in the scene.
    static constexpr const char* kMissingManagerMessage =
        "GameStateManager could not find the GameStateManager object. Please ensure you have added the "
        "Base/GameStateManager Prefab to your scene.";

    GameState last = GameState::None;
    GameState current = GameState::None;
    std::any data;

    // Weak: empty once the manager's object is destroyed.
    static Handle<GameStateManager> instance;
    static StateEvent OnGameStateChanged;

    static GameState CurrentState();
    static GameState Last();

    // Each stores the payload (also when the state does not change), then changes the state.
    // Without a manager each throws std::runtime_error(kMissingManagerMessage) and touches nothing.
    static void Main(bool force = false, std::any data = {});
    static void Load(std::any data = {});
    static void Init(std::any data = {});
    static void Ready(std::any data = {});
    static void Play(std::any data = {});
    // Keeps the stored payload; does nothing without a manager.
    static void Pause();
    static void Restart(std::any data = {});
    static void Revice(bool isCheckpoint, std::any data = {});
    static void WaitGameOver(std::any data = {});
    static void GameOver(std::any data = {});
    static void WaitComplete(std::any data = {});
    static void Complete(std::any data = {});
    static void Next(std::any data = {});
    static void Shop(std::any data = {});
    static void Other(std::any data = {});

    // For designer-bound controls.
    void SetMain(bool force) { Main(force, {}); }
    void SetLoad() { Load({}); }
    void SetInit() { Init({}); }
    void SetReady(std::any d) { Ready(std::move(d)); }
    void SetPlay() { Play({}); }
    void SetRestart() { Restart({}); }
    void SetRevice(bool isCheckpoint) { Revice(isCheckpoint, {}); }
    void SetGameOver() { GameOver({}); }
    void SetComplete() { Complete({}); }

protected:
    void Awake() override;

private:
    static GameStateManager& Require();
    static void Request(GameState state, std::any data);
    static void ChangeState(GameState state);
};
