/*
 * Funnels state changes, and an optional replay of the current state on enabling, into Action,
 * which scans the rows in order and invokes the first match's event.
 */
#include "flow/GameStateListeners.h"

void GameStateListeners::Awake() {
    GameStateManager::OnGameStateChanged.Add(this, &GameStateListeners::OnGameStateChanged);
}

void GameStateListeners::OnDestroy() {
    GameStateManager::OnGameStateChanged.Remove(this, &GameStateListeners::OnGameStateChanged);
}

void GameStateListeners::OnEnable() {
    if (actionOnEnable) Action(GameStateManager::CurrentState());
}

void GameStateListeners::OnGameStateChanged(GameState current, GameState, const std::any&) {
    Log::Info(gameObject()->name + " " + ToString(current));
    Action(current);
}

std::string GameStateListeners::EventText(const UIEvent<>& e) {
    // Two persistent listeners and one runtime listener give "UIEvent(3 listeners)".
    return "UIEvent(" + std::to_string(e.GetPersistentEventCount() + e.GetRuntimeEventCount()) + " listeners)";
}

void GameStateListeners::Action(GameState gameState) {
    for (GameStateEvent& row : events) {
        if (row.state != gameState) continue;
        if (!row.action) return;
        Log::Info(gameObject()->name + " " + row.name() + " " + EventText(*row.action));
        // A copy: a handler may edit the rows.
        UIEvent<> action = *row.action;
        action.Invoke();
        // The handler may have edited the rows, so the loop must not advance after the call.
        return;
    }
}
