#pragma once
// Fires a designer-bound event when one chosen game state is entered.
#include "framework/GameStateManager.h"

class GameStateListener : public MonoBehaviour {
public:
    GameState state = GameState::None;
    Event<> onStateChanged;
    // Whether it still fires while its object or itself is disabled.
    bool listeningOnDisable = true;

    bool isActive() const { return isActive_; }

protected:
    void Awake() override;
    void OnEnable() override { isActive_ = true; }
    void OnDisable() override { isActive_ = false; }
    void OnDestroy() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    bool isActive_ = false;
};
