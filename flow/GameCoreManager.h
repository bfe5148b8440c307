#pragma once
// The game-side flow handler of the game scene: the time scale around pausing, the menu and fight music,
// the short countdown from Ready to Play, the player's activation or revival when play begins, and the
// step from WaitComplete to Complete. Its static steps are used by content loading around a level change.
#include <any>
#include <string>

#include "engine/core/Core.h"
#include "framework/GameManagerBase.h"
#include "game/data/LevelConfig.h"

class GameCoreManager : public GameManagerBase<GameCoreManager> {
public:
    static constexpr float kCountdownSeconds = 0.1f;
    static constexpr float kReviveDelaySeconds = 1.0f;
    static constexpr float kCompleteDelaySeconds = 1.0f;

    // The stage scene to load when none is named otherwise (designer setting).
    std::string defaultScene;
    // A mode slot; nothing in the game reads it.
    ::GameMode gameMode = ::GameMode::CollectLetter;
    // The time scale in force when the game was paused.
    float timeScaleAtPause = 0;

    // The start of a normal fight: Ready without a revive.
    static void PlayNormal();
    // Around a level change, run by the caller on one of its own behaviours.
    static Routine UnloadAll();
    // Prepares the player's character for the next level between two frames.
    static Routine LoadAll();
    static std::string DefaultScene();
    static ::GameMode GameMode();
    static void GameMode(::GameMode mode);

    void MainGame(const std::any& data) override;
    void LoadGame(const std::any& data) override;
    void InitGame(const std::any& data) override;
    void PlayGame(const std::any& data) override;
    void PauseGame(const std::any& data) override;
    void ResumeGame(const std::any& data) override;
    void RestartGame(const std::any& data) override;
    void NextGame(const std::any& data) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

    void WaitingGameOver(const std::any& data) override;
    void WaitingGameComplete(const std::any& data) override;
    void RebornContinueGame(const std::any& data) override;
    void RebornCheckPointGame(const std::any& data) override;
    void GameOver(const std::any& data) override;
    void CompleteGame(const std::any& data) override;
    void ReadyGame(const std::any& data) override;
    void GoToVoting(const std::any& data) override;

private:
    Routine Countdown(std::any data);
    void OnPointerDown(Vector3 screen);
    void OnSceneLoaded(Scene* scene, LoadSceneMode mode);
    void OnSceneUnloaded(Scene* scene);
};
