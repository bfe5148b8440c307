/*
 * Checks the ad settings from asset to use: the shared instance read from the assets path, the
 * network flags with the list they produce, the JSON reader, and the choice of keys and ids by
 * platform. Reading is tolerant, so damaged text or a field of the wrong kind leads to defaults
 * and a log entry, not to a failure. Keys and ids must stay out of the log, even when it reports
 * the field that held them. The instance and the assets path are shared state, so tests that
 * change them depend on the order of their steps.
 */
#include <gtest/gtest.h>

#include "ads/AdsSettings.h"
#include "engine/device/SystemInfo.h"
#include "engine/storage/Files.h"
#include "tests/support/EngineTest.h"

namespace {

class AdsSettingsTest : public EngineTest {};

TEST_F(AdsSettingsTest, ShippedAssetHoldsTheDefaultsAndIsShared) {
    std::shared_ptr<AdsSettings> s = AdsSettings::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s, AdsSettings::Instance());
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);

    // Runs the same checks on the loaded asset and on a plain object. A default changed in the
    // code but not in the asset, or the other way round, fails for one of the two.
    const AdsSettings fresh;
    for (const AdsSettings* x : {static_cast<const AdsSettings*>(s.get()), &fresh}) {
        // The flags say NONE while the list below names two networks. The two are stored
        // separately, and the list follows the flags just when they are written through
        // setFlagsNetWork.
        EXPECT_EQ(x->flagsNetWork(), AdMediation::NONE);
        EXPECT_EQ(x->adsNetWork, (std::vector<AdMediation>{AdMediation::IRON, AdMediation::ADMOB}));
        EXPECT_EQ(x->useBanner, AdMediation::IRON);
        EXPECT_EQ(x->bannerPosition, BannerPos::BottomCenter);
        EXPECT_EQ(x->customSafeBannerArea, 50);
        EXPECT_EQ(x->autoReLoadMax, 3);
        EXPECT_FLOAT_EQ(x->ratioInterPerReward, 5.0f);
        EXPECT_FALSE(x->showIRON);
        EXPECT_FALSE(x->showMAX);
        EXPECT_FALSE(x->fixBannerSmallSize);
        EXPECT_TRUE(x->useAdmobTestAdUnitId);
        EXPECT_TRUE(x->ironAndroidAppKey.empty() && x->ironIOSAppKey.empty() && x->maxSdkKey.empty());
        EXPECT_EQ(x->MAX_Android, AdUnitIdBase{});
        EXPECT_EQ(x->MAX_iOS, AdUnitIdBase{});
        EXPECT_EQ(x->ADMOB_Android, AdUnitId{});
        EXPECT_EQ(x->ADMOB_iOS, AdUnitId{});
    }
}

TEST_F(AdsSettingsTest, MissingAssetGivesNothingAndAPlacedInstanceWins) {
    const std::string shipped = Paths::AssetsPath();
    Paths::SetAssetsPath(::testing::TempDir() + "/no-ads-assets");
    EXPECT_EQ(AdsSettings::Instance(), nullptr);
    // A second try must fail the same way, without handing out an empty object left from the
    // first.
    EXPECT_EQ(AdsSettings::Instance(), nullptr);

    auto placed = std::make_shared<AdsSettings>();
    placed->autoReLoadMax = 7;
    AdsSettings::SetInstance(placed);
    EXPECT_EQ(AdsSettings::Instance(), placed);
    // Drops the placed instance. The asset still cannot be read at this point, so the answer is
    // null again.
    Engine::Reset();
    EXPECT_EQ(AdsSettings::Instance(), nullptr);

    // Once the asset can be read, the next use loads it.
    Paths::SetAssetsPath(shipped);
    ASSERT_NE(AdsSettings::Instance(), nullptr);
    // 3 comes from the asset; the 7 of the placed instance must not survive.
    EXPECT_EQ(AdsSettings::Instance()->autoReLoadMax, 3);
}

// One write to the flags. For an unsupported value, stored differs from value because the setter
// falls back to 0.
struct FlagsCase {
    int value;
    std::vector<AdMediation> list;
    bool showIRON;
    const char* logLine;
    LogLevel level;
    int stored;
};

TEST_F(AdsSettingsTest, WritingTheNetworkFlagsSetsTheListOnce) {
    using M = AdMediation;
    // The values are sums of bits: 1 is IRON, 2 is MAX and 4 is ADMOB, so 5 is IRON with ADMOB and
    // 6 is MAX with ADMOB. IRON and MAX exclude each other, which makes 3 (1 + 2) and 7 (1 + 2 +
    // 4) unsupported: they log an error, empty the list and store 0.
    const FlagsCase cases[] = {
        {1, {M::IRON}, true, "Use Mediation: IRON", LogLevel::Info, 1},
        {2, {M::MAX}, false, "Use Mediation: MAX", LogLevel::Info, 2},
        {4, {M::ADMOB}, false, "Use Mediation: ADMOB", LogLevel::Info, 4},
        {5, {M::IRON, M::ADMOB}, true, "Use Mediation: IRON + ADMOB", LogLevel::Info, 5},
        {6, {M::MAX, M::ADMOB}, false, "Use Mediation: MAX + ADMOB", LogLevel::Info, 6},
        {3, {}, false, "NOT SUPPORT", LogLevel::Error, 0},
        {7, {}, false, "NOT SUPPORT", LogLevel::Error, 0},
    };
    for (const FlagsCase& c : cases) {
        SCOPED_TRACE(c.value);
        AdsSettings s;
        log.Clear();
        s.setFlagsNetWork(static_cast<M>(c.value));
        EXPECT_EQ(static_cast<int>(s.flagsNetWork()), c.stored);
        EXPECT_EQ(s.adsNetWork, c.list);
        EXPECT_EQ(s.showIRON, c.showIRON);
        EXPECT_EQ(log.Count(c.logLine), 1);
        EXPECT_TRUE(log.Contains(c.level, c.logLine));

        // The same value again changes nothing, even after the list was edited by hand.
        s.adsNetWork = {M::NONE};
        log.Clear();
        // Passes the stored value, not the one first written. After the row with 3 the flags hold
        // 0, so 0 is the value that counts as unchanged there, while 3 would be handled as a new
        // write.
        s.setFlagsNetWork(static_cast<M>(c.stored));
        EXPECT_EQ(s.adsNetWork, std::vector<M>{M::NONE});
        EXPECT_TRUE(log.Entries().empty());
    }

    AdsSettings s;
    s.setFlagsNetWork(M::IRON);
    // Unlike an unsupported value, which empties the list, NONE is a real change of the flags that
    // does not touch it.
    s.setFlagsNetWork(M::NONE);
    EXPECT_EQ(s.adsNetWork, std::vector<M>{M::IRON});  // NONE leaves the list as it was
}

TEST_F(AdsSettingsTest, ReadsEveryFieldAndNeverLogsKeysOrIds) {
    const std::string text = R"({
        "_flagsNetWork": 5, "adsNetWork": ["MAX"], "useBanner": "NONE", "bannerPosition": 2,
        "customSafeBannerArea": 12, "autoReLoadMax": 1, "ratioInterPerReward": 2.5, "showIRON": true,
        "ironAndroidAppKey": "secret-android-key", "ironIOSAppKey": "secret-ios-key", "showMAX": true,
        "maxSdkKey": "secret-max-key", "fixBannerSmallSize": true, "useAdmobTestAdUnitId": false,
        "MAX_Android": {"bannerUnitId": "max-a-banner", "interUnitId": "max-a-inter"},
        "MAX_iOS": {"openIOSUnitId": "max-i-open"},
        "ADMOB_Android": {"openAndroidUnitIdTier1": "t1", "openAndroidUnitIdTier2": "t2",
                          "openAndroidUnitIdTier3": "t3", "appId": "app", "rewardUnitIds": ["r1", "r2"]},
        "ADMOB_iOS": {"rewaredUnitId": "ios-reward", "rewardInterUnitId": "ios-ri", "interUnitIds": ["i1"]}
    })";
    AdsSettings s = AdsSettings::FromJson(text, "test");
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(static_cast<int>(s.flagsNetWork()), 5);
    // The flags were read as 5, yet the list is MAX as written in the text. Reading therefore must
    // not go through the setter, which would replace the list with IRON and ADMOB and also log a
    // line.
    EXPECT_EQ(s.adsNetWork, std::vector<AdMediation>{AdMediation::MAX});
    EXPECT_EQ(s.useBanner, AdMediation::NONE);
    // Written as the number 2 in the text, while useBanner is given by name, so the reader has to
    // accept both forms.
    EXPECT_EQ(s.bannerPosition, BannerPos::TopCenter);
    EXPECT_EQ(s.customSafeBannerArea, 12);
    EXPECT_EQ(s.autoReLoadMax, 1);
    EXPECT_FLOAT_EQ(s.ratioInterPerReward, 2.5f);
    EXPECT_TRUE(s.showIRON && s.showMAX && s.fixBannerSmallSize);
    EXPECT_FALSE(s.useAdmobTestAdUnitId);
    EXPECT_EQ(s.maxSdkKey, "secret-max-key");
    EXPECT_EQ(s.MAX_Android.interUnitId, "max-a-inter");
    EXPECT_EQ(s.MAX_iOS.openIOSUnitId, "max-i-open");
    EXPECT_EQ(s.ADMOB_Android.openAndroidUnitIdTier3, "t3");
    EXPECT_EQ(s.ADMOB_Android.appId, "app");
    EXPECT_EQ(s.ADMOB_Android.rewardUnitIds, (std::vector<std::string>{"r1", "r2"}));
    EXPECT_EQ(s.ADMOB_iOS.rewardInterUnitId, "ios-ri");
    EXPECT_EQ(s.ADMOB_iOS.interUnitIds, std::vector<std::string>{"i1"});

    // The platform picks the key and the id sets; macOS takes the iOS ids but the other key.
    const struct {
        RuntimePlatform platform;
        const char* key;
        const char* maxBanner;
        const char* admobReward;
    } platforms[] = {
        {RuntimePlatform::Android, "secret-android-key", "max-a-banner", ""},
        {RuntimePlatform::LinuxPlayer, "secret-android-key", "max-a-banner", ""},
        {RuntimePlatform::IPhonePlayer, "secret-ios-key", "", "ios-reward"},
        {RuntimePlatform::OSXPlayer, "secret-android-key", "", "ios-reward"},
    };
    // The same object is asked under each platform, so the choice has to be made at each call and
    // not once while loading.
    for (const auto& p : platforms) {
        SystemInfo::SetPlatform(p.platform);
        EXPECT_EQ(s.IronAppKey(), p.key) << ToString(p.platform);
        EXPECT_EQ(s.MaxUnitIds().bannerUnitId, p.maxBanner) << ToString(p.platform);
        EXPECT_EQ(s.AdmobUnitIds().rewaredUnitId, p.admobReward) << ToString(p.platform);
    }

    // Wrong kinds: each named field keeps its default; the log names the field, never the value.
    log.Clear();
    // One object with many faults at once shows that a bad field does not stop the reading of the
    // others. The value 3 for the flags is of the right kind but is refused as an unsupported
    // pair.
    AdsSettings bad = AdsSettings::FromJson(R"({"ironAndroidAppKey": 98765, "autoReLoadMax": "many",
        "_flagsNetWork": 3, "useBanner": "ELSEWHERE", "ADMOB_Android": {"appId": ["secret-in-list"]},
        "MAX_iOS": "secret-text", "colour": "blue", "rewardUnitIds": 1})",
                                            "bad");
    EXPECT_EQ(bad.ironAndroidAppKey, "");
    EXPECT_EQ(bad.autoReLoadMax, 3);
    EXPECT_EQ(bad.flagsNetWork(), AdMediation::NONE);
    EXPECT_EQ(bad.useBanner, AdMediation::IRON);
    EXPECT_EQ(bad.ADMOB_Android, AdUnitId{});
    EXPECT_EQ(bad.MAX_iOS, AdUnitIdBase{});
    for (const char* field : {"'ironAndroidAppKey'", "'autoReLoadMax'", "'_flagsNetWork'", "'useBanner'", "'appId'", "'MAX_iOS'"})
        EXPECT_TRUE(log.Contains(LogLevel::Error, field)) << field;
    // An unknown field gets a warning, not an error, since no setting is lost by it.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "unknown field 'colour'"));
    // Looks for pieces of the rejected values in all entries, the parser's own messages included.
    for (const LogEntry& e : log.Entries())
        for (const char* secret : {"98765", "secret", "many", "ELSEWHERE", "blue"})
            EXPECT_EQ(e.message.find(secret), std::string::npos) << e.message;
}

// Covers text that does not parse, valid JSON that is not an object, and no text at all. Each
// error names the source passed to FromJson, so the reader knows which file to look at.
TEST_F(AdsSettingsTest, DamagedTextGivesTheDefaults) {
    for (const char* text : {"{not json", "[1, 2]", ""}) {
        SCOPED_TRACE(text);
        log.Clear();
        AdsSettings s = AdsSettings::FromJson(text, "config/AdsSettings.json");
        EXPECT_TRUE(log.Contains(LogLevel::Error, "[AdsSettings] config/AdsSettings.json"));
        EXPECT_EQ(s.autoReLoadMax, 3);
        EXPECT_EQ(s.adsNetWork, (std::vector<AdMediation>{AdMediation::IRON, AdMediation::ADMOB}));
    }
    log.Clear();
    // A negative count is raised to 0, meaning no retries. It does not go back to the default 3,
    // as a value of the wrong kind would.
    EXPECT_EQ(AdsSettings::FromJson(R"({"autoReLoadMax": -2})").autoReLoadMax, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'autoReLoadMax' is negative"));
}

}  // namespace
