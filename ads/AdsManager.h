#pragma once
// The game's one entry point to ads: a component on the "AdsManager" template, kept across scene loads,
// with every operation static. It starts the networks once, decides when an interstitial or app-open ad
// may show (the show rules and the ad clock), forwards rewarded and interstitial requests to the default
// network's adapter, pauses the game while a full-screen ad is on screen, drives the banner and the
// screen areas beside it, and keeps the status hub that counts, saves, reports and announces every ad
// status (AdsManagerAnalytics.cpp).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "game/data/AdTypes.h"
#include "services/FirebaseManager.h"

class AdsBannerArea;
class AdsSettings;
class GameConfig;
class RectTransform;
class UserData;

namespace sdk {
struct MedImpression;
struct MaAdValue;
enum class MaAppState;
}  // namespace sdk

class AdsManager : public MonoBehaviour {
public:
    // A status listener: the kind of ad, its new status, and the request's placement and item.
    using AdsDelegate = std::function<void(AdType type, AdEvent status, const std::string& placement,
                                           const std::string& item)>;

    static constexpr const char* kTemplate = "AdsManager";

    // Debug switch names (TriggerEvent and the debug widgets).
    static constexpr const char* TestForceBackupName = "TestForceBackup";
    static constexpr const char* AdUseTestName = "AdUseTest";
    static constexpr const char* AdUseBackupName = "AdUseBackup";
    static constexpr const char* AdUseBackupBannerInterName = "AdUseBackupBannerInter";
    static constexpr const char* AdUseBackupRewardInterName = "AdUseBackupRewardInter";
    static constexpr const char* IsRemoveAdsName = "IsRemoveAds";
    static constexpr const char* TestInterstitialName = "TestInterstitial";
    static constexpr const char* TestVideoRewardName = "TestVideoReward";

    // ------------------------------------------------------------ template fields
    AdMediation defaultMediation = AdMediation::IRON;
    bool isDebug = false;
    bool loadBackupOnInitDone = false;
    // Template data; never logged.
    std::string testDeviceId;
    float bannerHeight = 68.0f;
    Handle<RectTransform> parentTransform;

    static AdsManager* instance();

    // ------------------------------------------------------------ start-up
    // One start of the networks per run. A run started while another is under way waits for it.
    static Routine DOInit(bool hideBanner = false);
    // Makes sure a manager exists: copies the "AdsManager" template, or throws.
    static void CheckInstance();
    static bool IsInit();

    // ------------------------------------------------------------ requests
    // Each callback (when given) hears exactly one outcome; only ShowSuccess earns a reward. Empty names
    // become "default" once the request's ShowRequest is recorded.
    static void ShowInterstitial(const std::string& placement, const std::string& item, bool forceToShow,
                                 AdResultCallback callback);
    static void ShowVideoReward(const std::string& placement, const std::string& item, AdResultCallback callback);

    // A network put in place of the adapters, for the tests of the screens that ask for ads: it answers
    // each request's outcome, delivered as the adapters' is (once). None by default and after a reset.
    using RewardedNetwork = std::function<AdEvent(const std::string& placement, const std::string& item)>;
    using InterstitialNetwork =
        std::function<AdEvent(const std::string& placement, const std::string& item, bool force)>;
    static void SetRewardedNetwork(RewardedNetwork network);
    static void SetInterstitialNetwork(InterstitialNetwork network);
    // The app-open ad at start-up.
    static void ShowAdOpen();
    // The application came back to the foreground (or went away).
    static void OnAppStateChanged(sdk::MaAppState state);

    // ------------------------------------------------------------ banner
    static void InitBanner(BannerPos position);
    static void ShowBanner();
    static void HideBanner();
    static void DestroyBanner();
    static void ShowBannerRectangle(BannerPos, int, int) {}
    static void HideBannerRectangle() {}
    // Placeholders on or off, the banner areas given their share of the screen, the banner destroyed
    // for a player who no longer sees ads.
    static void UpdateBannerArea();
    static bool IsShowBanner();
    // The banner areas that exist; they add and remove themselves.
    static std::vector<Handle<AdsBannerArea>>& AdsBannerAreaList();

    // ------------------------------------------------------------ pause and sound
    // Pause: the sound fades out over 0.25 s and the time scale becomes 0. Resume (only when the ad
    // layer itself paused the game): the time scale becomes 1 and the sound fades back over 1 s.
    static void PauseApp(bool pause);
    static bool IsPausedByAds();
    // Fades the master volume on unscaled time; a new fade replaces the running one.
    static void SetVolumeFade(float endValue, float duration);

    // ------------------------------------------------------------ rules and state
    static bool IsNotShowAds();
    static bool IsTimeToShowAds();
    static bool IsTimeToShowAdOpen();
    static bool IsConnected();
    // "Carrier", "Wifi" or "None".
    static std::string InternetStatus();
    static bool RewardIsReady();
    static bool InterIsReady();

    static AdsSettings& Settings();
    static ::UserData* UserData();
    static ::GameConfig* GameConfig();
    static AdMediation DefaultMediation();
    static BannerPos BannerPosition();
    static const std::string& TestDeviceId();
    static bool LoadBackupOnInitDone();
    static bool IsDebug();
    static void SetIsDebug(bool on);
    static bool TestForceBackup();

    // The ad clock, in seconds of real time on a steady clock (a change of the device's date moves
    // nothing). It starts 600 s before first use.
    static double LastTimeShowAd();
    static void SetLastTimeShowAd(double seconds);
    static double ClockNow();
    static AdEvent LastAdEvent();
    static AdType LastAdType();
    static AdMediation LastMediation();
    static int totalInterSuccess();
    static int totalRewardSuccess();
    static int totalSuccess();

    // ------------------------------------------------------------ debug
    static void TriggerEvent(const std::string& eventName, bool on);
    // Calls the manager's method of that name 0.1 s later (game time).
    static void InvokeAction(const std::string& methodName);
    void TestInterstitial();
    void TestVideoReward();

    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
    static void LogException(const std::exception& e);

    // ------------------------------------------------------------ the status hub and its analytics
    static void SetStatus(AdType type, AdEvent status, const std::string& placement, const std::string& item,
                          AdMediation network);
    static Event<AdType, AdEvent, std::string, std::string>& OnStateChanged();
    // The base parameters of every ad event, in their fixed order.
    static EventParams ParamsBase(AdType type, const std::string& placement, const std::string& item,
                                  AdMediation network, const std::string& unitId);
    static void LogEvent(AdType type, const std::string& eventName, const std::optional<EventParams>& parameters = std::nullopt);
    static void LogEvent(AdType type, AdEvent status, const EventParams& parameters);
    static void LogErrorEvent(AdType type, AdEvent status, const EventParams& parameters);
    static void LogAppsFlyer(AdType type, AdEvent status, const std::string& placement, const std::string& item);
    static void LogImpressionData(AdMediation network, const sdk::MedImpression& data, const std::string& unitId = {});
    static void LogImpressionData(AdMediation network, const sdk::MaAdValue& data, const std::string& unitId = {});
    // "IRON" -> "i_r_o_n", "Wifi" -> "wifi".
    static std::string RegexString(const std::string& value);
    // Tells the player how an ad went, through the toast, on the main-thread queue.
    static void ShowNotice(AdEvent status);

    // The last revenue impression.
    struct Impression {
        double revenue = 0;
        std::string ad_network, ad_unit_name, ad_format, country;
        double lifetime_revenue = 0;
        std::string currency = "USD";
    };
    static const Impression& LastImpression();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    void UserData_OnVIPChanged(bool vip);
    void OnRemovedAdsChanged(bool removed);
    static void SendImpression(AdMediation network);
    Routine InvokeLater(std::string methodName);

    bool subscribed_ = false;
};
