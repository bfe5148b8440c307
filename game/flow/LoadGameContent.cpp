/*
 * Runs the level change as one coroutine, each step awaiting the one before it. Scenes are told
 * apart by position alone: 0 is the game scene, 1 the stage and 2 the level map, so whatever loads
 * scenes has to keep that order.
 */
#include "game/flow/LoadGameContent.h"

#include <fmt/format.h>

#include "framework/GameStateManager.h"
#include "game/flow/GameCoreManager.h"
#include "gameplay/level/IngameManager.h"
#include "ui/UIToast.h"

void LoadGameContent::PrepairDataToPlay(int stage, std::function<void()> onDone) {
    LoadGameContent* self = instance.get();
    if (!self) {
        Log::Error("[LoadGameContent] no loader in the scene; the level is not prepared");
        return;
    }
    self->StartCoroutine(self->Loading(stage, std::move(onDone)));
}

Routine LoadGameContent::Loading(int stage, std::function<void()> onDone) {
    co_await GameCoreManager::UnloadAll();
    // The game scene, the stage scene, then the level map.
    if (SceneManager::sceneCount() > 2) {
        if (auto op = SceneManager::UnloadSceneAsync(SceneManager::GetSceneAt(2))) co_await op;
    } else {
        co_await nullptr;
    }
    // A stage scene still loaded from the last level makes the count 2 and is kept as it is; its
    // name is not compared with the stage asked for.
    if (SceneManager::sceneCount() == 1) {
        std::string name = GameCoreManager::DefaultScene();
        if (name.empty()) name = fmt::format("Stage {0}", stage);
        auto op = SceneManager::LoadSceneAsync(name, LoadSceneMode::Additive);
        if (!op) {
            Log::Error("[LoadGameContent] the stage scene '" + name + "' cannot be loaded");
            GameStateManager::Main(true);
            co_return;
        }
        co_await op;
    }
    // Runs only after the load was awaited, because a scene must be loaded before it can become
    // active.
    if (SceneManager::sceneCount() > 1) SceneManager::SetActiveScene(SceneManager::GetSceneAt(1));
    co_await GameCoreManager::LoadAll();
    if (IngameManager* level = IngameManager::instance.get())
        co_await level->StartCoroutine(level->YieldInitLevel());
    else
        Log::Error("[LoadGameContent] no level manager; no level is built");
    UIToast::Hide(true);
    if (onDone) onDone();
}
