/*
 * Runs a level load as one coroutine spread over many frames. The static entry finds the
 * registered loader, refuses overlapping requests and hands over to Loading, whose steps depend on
 * their order: the old map leaves first, the stage scene is then loaded if absent and made active,
 * and only then does the level set-up run. Scene indexes carry the meaning throughout, so a step
 * that adds or drops a scene changes what the later ones see.
 */
#include "flow/LoadGameContent.h"

#include <fmt/format.h>

#include "flow/GameCoreManager.h"
#include "framework/GameStateManager.h"
#include "gameplay/level/IngameManager.h"
#include "services/LocalizedManager.h"
#include "ui/UILoadGame.h"
#include "ui/UIToast.h"

namespace {
constexpr float kFirstFill = 0.1f;

// The bar's status while the old level goes: the two localized texts, one after the other.
std::string LoadingStatus() {
    return LocalizedManager::Key("base_Loading") + " " + LocalizedManager::Key("base_PleaseWait");
}

// A null operation counts as finished, so the caller has to report a failed start itself.
Routine WaitFor(std::shared_ptr<AsyncOperation> op) {
    while (op && !op->isDone()) co_await nullptr;
}
}  // namespace

void LoadGameContent::Awake() { instance = this; }

void LoadGameContent::OnDestroy() {
    // A loader destroyed after another took its place must not clear the newer one's registration.
    if (instance.get() == this) instance.reset();
}

bool LoadGameContent::IsLoading() {
    LoadGameContent* self = instance.get();
    return self && self->running_.running();
}

void LoadGameContent::PrepairDataToPlay(int stage, Action onDone) {
    LoadGameContent* self = instance.get();
    if (!self) {
        Log::Error("[LoadGameContent] no loader in the scene; the level is not loaded");
        return;
    }
    if (self->running_.running()) {
        Log::Warning("[LoadGameContent] a level is already loading; this request is ignored");
        return;
    }
    self->running_ = self->StartCoroutine(self->Loading(stage, std::move(onDone)));
}

std::string LoadGameContent::randomTip() const {
    if (tips.empty()) return {};
    // The upper bound is exclusive: three tips give an index from 0 to 2.
    return tips[static_cast<size_t>(Random::Range(0, static_cast<int>(tips.size())))];
}

// The previous level map sits at index 2. Only the map the level set-up remembers loading is taken out,
// never the game or the stage scene: a scene added by anything else would otherwise shift the indexes and
// the wrong one would go.
Routine LoadGameContent::UnloadPreviousMap() {
    Scene* atTwo = SceneManager::GetSceneAt(2);
    std::string remembered;
    if (IngameManager* level = IngameManager::instance.get()) remembered = level->loadedLevelSceneName;
    Scene* map = atTwo;
    if (!remembered.empty() && atTwo && atTwo->name() != remembered) {
        Log::Error(fmt::format("[LoadGameContent] the scene at index 2 is '{}', not the level map '{}'",
                               atTwo->name(), remembered));
        // If the lookup finds nothing, the check below ends the routine without unloading.
        map = SceneManager::GetSceneByName(remembered);
    }
    if (!map || !map->isLoaded() || map == SceneManager::GetSceneAt(0) || map == SceneManager::GetSceneAt(1)) {
        co_await nullptr;
        co_return;
    }
    auto op = SceneManager::UnloadSceneAsync(map);
    if (!op) {
        Log::Error("[LoadGameContent] the previous level map could not be unloaded");
        co_await nullptr;
        co_return;
    }
    co_await WaitFor(op);
}

Routine LoadGameContent::Loading(int stage, Action onDone) {
    UILoadGame::Init(true, nullptr);
    while (UILoadGame::currentProcess < kFirstFill) {
        UILoadGame::Process(0, 1, -1, LoadingStatus());
        co_await nullptr;
    }

    co_await GameCoreManager::UnloadAll();

    if (SceneManager::sceneCount() > 2)
        co_await UnloadPreviousMap();
    else
        co_await nullptr;

    // True only while the game scene stands alone, so the stage number matters just for that load:
    // stage 0 without a default scene name loads "Stage 0", and later levels reuse the scene.
    if (SceneManager::sceneCount() == 1) {
        std::string name = GameCoreManager::DefaultScene();
        if (name.empty()) name = fmt::format("Stage {0}", stage);
        auto op = SceneManager::LoadSceneAsync(name, LoadSceneMode::Additive);
        if (!op) {
            Log::Error(fmt::format("[LoadGameContent] the stage scene '{}' could not be loaded", name));
            UIToast::ShowError(LocalizedManager::Text("LevelNotLoaded", "The level could not be loaded"));
            // Leaves the load by going to the main state directly, as onDone does not run on this
            // path.
            GameStateManager::Main(true);
            co_return;
        }
        co_await WaitFor(op);
    }
    if (SceneManager::sceneCount() > 1) SceneManager::SetActiveScene(SceneManager::GetSceneAt(1));

    co_await GameCoreManager::LoadAll();

    IngameManager* level = IngameManager::instance.get();
    const bool noLevel = !level;
    if (level)
        co_await level->StartCoroutine(level->YieldInitLevel());
    else
        Log::Error("[LoadGameContent] no level manager in the scene; no level is built");

    // Fills the rest of the bar one step per frame, and stops early if the state leaves Load, so
    // an abandoned load does not wait here for a full bar; onDone still runs then.
    while (GameStateManager::CurrentState() == GameState::Load && UILoadGame::currentProcess < 1) {
        UILoadGame::Process(0, 1, -1, "");
        co_await nullptr;
    }
    // The player is told rather than left on a main screen with nothing to play.
    if (noLevel)
        UIToast::ShowError("The level could not be loaded");
    else
        UIToast::Hide(true);
    if (onDone) onDone();
}
