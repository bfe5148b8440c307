/*
 * Holds one handle to the scene's current difficulty manager and blends a range by that manager's
 * curve, so callers need no reference to the object.
 */
#include "gameplay/level/GameLevelManager.h"

#include <algorithm>

namespace {
Handle<GameLevelManager>& Instance() {
    static Handle<GameLevelManager> instance;
    static bool hooked = [] {
        Engine::AddResetHandler("GameLevelManager", [] { instance = {}; });
        return true;
    }();
    (void)hooked;
    return instance;
}
}  // namespace

GameLevelManager* GameLevelManager::instance() { return Instance().get(); }

void GameLevelManager::Awake() { Instance() = Handle<GameLevelManager>(this); }

void GameLevelManager::OnDestroy() {
    // A manager that a newer one has already replaced must not clear the newer one's handle.
    if (Instance().get() == this) Instance() = {};
}

float GameLevelManager::GetDiff(float min, float max, float process) {
    const GameLevelManager* m = instance();
    if (!m) return min;
    return min + (max - min) * m->difficult.Evaluate(std::clamp(process, 0.0f, 1.0f));
}
