/*
 * Waits one second, initialises the game state and declares it ready a frame later.
 */
#include "services/FakeGame.h"

#include "framework/GameStateManager.h"

void FakeGame::Start() { StartCoroutine(Run()); }

Routine FakeGame::Run() {
    co_await WaitForSeconds(1);
    GameStateManager::Init();
    co_await WaitForNextFrame();
    GameStateManager::Ready();
}
