#pragma once
// Every tunable number of the game. Field names (underscores included) are the keys of the configuration
// asset and of its JSON dump, so they keep their spelling and order.
//
// A repairing getter replaces a stored value that breaks its rule with a fixed fall-back, stores it and
// returns it (a fall-back may differ from the default); setters silently refuse the values they list.
#include <string>

#include "engine/storage/Json.h"
#include "framework/GameConfigBase.h"

class GameConfig : public GameConfigBase {
public:
    int bundleVersion = 999999999;
    float timeToWaitOpenInter = 4.5f;
    int isNeedInternet = 9999999;
    int _levelToShowInterAdsGameEnd = 0;
    float _timeCappingToShowInterIngame = 40;
    int playAtFirstTime = 1;
    int _endlessWaveCheckpoint = 5;
    float _timeToShowInterAdsInGame = 40;
    int _selecteSkillAtStart = 0;
    int _timeForBonusStage = 30;
    float _timeForKillStreak = 10;
    int _meleeDamage = 50;
    int _maxLevelUpgrade = 30;
    int _damageBase = 5;
    int _damagePerLevel = 1;
    int _healthBase = 100;
    int _healthPerLevel = 1;
    float _speedBase = 1;
    float _speedPerLevel = 0.005f;
    float _amorBase = 0;
    float _amorPerLevel = 0.5f;
    int _coinUpgradeBase = 100;
    float _coinUpgradeScale = 0.25f;
    int _coinUpgradeMax = 100;
    int _allyPerLevel = 5;
    float _endlessTotalScale = 1.5f;
    float _endlessHPScale = 1.5f;
    float _endlessDmgScale = 1.5f;
    float _damageAtBuff = 2;
    float _atkSpeedAtBuff = 2;
    int _allyAtBuff = 2;
    float _coinRatePerKill = 0.2f;
    int _coinByAds = 150;
    int _coinPerKillNormal = 10;
    int _coincale = 5;
    int _coinScaleByAds = 3;
    int _delayForGift = 30;
    int _stagePerGroup = 7;
    int _stageForMoney = 3;
    int _stageForBoss = 6;
    int _maxLevelDifficult = 20;
    float _winStreakStep = 5;
    float _winStreakScale = 0.5f;
    float _loseStreakStep = 5;
    float _loseStreakScale = 0.5f;
    int canUpdateByAds = 0;
    int rewardCount = 0;
    int _hpPerSecondAlly = 10;
    int _hpPerSecondEnemy = 10;

    int levelToShowInterAdsGameEnd();
    void SetLevelToShowInterAdsGameEnd(int v);
    float timeCappingToShowInterIngame();
    void SetTimeCappingToShowInterIngame(float v);
    int endlessWaveCheckpoint();
    void SetEndlessWaveCheckpoint(int v);
    float timeToShowInterAdsInGame();
    void SetTimeToShowInterAdsInGame(float v);
    int selecteSkillAtStart() const { return _selecteSkillAtStart; }
    void SetSelecteSkillAtStart(int v) { _selecteSkillAtStart = v; }
    int timeForBonusStage();
    void SetTimeForBonusStage(int v);

    float timeForKillStreak() const { return _timeForKillStreak; }
    int meleeDamage() const { return _meleeDamage; }
    int maxUpgradeLevel() const { return _maxLevelUpgrade; }

    int damageBase();
    void SetDamageBase(int v);
    int damagePerLevel();
    void SetDamagePerLevel(int v);
    int healthBase();
    void SetHealthBase(int v);
    int healthPerLevel();
    void SetHealthPerLevel(int v);

    float speedBase() const { return _speedBase; }
    float speedPerLevel() const { return _speedPerLevel; }
    float amorBase() const { return _amorBase; }
    float amorPerLevel() const { return _amorPerLevel; }

    int coinUpgradeBase();
    void SetCoinUpgradeBase(int v);
    float coinUpgradeScale();
    void SetCoinUpgradeScale(float v);
    int coinUpgradeMax();
    void SetCoinUpgradeMax(int v);
    int allyPerLevel();
    void SetAllyPerLevel(int v);
    float endlessTotalScale();
    void SetEndlessTotalScale(float v);
    float endlessHPScale();
    void SetEndlessHPScale(float v);
    float endlessDmgScale();
    void SetEndlessDmgScale(float v);
    float damageAtBuff();
    void SetDamageAtBuff(float v);
    float atkSpeedAtBuff();
    void SetAtkSpeedAtBuff(float v);
    int allyAtBuff();
    void SetAllyAtBuff(int v);

    // These setters refuse only an unchanged value; a broken value is stored and repaired on read.
    float coinRatePerKill();
    void SetCoinRatePerKill(float v) { _coinRatePerKill = v; }
    int coinByAds();
    void SetCoinByAds(int v);
    int coinPerKillNormal();
    void SetCoinPerKillNormal(int v);
    int coinScale();
    void SetCoinScale(int v);
    int coinScaleByAds();
    void SetCoinScaleByAds(int v);
    int delayForGift();
    void SetDelayForGift(int v);

    int stagePerGroup();
    void SetStagePerGroup(int v);
    int stageForMoney();
    void SetStageForMoney(int v);
    int stageForBoss();
    void SetStageForBoss(int v);
    int maxLevelDifficult();
    void SetMaxLevelDifficult(int v);
    float winStreakStep();
    void SetWinStreakStep(float v);
    float winStreakScale();
    void SetWinStreakScale(float v);
    // Reads 5 for any stored value of 5 or less, though the setter takes anything not negative.
    float loseStreakStep();
    void SetLoseStreakStep(float v);
    float loseStreakScale();
    void SetLoseStreakScale(float v);

    int hpPerSecondAlly() const { return _hpPerSecondAlly; }
    int hpPerSecondEnemy() const { return _hpPerSecondEnemy; }
};

// The configuration asset: one configuration, no behaviour.
struct ConfigAsset {
    GameConfig gameConfig;
};

// The whole configuration as JSON, field names as keys, the framework's fields first, in declaration order
// (the boot writes it to the debug log).
nlohmann::ordered_json ToJson(const GameConfig& config);
std::string ToJsonText(const GameConfig& config, bool pretty = true);
