#pragma once
// The ad settings asset: which networks are used, where the banner goes, how often a failed load is
// retried, and the networks' app keys and ad unit ids. Keys and ids live only in the asset (empty in the
// repository) and are never written to the log.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/data/AdTypes.h"

// One network's unit ids for one platform.
struct AdUnitIdBase {
    std::string bannerUnitId;
    std::string interUnitId;
    std::string rewaredUnitId;
    std::string openAndroidUnitIdTier1;
    std::string openAndroidUnitIdTier2;
    std::string openAndroidUnitIdTier3;
    std::string openIOSUnitId;
    std::string rectangleDefaultUnitId;

    bool operator==(const AdUnitIdBase&) const = default;
};

struct AdUnitId : AdUnitIdBase {
    std::string appId;
    std::string interOpenUnitId;
    std::string rectangleOpenUnitId;
    std::string rewardInterUnitId;
    std::string rectangleInterUnitId;
    std::vector<std::string> interUnitIds;
    std::vector<std::string> rewardUnitIds;

    bool operator==(const AdUnitId&) const = default;
};

// The mobile ads service's test unit ids, used while `useAdmobTestAdUnitId` is on. They belong to the
// simulated service, so they are safe to keep in code.
namespace ad_test_ids {
inline constexpr const char* kRewardedAndroid = "sim-test/rewarded/android";
inline constexpr const char* kRewardedIos = "sim-test/rewarded/ios";
inline constexpr const char* kRewardedInterAndroid = "sim-test/rewarded-interstitial/android";
inline constexpr const char* kRewardedInterIos = "sim-test/rewarded-interstitial/ios";
inline constexpr const char* kNative = "sim-test/native";
}  // namespace ad_test_ids

// True when the combination holds the network (the settings combine IRON or MAX with ADMOB).
inline bool HasMediation(AdMediation flags, AdMediation network) {
    return (static_cast<int>(flags) & static_cast<int>(network)) != 0;
}

class AdsSettings {
public:
    static constexpr const char* resDir = "Assets/Resources";
    static constexpr const char* fileName = "AdsSettingsAsset";
    static constexpr const char* fileExtension = ".asset";
    // Where the asset lives under the asset root.
    static constexpr const char* kAssetFile = "config/AdsSettings.json";

    AdMediation _flagsNetWork = AdMediation::NONE;
    std::vector<AdMediation> adsNetWork{AdMediation::IRON, AdMediation::ADMOB};
    AdMediation useBanner = AdMediation::IRON;
    BannerPos bannerPosition = BannerPos::BottomCenter;
    int customSafeBannerArea = 50;
    int autoReLoadMax = 3;
    float ratioInterPerReward = 5.0f;
    bool showIRON = false;
    std::string ironAndroidAppKey;
    std::string ironIOSAppKey;
    bool showMAX = false;
    std::string maxSdkKey;
    AdUnitIdBase MAX_Android;
    AdUnitIdBase MAX_iOS;
    bool fixBannerSmallSize = false;
    bool useAdmobTestAdUnitId = true;
    AdUnitId ADMOB_Android;
    AdUnitId ADMOB_iOS;

    AdMediation flagsNetWork() const { return _flagsNetWork; }
    // Chooses the networks in use: 0, 1, 2, 4, 5 (IRON + ADMOB) and 6 (MAX + ADMOB); anything else is
    // refused and leaves NONE with no network.
    void setFlagsNetWork(AdMediation value);

    // The platform's own choices: iOS (and macOS for the unit ids) against everything else.
    const std::string& IronAppKey() const;
    const AdUnitIdBase& MaxUnitIds() const;
    const AdUnitId& AdmobUnitIds() const;

    // The shared settings: loaded from the asset on first use and kept; nothing when the asset is missing.
    static std::shared_ptr<AdsSettings> Instance();
    // Puts settings in place of the asset's (tests, tools); nothing makes the next use load the asset.
    static void SetInstance(std::shared_ptr<AdsSettings> settings);

    // Reads the asset's text. A damaged text gives the defaults; a field of the wrong kind keeps its
    // default. Each fault is logged by field name, never with its value.
    static AdsSettings FromJson(const std::string& text, const std::string& what = kAssetFile);
    // Nothing when the asset cannot be read.
    static std::shared_ptr<AdsSettings> LoadAsset();
};

// True on the platforms that use the iOS keys and ids.
bool AdsOnApplePlatform();
// A unit id or key as it may appear in a log line: whether it is set, never its text.
std::string AdsMaskedId(const std::string& id);
// A key or id as the settings hold it, without surrounding blanks.
std::string AdsTrimmed(const std::string& text);
