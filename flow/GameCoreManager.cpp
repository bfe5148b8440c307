/*
 * Handles game state changes by adjusting the time scale, starting music, driving the player and
 * requesting the next state from GameStateManager. A fight starts in ReadyGame, which reaches Play
 * through a short countdown or, for a revive, a delayed call. The same payload travels along, so
 * PlayGame can pick revival or plain activation. Both delayed steps that use a plain callback
 * check the current state again before they act. Several handlers just log the transition.
 */
#include "flow/GameCoreManager.h"

#include <fmt/format.h>

#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "framework/EventDispatcher.h"
#include "gameplay/fighters/PlayerController.h"
#include "gameplay/hud/TouchPanelEventScript.h"
#include "services/MusicManager.h"
#include "ui/FlowCalls.h"

namespace {
// The revive flag of a Ready or Play payload: absent means no revive. Anything but a flag is a caller's
// mistake, logged and read as no revive.
bool ReviveFlag(const std::any& data, const char* where) {
    if (!data.has_value()) return false;
    // The pointer form of any_cast yields null on a type mismatch instead of throwing, and it
    // matches the exact type: an int 1 is not converted, so it is logged and read as false.
    if (const bool* flag = std::any_cast<bool>(&data)) return *flag;
    Log::Warning(fmt::format("[GameCoreManager] {}: the payload is not a revive flag ({}); read as false", where,
                             data.type().name()));
    return false;
}
}  // namespace

void GameCoreManager::PlayNormal() { GameStateManager::Ready(false); }

Routine GameCoreManager::UnloadAll() {
    Log::Info("-----------------UnloadAll");
    // The co_await is what makes this function a coroutine; without it there would be no Routine
    // to return.
    co_await nullptr;
}

Routine GameCoreManager::LoadAll() {
    Log::Info("-----------------LoadAll");
    co_await nullptr;
    // A missing player is only logged, so the routine still finishes and its caller can carry on
    // with the level change.
    if (PlayerController* player = PlayerController::instance.get())
        player->Init({});
    else
        Log::Warning("[GameCoreManager] no player character to prepare");
    co_await nullptr;
}

std::string GameCoreManager::DefaultScene() {
    GameCoreManager* self = instance.get();
    return self ? self->defaultScene : std::string();
}

::GameMode GameCoreManager::GameMode() {
    // With no live manager the answer is CollectLetter, the same as the field's default.
    GameCoreManager* self = instance.get();
    return self ? self->gameMode : ::GameMode::CollectLetter;
}

void GameCoreManager::GameMode(::GameMode mode) {
    // Without a live manager the new mode is dropped silently.
    if (GameCoreManager* self = instance.get()) self->gameMode = mode;
}

void GameCoreManager::Awake() { GameManagerBase::Awake(); }

void GameCoreManager::Start() {
    GameManagerBase::Start();
    TouchPanelEventScript::OnPointerDownHandle.Add(this, &GameCoreManager::OnPointerDown);
    SceneManager::sceneLoaded.Add(this, &GameCoreManager::OnSceneLoaded);
    SceneManager::sceneUnloaded.Add(this, &GameCoreManager::OnSceneUnloaded);
}

void GameCoreManager::Update() {
    // The key enters the waiting state rather than Complete, so the delay in WaitingGameComplete
    // still applies.
    if (Input::GetKeyDown(KeyCode::Equals)) GameStateManager::WaitComplete();
    if (Input::GetKeyDown(KeyCode::Minus)) GameStateManager::WaitGameOver();
}

void GameCoreManager::OnPointerDown(Vector3) {}

void GameCoreManager::OnSceneLoaded(Scene* scene, LoadSceneMode) {
    Log::Info("loaded: " + (scene ? scene->name() : std::string()));
}

void GameCoreManager::OnSceneUnloaded(Scene* scene) {
    Log::Info("unloaded: " + (scene ? scene->name() : std::string()));
}

void GameCoreManager::MainGame(const std::any&) {
    Log::Info("Game Core goto IdleGame");
    // PauseGame leaves the scale at 0, so going from a paused fight to the menu needs this reset.
    Time::setTimeScale(1);
    MusicManager::Play("Musics/Bgm_Menu", 0.25f, true);
}

void GameCoreManager::LoadGame(const std::any&) { Log::Info("Game Core goto LoadGame: "); }

void GameCoreManager::InitGame(const std::any&) { Log::Info("Game Core goto InitGame"); }

void GameCoreManager::ReadyGame(const std::any& data) {
    Log::Info("Game Core goto ReadyGame");
    if (ReviveFlag(data, "Ready")) {
        // A revive skips the countdown. The request waits for Ready to still hold, so a player who left
        // for the menu in that second is not thrown back into a fight.
        Invoke(
            [data] {
                // The payload is captured by value because this runs after ReadyGame has returned.
                // It holds true here, which makes PlayGame call Reborn.
                if (GameStateManager::CurrentState() == GameState::Ready) GameStateManager::Play(data);
            },
            kReviveDelaySeconds);
        return;
    }
    StartCoroutine(Countdown(data));
}

// Takes the payload by value so that the coroutine keeps its own copy across the wait; a reference
// could dangle. Listeners of OnGameReady get -1 at the start and 0 after 0.1 seconds, just before
// Play is requested.
Routine GameCoreManager::Countdown(std::any data) {
    if (GameStateManager::CurrentState() != GameState::Ready) co_return;
    EventDispatcherExtension::PostEvent(this, EventID::OnGameReady, -1);
    co_await WaitForSeconds(kCountdownSeconds);
    Log::Info("Go...");
    EventDispatcherExtension::PostEvent(this, EventID::OnGameReady, 0);
    GameStateManager::Play(std::move(data));
}

void GameCoreManager::PlayGame(const std::any& data) {
    Log::Info("Game Core goto PlayGame");
    // Entering Play from any state but Ready stops here, so the player is not activated again and
    // the fight music is not restarted.
    if (GameStateManager::Last() != GameState::Ready) return;
    if (PlayerController* player = PlayerController::instance.get()) {
        if (ReviveFlag(data, "Play"))
            player->Reborn();
        else
            player->Active();
    } else {
        Log::Warning("[GameCoreManager] no player character to start");
    }
    MusicManager::Play(fmt::format("Musics/Bgm_Gameplay_{0}", Random::Range(4, 6)), 0.25f, true);
}

void GameCoreManager::PauseGame(const std::any&) {
    Log::Info("Game Core goto PauseGame");
    // The scale must be read before it is zeroed: at 1.5, pausing stores 1.5 and ResumeGame puts
    // 1.5 back.
    timeScaleAtPause = Time::timeScale();
    Time::setTimeScale(0);
}

void GameCoreManager::ResumeGame(const std::any&) {
    Log::Info("Game Core goto ResumeGame");
    Time::setTimeScale(timeScaleAtPause);
}

void GameCoreManager::RestartGame(const std::any&) { Log::Info("Game Core goto RestartGame"); }

void GameCoreManager::NextGame(const std::any&) { Log::Info("Game Core goto NextGame"); }

void GameCoreManager::RebornContinueGame(const std::any&) {
    Log::Info("Game Core goto RebornContinueGame");
    // The true flag sends ReadyGame down its revive branch, with a one second delay in place of
    // the countdown.
    GameStateManager::Ready(true);
}

void GameCoreManager::RebornCheckPointGame(const std::any&) {}

void GameCoreManager::WaitingGameOver(const std::any&) { Log::Info("Game Core goto WaitingGameOver"); }

void GameCoreManager::WaitingGameComplete(const std::any&) {
    Tweens::DelayedCall(kCompleteDelaySeconds, [] {
        // The state may have changed during the delay, so Complete is requested only if
        // WaitComplete still holds.
        if (GameStateManager::CurrentState() == GameState::WaitComplete) GameStateManager::Complete();
    })->SetId(this);
}

void GameCoreManager::GameOver(const std::any&) { Log::Info("Game Core goto GameOver"); }

void GameCoreManager::CompleteGame(const std::any&) { Log::Info("Game Core goto CompleteGame"); }

void GameCoreManager::GoToVoting(const std::any& data) { GameManagerBase::GoToVoting(data); }

// The screens and the fight start and reload the level through these.
namespace {
// The lambda is invoked on the spot, so the calls are filled in during static initialisation. The
// bool exists just to trigger that and is never read, hence maybe_unused.
[[maybe_unused]] const bool kFlowCoreCallsSet = [] {
    FlowCalls& calls = FlowCalls::Get();
    calls.playNormal = [] { GameCoreManager::PlayNormal(); };
    calls.unloadAll = [] { return GameCoreManager::UnloadAll(); };
    calls.loadAll = [] { return GameCoreManager::LoadAll(); };
    return true;
}();
}  // namespace
