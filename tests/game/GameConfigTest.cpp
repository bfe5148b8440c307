// The configuration: every repairing getter and refusing setter, and the JSON dump.
#include <limits>
#include <optional>

#include "engine/storage/Resources.h"
#include "game/data/GameAssets.h"
#include "game/data/GameConfig.h"
#include "tests/game/GameTest.h"

namespace {

// One table row: a field together with the getter and setter that guard it, held as member
// pointers so that a single routine can drive pairs with different names. In a useful row broken
// differs from fallback, or a getter that repairs nothing would pass, and refused differs from
// kept, or a setter that stores everything would pass.
template <class T>
struct Accessor {
    const char* name;
    // A pointer to the raw data member lets the check plant and inspect values without going
    // through the accessors, so the field has to be reachable from outside GameConfig.
    T GameConfig::*field;
    T (GameConfig::*get)();
    void (GameConfig::*set)(T);
    T broken;                // a stored value the getter repairs...
    T fallback;              // ...into this
    T kept;                  // a stored value it leaves alone
    std::optional<T> refused;  // a value the setter refuses; none: the setter stores anything that changes
};

// Runs one row in three steps that build on each other: repair, keep, then refuse or store. For
// coinUpgradeMax the field is set to 0, the getter returns 100 and leaves 100 in the field; a
// planted 7 is read as 7; the setter is then given -1 and the 7 has to remain.
template <class T>
void CheckAccessor(const Accessor<T>& a) {
    SCOPED_TRACE(a.name);
    GameConfig c;
    // Written straight to the field because a setter that refuses the value would leave nothing to
    // repair.
    c.*a.field = a.broken;
    EXPECT_EQ((c.*a.get)(), a.fallback);
    // Reading has a side effect: the getter overwrites the bad value, so a later direct read of
    // the field sees the repaired number.
    EXPECT_EQ(c.*a.field, a.fallback) << "the repair is stored";
    c.*a.field = a.kept;
    EXPECT_EQ((c.*a.get)(), a.kept);
    // The field still holds kept from the step above, which is what makes a refusal visible as no
    // change.
    if (a.refused) {
        (c.*a.set)(*a.refused);
        EXPECT_EQ(c.*a.field, a.kept) << "refused";
    } else {
        (c.*a.set)(a.broken);
        // The raw field must be looked at before the getter runs, since the getter would replace
        // the broken value with the fallback.
        EXPECT_EQ(c.*a.field, a.broken) << "stored, and repaired at the next read";
        EXPECT_EQ((c.*a.get)(), a.fallback);
    }
}

using C = GameConfig;

TEST(GameConfig, EveryWholeNumberAccessorRepairsAndRefusesByItsRule) {
    // Values in a row run broken, fallback, kept, refused. The limits of getter and setter are
    // separate rules: healthPerLevel repairs -1 into 5, while its setter is tested with 0. Rows
    // ending in nullopt have setters without a refusal, so coinByAds accepts -10 and turns it into
    // 150 at the next read.
    const Accessor<int> cases[] = {
        {"levelToShowInterAdsGameEnd", &C::_levelToShowInterAdsGameEnd, &C::levelToShowInterAdsGameEnd,
         &C::SetLevelToShowInterAdsGameEnd, -3, 0, 4, -1},
        {"endlessWaveCheckpoint", &C::_endlessWaveCheckpoint, &C::endlessWaveCheckpoint, &C::SetEndlessWaveCheckpoint,
         0, 5, 9, 0},
        {"timeForBonusStage", &C::_timeForBonusStage, &C::timeForBonusStage, &C::SetTimeForBonusStage, 0, 20, 30, -1},
        {"damageBase", &C::_damageBase, &C::damageBase, &C::SetDamageBase, 0, 5, 8, 0},
        {"damagePerLevel", &C::_damagePerLevel, &C::damagePerLevel, &C::SetDamagePerLevel, 0, 5, 1, -4},
        {"healthBase", &C::_healthBase, &C::healthBase, &C::SetHealthBase, 0, 5, 100, 0},
        {"healthPerLevel", &C::_healthPerLevel, &C::healthPerLevel, &C::SetHealthPerLevel, -1, 5, 1, 0},
        {"coinUpgradeBase", &C::_coinUpgradeBase, &C::coinUpgradeBase, &C::SetCoinUpgradeBase, 0, 100, 7, 0},
        {"coinUpgradeMax", &C::_coinUpgradeMax, &C::coinUpgradeMax, &C::SetCoinUpgradeMax, 0, 100, 7, -1},
        {"allyPerLevel", &C::_allyPerLevel, &C::allyPerLevel, &C::SetAllyPerLevel, 0, 5, 7, 0},
        {"allyAtBuff", &C::_allyAtBuff, &C::allyAtBuff, &C::SetAllyAtBuff, 0, 2, 7, 0},
        {"coinByAds", &C::_coinByAds, &C::coinByAds, &C::SetCoinByAds, -10, 150, 40, std::nullopt},
        {"coinPerKillNormal", &C::_coinPerKillNormal, &C::coinPerKillNormal, &C::SetCoinPerKillNormal, 0, 10, 7,
         std::nullopt},
        {"coinScale", &C::_coincale, &C::coinScale, &C::SetCoinScale, 0, 5, 7, std::nullopt},
        {"coinScaleByAds", &C::_coinScaleByAds, &C::coinScaleByAds, &C::SetCoinScaleByAds, 0, 3, 7, std::nullopt},
        {"delayForGift", &C::_delayForGift, &C::delayForGift, &C::SetDelayForGift, -1, 30, 7, std::nullopt},
        {"stagePerGroup", &C::_stagePerGroup, &C::stagePerGroup, &C::SetStagePerGroup, 0, 7, 9, 0},
        {"stageForMoney", &C::_stageForMoney, &C::stageForMoney, &C::SetStageForMoney, 0, 3, 2, -1},
        {"stageForBoss", &C::_stageForBoss, &C::stageForBoss, &C::SetStageForBoss, 0, 6, 5, 0},
        {"maxLevelDifficult", &C::_maxLevelDifficult, &C::maxLevelDifficult, &C::SetMaxLevelDifficult, 0, 20, 9, 0},
    };
    for (const auto& a : cases) CheckAccessor(a);
}

TEST(GameConfig, EveryRealNumberAccessorRepairsAndRefusesByItsRule) {
    // Comparisons are exact, which works because each value is stored and returned without
    // arithmetic. A kept value of 0 in the two streak scale rows shows that zero is legal there
    // and that the repair starts below it.
    const Accessor<float> cases[] = {
        {"timeCappingToShowInterIngame", &C::_timeCappingToShowInterIngame, &C::timeCappingToShowInterIngame,
         &C::SetTimeCappingToShowInterIngame, 0, 40, 12, 0},
        {"timeToShowInterAdsInGame", &C::_timeToShowInterAdsInGame, &C::timeToShowInterAdsInGame,
         &C::SetTimeToShowInterAdsInGame, 0, 60, 40, -1},
        {"coinUpgradeScale", &C::_coinUpgradeScale, &C::coinUpgradeScale, &C::SetCoinUpgradeScale, 0, 0.25f, 1, 0},
        {"endlessTotalScale", &C::_endlessTotalScale, &C::endlessTotalScale, &C::SetEndlessTotalScale, 0, 1.5f, 3, 0},
        {"endlessHPScale", &C::_endlessHPScale, &C::endlessHPScale, &C::SetEndlessHPScale, -2, 1.5f, 3, 0},
        {"endlessDmgScale", &C::_endlessDmgScale, &C::endlessDmgScale, &C::SetEndlessDmgScale, 0, 1.5f, 3, -1},
        {"damageAtBuff", &C::_damageAtBuff, &C::damageAtBuff, &C::SetDamageAtBuff, 0, 2, 3, 0},
        {"atkSpeedAtBuff", &C::_atkSpeedAtBuff, &C::atkSpeedAtBuff, &C::SetAtkSpeedAtBuff, 0, 2, 3, 0},
        {"coinRatePerKill", &C::_coinRatePerKill, &C::coinRatePerKill, &C::SetCoinRatePerKill, -1, 0.2f, 0.5f,
         std::nullopt},
        {"winStreakStep", &C::_winStreakStep, &C::winStreakStep, &C::SetWinStreakStep, 0, 5, 3, 0},
        {"winStreakScale", &C::_winStreakScale, &C::winStreakScale, &C::SetWinStreakScale, -1, 0.5f, 0, -0.1f},
        // Stored 3 reads 5, though the setter takes it.
        {"loseStreakStep", &C::_loseStreakStep, &C::loseStreakStep, &C::SetLoseStreakStep, 3, 5, 7, -1},
        {"loseStreakScale", &C::_loseStreakScale, &C::loseStreakScale, &C::SetLoseStreakScale, -1, 0.5f, 0, -1},
    };
    for (const auto& a : cases) CheckAccessor(a);

    // The shared routine cannot express a value that the setter takes and the getter then rejects,
    // so this case is spelled out: 3 goes in, 3 is in the field, 5 comes out.
    GameConfig c;
    c.SetLoseStreakStep(3);
    EXPECT_EQ(c._loseStreakStep, 3);
    EXPECT_EQ(c.loseStreakStep(), 5);
}

// A fresh configuration and a repaired one hold different numbers: health starts at 100 but is
// repaired to 5, bonus time starts at 30 but is repaired to 20. Changing one of the two must not
// be taken as changing the other.
TEST(GameConfig, DefaultsAreNotFallBacks) {
    GameConfig c;
    EXPECT_EQ(c.healthBase(), 100);
    EXPECT_EQ(c.timeForBonusStage(), 30);
    EXPECT_EQ(c.timeToShowInterAdsInGame(), 40);
    EXPECT_EQ(c.damagePerLevel(), 1);
    c._healthBase = 0;
    EXPECT_EQ(c.healthBase(), 5);
    // The lowest int is the far end of the invalid range and must be repaired just as 0 is.
    c._damageBase = std::numeric_limits<int>::min();
    EXPECT_EQ(c.damageBase(), 5);
}

class GameConfigDump : public GameTest {};

// Key order is part of the check, so the asset is parsed as ordered_json; the plain nlohmann type
// sorts its keys and would hide a difference in order.
TEST_F(GameConfigDump, ListsEveryFieldInTheAssetsOrderAndReadsBack) {
    // The shipped asset lists every field, the framework's first, in declaration order.
    auto shipped = nlohmann::ordered_json::parse(*Resources::LoadText(GameAssets::kConfigFile));
    GameConfig c;
    std::vector<std::string> keys, expected;
    const auto dump = ToJson(c);
    for (auto& [k, v] : dump.items()) keys.push_back(k);
    for (auto& [k, v] : shipped.items()) expected.push_back(k);
    EXPECT_EQ(keys, expected);
    // The fixed total of 76 catches a field dropped from both the asset and the dump, which the
    // comparison above would accept.
    EXPECT_EQ(keys.size(), 27u + 49u);

    // A configuration with every field moved away from its default survives dump and read.
    c.buildVersion = 7;
    // The changed fields mix kinds of value (text, enum, flag, whole and real numbers), as each
    // kind is written and parsed differently.
    c._FTUE_Character = "Ranger";
    c._reviceType = CurrencyType::Hard;
    c.forceInterEverywhere = true;
    c._healthBase = 250;
    c._speedPerLevel = 0.0125f;
    c.rewardCount = 4;
    c._hpPerSecondEnemy = 3;
    const std::string dumped = ToJsonText(c);
    int errors = 0;
    auto back = assets::ReadConfigAsset("dump.json", dumped, &errors);
    EXPECT_EQ(errors, 0);
    // Dumping the configuration again and comparing the text covers each dumped field at once,
    // without a list of expectations here.
    EXPECT_EQ(ToJsonText(back->gameConfig), dumped);
    EXPECT_NE(dumped.find("\"_speedPerLevel\": 0.0125"), std::string::npos);
    // The enum is written by name rather than by number, so renaming an enumerator changes the
    // format.
    EXPECT_NE(dumped.find("\"_reviceType\": \"Hard\""), std::string::npos);
    // Covers the whole test, so neither loading the asset nor reading the dump may log a
    // complaint.
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

}  // namespace
