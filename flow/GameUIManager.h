#pragma once
// The interface-side flow handler of the game scene: boots the scene (data, consent, ads, analytics and
// remote configuration, version bookkeeping, the first Load, the splash cover), switches the screens for
// each game state, starts content loading on every Load, plays the end-of-fight sounds, stops the music and
// runs the slow motion before GameOver, and leads WaitGameOver to GameOver after one second. It also hides
// designated in-game objects while a debug switch is on.
#include <any>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/storage/DateTime.h"
#include "engine/ui/UI.h"
#include "framework/GameManagerBase.h"
#include "framework/UIAnim.h"

class UIMainScreen;
class UIInfo;
class UIInGame;
class UIGameOver;
class UIPopupSkin;
class UIGDPRConsent;
enum class FirebaseStatus;

class GameUIManager : public GameManagerBase<GameUIManager> {
public:
    static constexpr float kSlowMotionDelay = 0.25f;
    static constexpr float kSlowMotionTime = 0.5f;
    static constexpr float kSlowMotionScale = 0.25f;
    static constexpr float kGameOverDelay = 1.0f;
    // How long the boot waits for the record before it says so.
    static constexpr float kRecordWait = 5.0f;
    // The remote configuration sets how long the splash cover stays; never longer than this.
    static constexpr float kMaxCoverWait = 30.0f;

    // Designer settings of the handler's scene object.
    float waitTimeForLoadAd = 1;  // nothing reads it
    Handle<UIAnim> splashScreen;
    Handle<UIMainScreen> mainScreen;
    Handle<UIInfo> inforScreen;
    Handle<UIInGame> inGameScreen;
    Handle<UIGameOver> gameOverScreen;
    Handle<UIPopupSkin> shopScreen;
    Handle<UIGDPRConsent> gdprConsentPopup;
    std::vector<Handle<Text>> versionText;
    std::string buildVersion;
    DateTime startLoadTime;
    // The debug switch that hides in-game objects, and those objects.
    Handle<Toggle> hideObjectInGameToggle;
    std::vector<Handle<GameObject>> hideObjectInGame;

    static UIMainScreen* MainScreen();
    static UIGameOver* GameOverScreen();
    // True when the handler exists, has its hide switch and the switch is on.
    static bool IsHideObjectInGame();

    // The boot routine; started before the handler's first frame.
    Routine LoadGameData();
    // Makes every listed object fully transparent (on) or opaque (off).
    void CheckHideObject(bool isOn);
    void UITestGameOver();
    void UITestGameComplete();
    // Whether the boot has finished (the splash cover is down).
    bool booted() const { return booted_; }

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
    void OnDestroy() override;

    void WaitingGameOver(const std::any& data) override;
    void WaitingGameComplete(const std::any& data) override;
    void RebornContinueGame(const std::any& data) override;
    void RebornCheckPointGame(const std::any& data) override;
    void GameOver(const std::any& data) override;
    void CompleteGame(const std::any& data) override;
    void ReadyGame(const std::any& data) override;
    void LoadMain(const std::any& data) override;
    void GoToShop(const std::any& data) override;
    void GoToInitWave(const std::any& data) override;

private:
    static void OnRemoteFetched(FirebaseStatus status);
    void OnLevelMapInited(const std::any& data);
    void CheckFirstStart();
    Routine ReadyStep(bool revive);
    void StartSlowMotion();

    float startLoadSeconds_ = 0;
    bool mainReached_ = false;
    bool booted_ = false;
    // A pause taken during the lead-in to GameOver, and the resume from it.
    bool pausedInLeadIn_ = false;
    bool resumedLeadIn_ = false;
    Coroutine ready_;
};
