/*
 * Holds the tunable values as public fields with defaults, so a config that nothing has filled in
 * is still usable. Fields without a leading underscore are used directly, while the underscored
 * ones also have a getter and a setter. Most getters return the field as it is, but four correct
 * negative values first and are therefore not const. The record at the end names the fields for
 * the JSON layer.
 */
#pragma once
// The framework's part of the tunable configuration. Field names (underscores included) are the keys of
// the configuration asset, so they keep their spelling and order.
#include <string>

#include "engine/storage/Json.h"
#include "framework/CurrencyType.h"

// Setters store whatever they are given; range repair happens only in the four non-const getters,
// at the time of reading.
class GameConfigBase {
public:
    // Lets a derived configuration be deleted through a pointer to this base.
    virtual ~GameConfigBase() = default;

    // Fits a 32-bit int, whose largest value is 2147483647.
    int buildVersion = 999999999;
    bool FTUE_Play = true;
    std::string _FTUE_Character = "Default";
    bool _FTUE_CharacterSelect = false;
    std::string _FTUE_Level;
    std::string _FTUE_LevelVariant;
    float _timePlayToShowAd = 15;
    // Negative by default, and its getter passes it on unchanged, so code that reads it must
    // expect a value below zero.
    float _timePlayToShowAdReduce = -5;
    float _timeToWaitOpenAd = 3.5f;
    float _timePlayToShowOpenAd = 5;
    // The default is 1, but a negative value is repaired to 0, not back to 1.
    int _adShowFromLevel = 1;
    bool _adInterOnComplete = true;
    int adShowInterFTUE = 1;
    bool adUseBackup = false;
    bool adUseBackupRewardInter = false;
    bool adUseBackupBannerInter = false;
    bool adUseOpenBackup = false;
    bool adUseNative = false;
    bool adUseInPlay = false;
    bool forceInterToReward = false;
    bool forceRewardToInter = false;
    bool forceInterEverywhere = false;
    // Reading this field directly skips the repair that reviceCountDown() does; the same holds for
    // the other three repaired fields.
    int _reviceCountDown = 5;
    // The default is 3 while the repair fallback is 0, so a stored -1 reads as 0.
    int _reviceCountMax = 3;
    int _reviceNoThankCountDown = 2;
    // Not among the repaired fields: a negative number comes back from reviceFree() as it is.
    int _reviceFree = 1;
    CurrencyType _reviceType = CurrencyType::Level;

    // Returns a reference into this object, so it must not outlive the config, and a later set
    // changes the text it shows.
    const std::string& FTUE_Character() const { return _FTUE_Character; }
    void SetFTUE_Character(std::string v) { _FTUE_Character = std::move(v); }
    bool FTUE_CharacterSelect() const { return _FTUE_CharacterSelect; }
    void SetFTUE_CharacterSelect(bool v) { _FTUE_CharacterSelect = v; }
    const std::string& FTUE_Level() const { return _FTUE_Level; }
    void SetFTUE_Level(std::string v) { _FTUE_Level = std::move(v); }
    const std::string& FTUE_LevelVariant() const { return _FTUE_LevelVariant; }
    void SetFTUE_LevelVariant(std::string v) { _FTUE_LevelVariant = std::move(v); }
    float timePlayToShowAd() const { return _timePlayToShowAd; }
    void SetTimePlayToShowAd(float v) { _timePlayToShowAd = v; }
    float timePlayToShowAdReduce() const { return _timePlayToShowAdReduce; }
    void SetTimePlayToShowAdReduce(float v) { _timePlayToShowAdReduce = v; }
    float timeToWaitOpenAd() const { return _timeToWaitOpenAd; }
    void SetTimeToWaitOpenAd(float v) { _timeToWaitOpenAd = v; }
    float timePlayToShowOpenAd() const { return _timePlayToShowOpenAd; }
    void SetTimePlayToShowOpenAd(float v) { _timePlayToShowOpenAd = v; }
    bool adInterOnComplete() const { return _adInterOnComplete; }
    void SetAdInterOnComplete(bool v) { _adInterOnComplete = v; }
    int reviceFree() const { return _reviceFree; }
    void SetReviceFree(int v) { _reviceFree = v; }
    CurrencyType reviceType() const { return _reviceType; }
    void SetReviceType(CurrencyType v) { _reviceType = v; }

    // These four replace a negative value with a fall-back and keep it.
    int adShowFromLevel();
    // A negative argument stays in the field until adShowFromLevel() is called, which then
    // replaces it with 0.
    void SetAdShowFromLevel(int v) { _adShowFromLevel = v; }
    int reviceCountDown();
    void SetReviceCountDown(int v) { _reviceCountDown = v; }
    int reviceCountMax();
    void SetReviceCountMax(int v) { _reviceCountMax = v; }
    int reviceNoThankCountDown();
    void SetReviceNoThankCountDown(int v) { _reviceNoThankCountDown = v; }
};

// Lists all the fields in the order they are declared. A field added to the class has to be named
// here as well, or the JSON record will not include it.
JSON_RECORD(GameConfigBase, buildVersion, FTUE_Play, _FTUE_Character, _FTUE_CharacterSelect, _FTUE_Level,
            _FTUE_LevelVariant, _timePlayToShowAd, _timePlayToShowAdReduce, _timeToWaitOpenAd, _timePlayToShowOpenAd,
            _adShowFromLevel, _adInterOnComplete, adShowInterFTUE, adUseBackup, adUseBackupRewardInter,
            adUseBackupBannerInter, adUseOpenBackup, adUseNative, adUseInPlay, forceInterToReward,
            forceRewardToInter, forceInterEverywhere, _reviceCountDown, _reviceCountMax, _reviceNoThankCountDown,
            _reviceFree, _reviceType)
