/*
 * Checks small data records and the values they derive or keep in preferences. The config, level
 * and upgrade tests set raw fields on a fresh record and compare what the getters compute,
 * including negative, capped and zero inputs. The trial date and admin tests run on the data
 * folder fixture because they write preferences, and they confirm a value by reading it through a
 * second object or after a reload. Some getters also write: a config getter repairs its field, so
 * reading can change the record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "framework/AdminMode.h"
#include "framework/GameConfigBase.h"
#include "framework/ItemData.h"
#include "framework/LevelData.h"
#include "framework/PlayerDataBase.h"
#include "framework/UpgradeItem.h"
#include "tests/framework/DataFolder.h"

// Each case pairs a raw field, reached through a member pointer, with its getter, so both the
// returned value and what stays in the field can be checked. After -1 the field itself holds the
// fallback. Zero counts as valid and is kept, even for the fields whose fallback is 5 or 2.
TEST(GameConfigBaseRecord, RepairingGettersReplaceANegativeValueAndKeepIt) {
    struct Case {
        const char* name;
        int GameConfigBase::*field;
        std::function<int(GameConfigBase&)> get;
        int fallback;
    };
    const std::vector<Case> cases = {
        {"adShowFromLevel", &GameConfigBase::_adShowFromLevel, [](GameConfigBase& c) { return c.adShowFromLevel(); }, 0},
        {"reviceCountDown", &GameConfigBase::_reviceCountDown, [](GameConfigBase& c) { return c.reviceCountDown(); }, 5},
        {"reviceCountMax", &GameConfigBase::_reviceCountMax, [](GameConfigBase& c) { return c.reviceCountMax(); }, 0},
        {"reviceNoThankCountDown", &GameConfigBase::_reviceNoThankCountDown,
         [](GameConfigBase& c) { return c.reviceNoThankCountDown(); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameConfigBase cfg;
        cfg.*c.field = -1;
        EXPECT_EQ(c.get(cfg), c.fallback);
        EXPECT_EQ(cfg.*c.field, c.fallback);
        cfg.*c.field = 0;
        EXPECT_EQ(c.get(cfg), 0);
        EXPECT_EQ(cfg.*c.field, 0);
        cfg.*c.field = 7;
        EXPECT_EQ(c.get(cfg), 7);
    }
    GameConfigBase cfg;
    cfg.SetTimePlayToShowAdReduce(-9);  // the others pass values through, negative or not
    EXPECT_EQ(cfg.timePlayToShowAdReduce(), -9);
}

TEST(GameConfigBaseRecord, TheAssetIsKeyedByTheExactFieldNamesAndMissingKeysKeepDefaults) {
    GameConfigBase cfg;
    Json j = cfg;
    // Pins the number of stored keys, so adding or removing a serialized field must be matched by
    // a change here.
    EXPECT_EQ(j.size(), 27u);
    for (const char* key : {"buildVersion", "FTUE_Play", "_FTUE_Character", "_timePlayToShowAd", "_adShowFromLevel",
                            "adShowInterFTUE", "forceInterEverywhere", "_reviceType"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["buildVersion"], 999999999);
    EXPECT_EQ(j["_timeToWaitOpenAd"], 3.5);
    auto read = JsonUtility::FromJson<GameConfigBase>(R"({"_timePlayToShowAd": 20, "_reviceType": 2})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->timePlayToShowAd(), 20);
    EXPECT_EQ(read->reviceType(), CurrencyType::Soft);
    // The key is absent from the text, so the default of 3 stays. That differs from the fallback
    // of 0 which the getter uses for a negative value.
    EXPECT_EQ(read->reviceCountMax(), 3);
}

// The expected values follow floor(base + step * min(level, levelMax) * scale). Level 3 with step
// 100 and scale 1.5 gives 1000 + 450 = 1450; level 25 counts as 10 and gives 1000 + 1000 = 2000.
TEST(LevelDataRecord, ProgressNeededPerLevel) {
    struct Case {
        int level, levelMax, base, step;
        float scale;
        int expected;
    };
    for (Case c : {Case{1, 10, 1000, 0, 1, 1000}, Case{9, 10, 1000, 0, 1, 1000}, Case{3, 10, 1000, 100, 2, 1600},
                   Case{3, 10, 1000, 100, 1.5f, 1450}, Case{25, 10, 1000, 100, 1, 2000},  // capped at levelMax
                   Case{3, 10, 0, 1, 0.5f, 1}}) {                                        // floor(1.5)
        SCOPED_TRACE(testing::Message() << "level " << c.level << " step " << c.step << " scale " << c.scale);
        LevelData d;
        d._level = c.level;
        d.levelMax = c.levelMax;
        d.processBase = c.base;
        d.processStep = c.step;
        d.processScale = c.scale;
        EXPECT_EQ(d.processComplete(), c.expected);
    }
}

TEST(LevelDataRecord, LevelUpAdvancesOneLevelAndKeepsTheRest) {
    LevelData d;
    // 1000 is needed, so 2500 reads as 2.5: the percentage is a ratio and is not capped at 1.
    d.SetProcess(2500);
    EXPECT_FLOAT_EQ(d.currentProcessPercent(), 2.5f);
    EXPECT_TRUE(d.isLevelUp());
    d.LevelUp();
    EXPECT_EQ(d.level(), 2);
    // One call takes one level and its cost, 2500 - 1000 = 1500, and the remainder carries over to
    // the next level.
    EXPECT_FLOAT_EQ(d.process(), 1500);
    d.SetProcess(999);
    d.LevelUp();
    EXPECT_EQ(d.level(), 2) << "not enough progress";

    LevelData top;
    top._level = 10;
    top.SetProcess(1000);
    top.LevelUp();
    EXPECT_EQ(top._level, 11) << "the stored level may pass the cap";
    EXPECT_EQ(top.level(), 10);
    EXPECT_FALSE(top.isLevelMax());
}

TEST(LevelDataRecord, ALevelThatNeedsNoProgressCountsAsCompleteInsteadOfDividingByZero) {
    LevelData d;
    // No progress over no requirement would be 0 / 0, which is NaN in floating point; the getter
    // answers 1 instead.
    d.processBase = 0;
    d.SetProcess(0);
    EXPECT_FLOAT_EQ(d.currentProcessPercent(), 1.0f);
    // For a negative requirement the test rules out NaN but fixes no exact value.
    d.processBase = -50;
    EXPECT_FALSE(std::isnan(d.currentProcessPercent()));
}

TEST(UpgradeItemRecord, PriceAndValueFormulas) {
    UpgradeItem u;
    EXPECT_EQ(u.price(), 1000);
    EXPECT_EQ(u._price, 1000);
    EXPECT_FLOAT_EQ(u.currentValue(), 250);
    // The range from 250 to 270 is spread over ten levels, so one level is worth (270 - 250) / 10
    // = 2.
    EXPECT_FLOAT_EQ(u.nextValue(), 252);
    EXPECT_FLOAT_EQ(u.changedValue(), 2);
    EXPECT_FLOAT_EQ(u.maxValue(), 270);
    EXPECT_EQ(u.rewardPoint(), 0);
    EXPECT_FALSE(u.isMax());
    u.SetCurrentLevel(3);
    u.priceScale = 1.5f;
    // The rise of 450 over the base price is 3 * 100 * 1.5, and the 150 reward points at the same
    // level come to 50 a level.
    EXPECT_EQ(u.price(), 1450);
    EXPECT_EQ(u.rewardPoint(), 150);
    u.SetCurrentLevel(10);
    EXPECT_TRUE(u.isMax());
    u.maxLevel = 0;  // no levels to spread the value over: no division by zero
    EXPECT_FLOAT_EQ(u.valueStep(), 0);
    EXPECT_FLOAT_EQ(u.currentValue(), 250);
}

TEST(PlayerDataBaseRecord, StartsEmpty) {
    PlayerDataBase p;
    EXPECT_EQ(p.id, "");
    EXPECT_EQ(p.name, "");
    EXPECT_EQ(p.countryCode, "");
}

using StoredRecordsTest = DataFolderTest;

// The item's id doubles as the preference key, and the date is kept there as the decimal text of
// its ticks. An id with nothing stored gives the minimum date and no trial.
TEST_F(StoredRecordsTest, TrialDateIsReadFromTheItemsPreferenceAndWrittenBack) {
    ItemData none;
    none.id = "skin_a";
    EXPECT_EQ(none.timeTrial(), DateTime::MinValue());
    EXPECT_FALSE(none.isTrial());

    ItemData item;
    item.id = "skin_b";
    DateTime later = DateTime::Now().AddHours(2);
    item.SetTimeTrial(later);
    EXPECT_EQ(Prefs::GetString("skin_b"), std::to_string(later.ticks));
    // A second object with the same id has no value of its own, so the date it returns must come
    // from the preference.
    ItemData again;
    again.id = "skin_b";
    EXPECT_EQ(again.timeTrial(), later);
    EXPECT_TRUE(again.isTrial());
}

// Outer spaces, a plus sign and grouping commas are accepted. The text of twenty nines does not
// fit 64 bits. The -5 and the 3155378976000000000 do fit, yet they are refused as dates, so the
// trial date has a narrower range than the number parser.
TEST_F(StoredRecordsTest, StoredTrialTextsAreParsedOrCountAsNoTrial) {
    struct Case {
        const char* text;
        int64_t ticks;
        bool logged;
    };
    for (Case c : {Case{" 1234 ", 1234, false}, Case{"+42", 42, false}, Case{"1,000", 1000, false},
                   Case{"garbage", 0, true}, Case{"12x", 0, true}, Case{"-5", 0, true},
                   Case{"99999999999999999999", 0, true}, Case{"3155378976000000000", 0, true}, Case{"", 0, true}}) {
        SCOPED_TRACE(c.text);
        // Cleared for each case, or a warning from an earlier text would make a later good one
        // look logged.
        log.Clear();
        Prefs::SetString("item", c.text);
        ItemData item;
        item.id = "item";
        EXPECT_EQ(item.timeTrial().ticks, c.ticks);
        // Compared with the flag instead of just expected, so accepted texts must also stay
        // silent.
        EXPECT_EQ(log.Contains(LogLevel::Warning, "[ItemData] timeTrial of 'item'"), c.logged);
    }
}

TEST(StoredInt64, EdgesOfTheRange) {
    EXPECT_EQ(ParseStoredInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(ParseStoredInt64("-9223372036854775808"), INT64_MIN);
    // One past the largest value gives no result instead of wrapping round to a negative number.
    EXPECT_EQ(ParseStoredInt64("9223372036854775808"), std::nullopt);
    EXPECT_EQ(ParseStoredInt64("-"), std::nullopt);
    // A comma must follow a digit: "1,000" is read as 1000 above, while a leading comma is
    // refused.
    EXPECT_EQ(ParseStoredInt64(",1"), std::nullopt);
}

namespace {
// Forwards to SetIsOn from a derived class, which gives the tests a public way to flip the switch.
class AdminSwitch : public AdminMode {
public:
    static void Set(bool v) { SetIsOn(v); }
};
}  // namespace

// The stored number is compared with 1, not tested for being non-zero, so 2 and -1 read as off.
TEST_F(StoredRecordsTest, AdminModeIsOnOnlyForExactlyOne) {
    for (auto [value, on] : {std::pair{0, false}, std::pair{1, true}, std::pair{2, false}, std::pair{-1, false}}) {
        Prefs::SetInt("admin_mode", value);
        EXPECT_EQ(AdminMode::IsOn(), on) << value;
    }
    Prefs::SetString("admin_mode", "1");
    EXPECT_FALSE(AdminMode::IsOn()) << "a text is not the number";
}

TEST_F(StoredRecordsTest, AdminModeWritesAndAnnouncesOnlyChanges) {
    std::vector<bool> heard;
    AdminMode::OnAdminModeChanged += [&](bool v) { heard.push_back(v); };
    AdminSwitch::Set(true);
    // Repeats the value already set, so it must add nothing to the list of heard changes.
    AdminSwitch::Set(true);
    EXPECT_EQ(Prefs::GetInt("admin_mode"), 1);
    AdminSwitch::Set(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    // The default of 7 tells a stored 0 apart from a missing key; the same trick is used after the
    // reload.
    EXPECT_EQ(Prefs::GetInt("admin_mode", 7), 0);
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("admin_mode", 7), 0) << "saved to the file";
    auto* a = GameObject::Create("Admin")->AddComponent<AdminMode>();
    EXPECT_EQ(AdminMode::instance.get(), a);
}
