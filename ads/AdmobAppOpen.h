#pragma once
// The app-open ad of the mobile ads service, on the ad manager's template. It holds one loaded ad at
// most and throws it away 3.5 hours after loading, loads through three unit ids in turn until one
// delivers, shows at start-up ("app_open") and when the player comes back to the game ("app_pause")
// whenever the ad manager's app-open rule allows it, never over another full-screen ad, and pauses the
// game while the ad is on screen. Every status goes to the ad manager's hub as AppOpen.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/sdk/MobileAds.h"
#include "game/data/AdTypes.h"

class AdmobAppOpen : public MonoBehaviour {
public:
    static constexpr const char* TAG = "ADOPEN ";
    // A held ad is thrown away once it is this old.
    static constexpr double kExpirySeconds = 3.5 * 3600.0;
    // A load the service never answers counts as failed after this long (real time).
    static constexpr float kLoadTimeOut = 60.0f;
    // The pause before the next tier is tried (real time, so it runs while the game is paused).
    static constexpr float kNextTierDelay = 0.1f;
    static constexpr int kTiers = 3;

    AdMediation mediation = AdMediation::ADMOB;
    // AutoRotation is replaced by the screen's orientation at the first load and kept.
    sdk::MaOrientation screenOrientation = sdk::MaOrientation::AutoRotation;
    int idTierIndex = 0;

    static AdmobAppOpen* instance();
    static bool IsInit();
    static AdEvent Status();
    // A controller exists, it holds an ad, and the service says the ad can be shown.
    static bool IsReady();
    static const std::string& adUnitId();
    static const std::string& placementName();
    // The held ad is on screen (between its show and its close or failure).
    static bool IsShowing();

    // The clock of the ad's age: seconds on a steady clock. Tests put their own in place (none: back to
    // the steady clock).
    using Clock = std::function<double()>;
    static void SetClock(Clock clock);
    static double ClockNow();
    // When the held ad was loaded, on that clock.
    static double LastTimeLoaded();

    // Throws without a controller (the ad manager's template is missing from the scene).
    static Routine DOInit(std::function<void()> completion);
    // Loads an ad unless one is held and fresh; reset starts again from the first tier and is dropped
    // while a load is under way. The completion runs once an ad is held.
    static void Load(bool reset, std::function<void()> completion = nullptr);
    // The ad manager's entry point.
    static void ShowOpenAdIfAvailable(const std::string& placement);
    static void Show(const std::string& placement);
    static void DestroyAd();

    // The handlers registered on a shown ad.
    static void OnClose();
    static void OnShowFailed(const std::optional<sdk::MaAdError>& error);
    static void HandleAdDidPresentFullScreenContent();
    static void HandleAdDidRecordImpression();
    // May come from another thread: handed to the main-thread queue before it touches anything.
    static void HandlePaidEvent(const std::optional<sdk::MaAdValue>& value);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // The return to the foreground asks for the "app_pause" ad.
    void OnApplicationPause(bool paused) override;

private:
    static void LoadFailed(const std::string& why, std::function<void()> completion);
    Routine NextTier(std::function<void()> completion);
    Routine LoadTimeOut(int serial);
};
