#pragma once
// Base of the flow handlers: each announced game-state change becomes one call of the handler chosen by
// the new state. T is the concrete handler, so each kind keeps its own instance.
#include <any>

#include "framework/GameStateManager.h"

template <class T>
class GameManagerBase : public MonoBehaviour {
public:
    // The last created handler of this kind (weak: empty once destroyed).
    static inline Handle<T> instance;
    static constexpr const char* GameTweenId = "GAME_TWEEN_ID";

    virtual void MainGame(const std::any& data) = 0;
    virtual void LoadGame(const std::any& data) = 0;
    virtual void InitGame(const std::any& data) = 0;
    virtual void PlayGame(const std::any& data) = 0;
    virtual void PauseGame(const std::any& data) = 0;
    virtual void ResumeGame(const std::any& data) = 0;
    virtual void RestartGame(const std::any& data) = 0;
    virtual void NextGame(const std::any& data) = 0;
    virtual void GoToFinishing(const std::any&) {}

protected:
    // Subclasses call these first from their own Awake and Start.
    void Awake() override {
        instance = static_cast<T*>(this);
        Application::setVSyncCount(0);
        Application::setTargetFrameRate(60);
    }
    // Never unsubscribed; the subscription is tied to this object and lapses with it.
    void Start() override { GameStateManager::OnGameStateChanged.Add(this, &GameManagerBase::OnGameStateChanged); }

    virtual void WaitingGameOver(const std::any& data) = 0;
    virtual void WaitingGameComplete(const std::any& data) = 0;
    virtual void RebornContinueGame(const std::any& data) = 0;
    virtual void RebornCheckPointGame(const std::any& data) = 0;
    virtual void GameOver(const std::any& data) = 0;
    virtual void CompleteGame(const std::any& data) = 0;
    virtual void ReadyGame(const std::any& data) = 0;

    virtual void LoadMain(const std::any&) {}
    virtual void TutotialGame(const std::any&) {}
    virtual void GoToShop(const std::any&) {}
    virtual void GoToInitWave(const std::any&) {}
    virtual void GoToVoting(const std::any&) {}

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data) {
        switch (current) {
            case GameState::Main: MainGame(data); break;
            case GameState::Load: LoadGame(data); break;
            case GameState::Init: InitGame(data); break;
            case GameState::Ready: ReadyGame(data); break;
            case GameState::Play:
                if (last == GameState::Pause)
                    ResumeGame(data);
                else
                    PlayGame(data);
                break;
            case GameState::Pause: PauseGame(data); break;
            case GameState::ReviceContinue: RebornContinueGame(data); break;
            case GameState::ReviceCheckPoint: RebornCheckPointGame(data); break;
            case GameState::WaitGameOver: WaitingGameOver(data); break;
            case GameState::GameOver: GameOver(data); break;
            case GameState::WaitComplete: WaitingGameComplete(data); break;
            case GameState::Complete: CompleteGame(data); break;
            case GameState::Restart: RestartGame(data); break;
            case GameState::Next: NextGame(data); break;
            case GameState::Shop: GoToShop(data); break;
            case GameState::Tutorial: TutotialGame(data); break;
            default: break;  // None, Other and unnamed values call nothing
        }
    }
};
