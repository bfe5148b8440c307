/*
 * Guards the tuning numbers both when they are set and when they are read. Most setters drop a
 * value that breaks the field's rule, while the getters replace a broken stored value with a
 * fall-back and write it back, which is why they are not const. The second guard is needed because
 * the fields are public and can be filled without a setter, as the asset reader does through the
 * field visitor. The JSON dump goes through that visitor and not the getters, so it shows the
 * numbers as stored.
 */
#include "game/data/GameConfig.h"

#include "game/data/AssetFields.h"

namespace {
// NaN breaks every rule, so the tests are written to fail for it.
template <class T>
T RepairIfNotPositive(T& field, T fallback) {
    // Zero counts as broken: a stored 0 is overwritten with the fall-back, and the next read finds
    // a sound value and leaves it alone.
    if (!(field > 0)) field = fallback;
    return field;
}
template <class T>
T RepairIfNegative(T& field, T fallback) {
    // Here zero is a legal setting and stands; only negative values and NaN are replaced.
    if (!(field >= 0)) field = fallback;
    return field;
}
template <class T>
void StoreIfPositive(T& field, T v) {
    // A refused value leaves the old one in place without any report. NaN fails the comparison and
    // is refused as well.
    if (v > 0) field = v;
}
template <class T>
void StoreIfNotNegative(T& field, T v) {
    if (v >= 0) field = v;
}
template <class T>
void StoreIfChanged(T& field, T v) {
    // Lets zero and negative numbers in, leaving the repair to the getter: SetCoinByAds(-1) stores
    // -1, and the next coinByAds() turns it into 150.
    if (v != field) field = v;
}
}  // namespace

// Zero is both the default and the fall-back, so a stored -1 reads as 0.
int GameConfig::levelToShowInterAdsGameEnd() { return RepairIfNegative(_levelToShowInterAdsGameEnd, 0); }
void GameConfig::SetLevelToShowInterAdsGameEnd(int v) { StoreIfNotNegative(_levelToShowInterAdsGameEnd, v); }
float GameConfig::timeCappingToShowInterIngame() { return RepairIfNotPositive(_timeCappingToShowInterIngame, 40.0f); }
void GameConfig::SetTimeCappingToShowInterIngame(float v) { StoreIfPositive(_timeCappingToShowInterIngame, v); }
int GameConfig::endlessWaveCheckpoint() { return RepairIfNotPositive(_endlessWaveCheckpoint, 5); }
void GameConfig::SetEndlessWaveCheckpoint(int v) { StoreIfPositive(_endlessWaveCheckpoint, v); }
// The fall-back differs from the field's default: an untouched field reads 40, a stored 0 reads
// 60.
float GameConfig::timeToShowInterAdsInGame() { return RepairIfNotPositive(_timeToShowInterAdsInGame, 60.0f); }
void GameConfig::SetTimeToShowInterAdsInGame(float v) { StoreIfPositive(_timeToShowInterAdsInGame, v); }
// Falls back to 20, although an untouched field holds 30.
int GameConfig::timeForBonusStage() { return RepairIfNotPositive(_timeForBonusStage, 20); }
void GameConfig::SetTimeForBonusStage(int v) { StoreIfPositive(_timeForBonusStage, v); }

int GameConfig::damageBase() { return RepairIfNotPositive(_damageBase, 5); }
void GameConfig::SetDamageBase(int v) { StoreIfPositive(_damageBase, v); }
// An untouched field gives 1, but a broken one gives 5, so a stored 0 makes the growth per level
// stronger instead of switching it off.
int GameConfig::damagePerLevel() { return RepairIfNotPositive(_damagePerLevel, 5); }
void GameConfig::SetDamagePerLevel(int v) { StoreIfPositive(_damagePerLevel, v); }
// A broken value reads as 5, far below the default of 100. A bad health entry therefore shows up
// as a very weak base, not as the usual one.
int GameConfig::healthBase() { return RepairIfNotPositive(_healthBase, 5); }
void GameConfig::SetHealthBase(int v) { StoreIfPositive(_healthBase, v); }
int GameConfig::healthPerLevel() { return RepairIfNotPositive(_healthPerLevel, 5); }
void GameConfig::SetHealthPerLevel(int v) { StoreIfPositive(_healthPerLevel, v); }

int GameConfig::coinUpgradeBase() { return RepairIfNotPositive(_coinUpgradeBase, 100); }
void GameConfig::SetCoinUpgradeBase(int v) { StoreIfPositive(_coinUpgradeBase, v); }
// Growth cannot be turned off with 0, which reads as 0.25; use a tiny positive number for that.
float GameConfig::coinUpgradeScale() { return RepairIfNotPositive(_coinUpgradeScale, 0.25f); }
void GameConfig::SetCoinUpgradeScale(float v) { StoreIfPositive(_coinUpgradeScale, v); }
int GameConfig::coinUpgradeMax() { return RepairIfNotPositive(_coinUpgradeMax, 100); }
void GameConfig::SetCoinUpgradeMax(int v) { StoreIfPositive(_coinUpgradeMax, v); }
int GameConfig::allyPerLevel() { return RepairIfNotPositive(_allyPerLevel, 5); }
void GameConfig::SetAllyPerLevel(int v) { StoreIfPositive(_allyPerLevel, v); }
float GameConfig::endlessTotalScale() { return RepairIfNotPositive(_endlessTotalScale, 1.5f); }
void GameConfig::SetEndlessTotalScale(float v) { StoreIfPositive(_endlessTotalScale, v); }
float GameConfig::endlessHPScale() { return RepairIfNotPositive(_endlessHPScale, 1.5f); }
void GameConfig::SetEndlessHPScale(float v) { StoreIfPositive(_endlessHPScale, v); }
float GameConfig::endlessDmgScale() { return RepairIfNotPositive(_endlessDmgScale, 1.5f); }
void GameConfig::SetEndlessDmgScale(float v) { StoreIfPositive(_endlessDmgScale, v); }
float GameConfig::damageAtBuff() { return RepairIfNotPositive(_damageAtBuff, 2.0f); }
void GameConfig::SetDamageAtBuff(float v) { StoreIfPositive(_damageAtBuff, v); }
float GameConfig::atkSpeedAtBuff() { return RepairIfNotPositive(_atkSpeedAtBuff, 2.0f); }
void GameConfig::SetAtkSpeedAtBuff(float v) { StoreIfPositive(_atkSpeedAtBuff, v); }
int GameConfig::allyAtBuff() { return RepairIfNotPositive(_allyAtBuff, 2); }
void GameConfig::SetAllyAtBuff(int v) { StoreIfPositive(_allyAtBuff, v); }

// The setter in the header stores its argument untested, so this read is the only check on the
// value.
float GameConfig::coinRatePerKill() { return RepairIfNotPositive(_coinRatePerKill, 0.2f); }
int GameConfig::coinByAds() { return RepairIfNotPositive(_coinByAds, 150); }
void GameConfig::SetCoinByAds(int v) { StoreIfChanged(_coinByAds, v); }
int GameConfig::coinPerKillNormal() { return RepairIfNotPositive(_coinPerKillNormal, 10); }
void GameConfig::SetCoinPerKillNormal(int v) { StoreIfChanged(_coinPerKillNormal, v); }
// The field lacks the S of its accessor. Its spelling doubles as the JSON key, so renaming it
// would cut it off from existing configuration files.
int GameConfig::coinScale() { return RepairIfNotPositive(_coincale, 5); }
void GameConfig::SetCoinScale(int v) { StoreIfChanged(_coincale, v); }
int GameConfig::coinScaleByAds() { return RepairIfNotPositive(_coinScaleByAds, 3); }
void GameConfig::SetCoinScaleByAds(int v) { StoreIfChanged(_coinScaleByAds, v); }
int GameConfig::delayForGift() { return RepairIfNotPositive(_delayForGift, 30); }
void GameConfig::SetDelayForGift(int v) { StoreIfChanged(_delayForGift, v); }

// The three stage numbers are repaired one by one and never compared, so nothing here ensures that
// the money and boss stages lie within a group.
int GameConfig::stagePerGroup() { return RepairIfNotPositive(_stagePerGroup, 7); }
void GameConfig::SetStagePerGroup(int v) { StoreIfPositive(_stagePerGroup, v); }
int GameConfig::stageForMoney() { return RepairIfNotPositive(_stageForMoney, 3); }
void GameConfig::SetStageForMoney(int v) { StoreIfPositive(_stageForMoney, v); }
int GameConfig::stageForBoss() { return RepairIfNotPositive(_stageForBoss, 6); }
void GameConfig::SetStageForBoss(int v) { StoreIfPositive(_stageForBoss, v); }
int GameConfig::maxLevelDifficult() { return RepairIfNotPositive(_maxLevelDifficult, 20); }
void GameConfig::SetMaxLevelDifficult(int v) { StoreIfPositive(_maxLevelDifficult, v); }
float GameConfig::winStreakStep() { return RepairIfNotPositive(_winStreakStep, 5.0f); }
void GameConfig::SetWinStreakStep(float v) { StoreIfPositive(_winStreakStep, v); }
// The scale may be 0 while the step may not: a stored 0 stays 0 here but becomes 5 in
// winStreakStep.
float GameConfig::winStreakScale() { return RepairIfNegative(_winStreakScale, 0.5f); }
void GameConfig::SetWinStreakScale(float v) { StoreIfNotNegative(_winStreakScale, v); }
float GameConfig::loseStreakStep() {
    // A floor rather than a test for broken values: 3 becomes 5, NaN becomes 5 and 8 stays 8. The
    // raised number is stored, so a 3 accepted by the setter is gone after the first read.
    if (!(_loseStreakStep > 5)) _loseStreakStep = 5;
    return _loseStreakStep;
}
void GameConfig::SetLoseStreakStep(float v) { StoreIfNotNegative(_loseStreakStep, v); }
float GameConfig::loseStreakScale() { return RepairIfNegative(_loseStreakScale, 0.5f); }
void GameConfig::SetLoseStreakScale(float v) { StoreIfNotNegative(_loseStreakScale, v); }

nlohmann::ordered_json ToJson(const GameConfig& config) {
    // The visitor is given a modifiable object, while the parameter is const, so it walks over a
    // copy and the caller's configuration stays untouched.
    GameConfig copy = config;
    assets::JsonFieldWriter writer;
    VisitFields(writer, copy);
    // The ordered JSON type keeps keys in the order they were written; the plain type would sort
    // them by name.
    return writer.Take();
}

std::string ToJsonText(const GameConfig& config, bool pretty) {
    // An indent of 4 puts each field on its own line, and dump without an argument gives a single
    // line.
    return pretty ? ToJson(config).dump(4) : ToJson(config).dump();
}
