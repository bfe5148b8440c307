#pragma once
// The controller of the first scene. It starts the services one after another, each awaited before the
// next and none for longer than its time-out, while the bar fills and the status line says what is
// happening: tracking authorisation, the player's record, the ad hook, the analytics with remote
// defaults taken from the local configuration, and the remote fetch whose values overwrite the
// configuration when it succeeds. Then the ad manager starts, the banner is asked for, and the game
// scene is loaded and made active.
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

    static AdsSplash* instance();

    // Awaits the ad manager, asks for the banner, loads the game scene and makes it active.
    Routine DOLoadGameScene();
    Routine FirebaseManagerInit();
    Routine FirebaseManagerGetRemoteConfig();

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
    void SetStatus(const std::string& text);
    void Fill(float amount);
    void AddFill(float step, float below);
    static void OnRemoteFetched(FirebaseStatus status);

    bool loadingAd_ = false;
};
