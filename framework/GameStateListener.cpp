/*
 * Subscribes in Awake rather than OnEnable, so changes still arrive while disabled.
 */
#include "framework/GameStateListener.h"

void GameStateListener::Awake() { GameStateManager::OnGameStateChanged.Add(this, &GameStateListener::OnGameStateChanged); }

void GameStateListener::OnDestroy() {
    GameStateManager::OnGameStateChanged.Remove(this, &GameStateListener::OnGameStateChanged);
}

void GameStateListener::OnGameStateChanged(GameState current, GameState, const std::any&) {
    // With listeningOnDisable false, a matching state fires only between OnEnable and OnDisable.
    if ((isActive_ || listeningOnDisable) && current == state) onStateChanged.Invoke();
}
