#pragma once
// The controller of the first scene. It starts the services one after another, each awaited before the
// next and none for longer than its time-out, while the bar fills and the status line says what is
// happening: tracking authorisation, the player's record, the ad hook, the analytics with remote
// defaults taken from the local configuration, and the remote fetch whose values overwrite the
// configuration when it succeeds. Then the ad manager starts, the banner is asked for, and the game
// scene is loaded and made active. Until a player has told their age, the age gate (a year picker that
// closes by itself) comes before the game scene.
#include <functional>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"

enum class FirebaseStatus;

class AdsSplash : public MonoBehaviour {
public:
    static constexpr const char* TAG = "ADMOB INTER OPEN ";
    // The longest any one start-up step is waited for (real time); the start-up goes on without it.
    static constexpr float kStepTimeOut = 10.0f;
    static constexpr float kServiceTimeOut = 2.5f;
    static constexpr double kFetchCacheHours = 12;
    // Remote timing values are seconds; anything beyond this is taken as this.
    static constexpr float kMaxRemoteSeconds = 600;

    // The splash interstitial: nothing loads one, so it never shows.
    struct InterstitialAd {
        bool CanShowAd() const { return false; }
        void Destroy() {}
    };

    LoadSceneMode loadMode = LoadSceneMode::Single;
    int loadSceneIndex = 1;
    std::string loadSceneName;
    Handle<Image> processLoadingImageFill;
    Handle<Text> textStatus;
    float timeOutLoadAd = 3.5f;
    Handle<GameObject> splashScreen;
    Handle<GameObject> actionScreen;
    Handle<Button> privacyPolicyButton;
    std::string privacyPolicyLink;
    std::string interOpenAdUnitId = "unexpected_platform";  // not used
    // The age gate.
    float autoCloseTime = 30;
    Handle<Button> yearPrevButton, yearNextButton;
    Handle<Text> yearPrevButtonContent, yearNextButtonContent, yearSelectContent;
    Handle<Button> yearConfirmButton;
    int tempAge = 0;
    std::shared_ptr<InterstitialAd> interstitialAd;

    int yearSelected() const { return _yearSelected; }
    // Seconds left of the age gate's auto-close; 0 when none runs.
    float autoCloseLeft() const { return autoCloseLeft_; }

    // Counters kept in the preferences. isShowInterstitial reads true while its count is below the
    // configuration's first-session interstitials (else 1); isShowBanner while no age has been confirmed.
    // Writing either, whatever the value, counts one more and saves.
    bool isShowInterstitial() const;
    void setIsShowInterstitial(bool value);
    bool isShowBanner() const;
    void setIsShowBanner(bool value);

    static AdsSplash* instance();

    // Awaits the ad manager, asks for the banner, loads the game scene and makes it active.
    Routine DOLoadGameScene();
    Routine FirebaseManagerInit();
    Routine FirebaseManagerGetRemoteConfig();
    // The splash's own ad loaders; their callbacks are never called (nothing loads a splash ad).
    Routine DOLoadInter(std::function<void(bool)> callback);
    Routine DOLoadBanner(std::function<void(bool)> callback);
    void LoadInterstitialAd(std::function<void(std::shared_ptr<InterstitialAd>)> callback);

    // The age gate's steps, as its buttons call them.
    void ChooseYear(int value);
    void ConfirmYear();
    Routine AutoClose(float length);

    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine StartUp();
    // Runs the step and waits for its end, or for the time-out; a step that runs out goes on by itself.
    Routine Await(Routine step, const char* what, float timeOut = kStepTimeOut);
    // The line in the player's language from its key; the log keeps the English.
    void SetStatus(const std::string& key, const std::string& english);
    void ShowStatus(const std::string& english, const std::string& shown);
    void Fill(float amount);
    void AddFill(float step, float below);
    static void OnRemoteFetched(FirebaseStatus status);

    bool loadingAd_ = false;
    int _yearSelected = 0;
    float autoCloseLeft_ = 0;
    int64_t initTimeStart_ = 0;  // ticks; not read
    static constexpr const char* kShowInterstitialKey = "isShowInterstitial";
    static constexpr const char* kShowBannerKey = "isShowBanner";
};
