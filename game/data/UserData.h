#pragma once
// The player's record. Its fields are the save file's format: names, types and order are fixed.
//
// The setters of the reusable part (UserDataBase) ignore unchanged values, mirror every accepted change
// into an analytics user property (title lower-cased, value as text) and, for the currencies and flags,
// raise a static change event after storing. The game's own part (UserData) sends nothing.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/storage/DateTime.h"
#include "engine/storage/nrbf/ClassInfo.h"
#include "framework/LevelData.h"
#include "framework/PlayerDataBase.h"

class UserDataBase : public PlayerDataBase {
public:
    using VIPChangedDelegate = Delegate<bool>;
    using RemovedAdsChangedDelegate = Delegate<bool>;
    // (size of the change, always positive; the new balance)
    using DataChangedDelegate = Delegate<int, int>;

    static inline Event<bool> OnVIPChanged;
    static inline Event<bool> OnRemovedAdsChanged;
    static inline Event<int, int> OnSoftCurrencyChanged;
    static inline Event<int, int> OnHardCurrencyChanged;

    UserDataBase();

    bool _isNew = false;
    bool _isRemovedAds = false;
    bool _isVip = false;
    int32_t _totalSoftCurrency = 0;
    int32_t _totalSoftEarn = 0;
    int32_t _totalSoftSpend = 0;
    int32_t _totalHardCurrency = 0;
    int32_t _totalHardEarn = 0;
    int32_t _totalHardSpend = 0;
    int32_t _versionInstall = 0;
    int32_t _versionCurrent = 0;
    int32_t _session = 0;
    int64_t _totalPlay = 0;
    int64_t _totalTimePlay = 0;  // 0 marks a record never loaded before
    int64_t _adInterstitial = 0;
    int64_t _adRewarded = 0;
    int64_t _adBanner = 0;
    std::optional<std::string> _abTesting;
    int32_t totalSpinTime = 0;
    int32_t remainSpinTime = 0;
    DateTime timeOnQuitSpinner = DateTime::MinValue();
    std::string isGiftOpenedString;  // "True_False_True"
    std::array<bool, 3> isGiftOpened{};
    int32_t currentTempSkinIndex = -1;
    int32_t currentTempBooster = -1;
    int32_t currentTempBrick = -1;
    std::optional<std::string> user_id;
    std::optional<std::string> advertising_id;
    std::optional<std::string> appsflyer_id;
    std::optional<std::string> ironSource_id;

    bool isNew() const { return _isNew; }
    void SetIsNew(bool v);
    bool isRemovedAds() const { return _isRemovedAds; }
    void SetIsRemovedAds(bool v);
    bool isVIP() const { return _isVip; }
    void SetIsVIP(bool v);

    // Balances split each change into the earn or spend total. Totals saturate at the 32-bit limits; a
    // balance may go negative when a caller sets it so.
    int totalSoftCurrency() const { return _totalSoftCurrency; }
    void SetTotalSoftCurrency(int v);
    int totalHardCurrency() const { return _totalHardCurrency; }
    void SetTotalHardCurrency(int v);

    int versionInstall() const { return _versionInstall; }
    void SetVersionInstall(int v);
    int versionCurrent() const { return _versionCurrent; }
    void SetVersionCurrent(int v);

    // The counters ignore values of 0 or less as well as unchanged ones.
    int session() const { return _session; }
    void SetSession(int v);
    int64_t totalPlay() const { return _totalPlay; }
    void SetTotalPlay(int64_t v);
    int64_t totalTimePlay() const { return _totalTimePlay; }
    void SetTotalTimePlay(int64_t v);
    int64_t adInterstitial() const { return _adInterstitial; }
    void SetAdInterstitial(int64_t v);
    int64_t adRewarded() const { return _adRewarded; }
    void SetAdRewarded(int64_t v);
    int64_t adBanner() const { return _adBanner; }
    void SetAdBanner(int64_t v);

    // The A/B group: drawn once ("A", "B" or "C") when first asked; the setter cannot replace it.
    std::string abTesting();
    void SetAbTesting(const std::string& v);

    int TotalSpinTime() const { return totalSpinTime; }
    void SetTotalSpinTime(int v) { totalSpinTime = v; }
    int RemainSpinTime() const { return remainSpinTime; }
    void SetRemainSpinTime(int v) { remainSpinTime = v; }
    DateTime TimeOnQuitSpinner() const { return timeOnQuitSpinner; }
    void SetTimeOnQuitSpinner(const DateTime& v) { timeOnQuitSpinner = v; }
    int CurrentTempSkinIndex() const { return currentTempSkinIndex; }
    void SetCurrentTempSkinIndex(int v) { currentTempSkinIndex = v; }
    int CurrentTempBooster() const { return currentTempBooster; }
    void SetCurrentTempBooster(int v) { currentTempBooster = v; }
    int CurrentTempBrick() const { return currentTempBrick; }
    void SetCurrentTempBrick(int v) { currentTempBrick = v; }

    // The lucky wheel's three gift-box states; the index is clamped to 0..2.
    bool GetLuckyWheelOpenedGiftState(int index) const;
    void SetLuckyWheelOpenedGiftState(int index, bool value);

    // Passes the lower-cased title and the value's text to the analytics user properties; a failure is
    // logged and the stored value stays changed.
    void SetUserProperty(const std::string& title, const std::string& value);
    void SetUserProperty(const std::string& title, bool value);
    void SetUserProperty(const std::string& title, int64_t value);
    void SetUserProperty(const std::string& title, int value) { SetUserProperty(title, static_cast<int64_t>(value)); }

private:
    void SetCurrency(int v, int32_t& balance, int32_t& earn, int32_t& spend, const char* earnTitle,
                     const char* spendTitle, const char* balanceTitle, Event<int, int>& changed);
    void SetCounter(int64_t v, int64_t& field, const char* title);
};

void Describe(nrbf::ClassInfo<UserDataBase>& c);

class UserData : public UserDataBase {
public:
    int32_t totalWin = 0;  // finished levels, won or lost
    int32_t totalComplete = 0;
    bool _isFirstTime = true;
    float _levelPoint = 0;
    float _winPoint = 0.1f;
    float _losePoint = -1;
    int32_t _winStreak = 0;
    int32_t _loseStreak = 0;
    LevelData levelData = LevelData::ForPlayerRecord();
    int32_t level = 0;  // counted from 0
    float scaleCoin = 0;
    int32_t damageLevel = 0;
    int32_t speedLevel = 0;
    int32_t hpLevel = 0;
    int32_t armorLevel = 0;
    bool didShownGDPRConsent = false;
    int32_t _upgradeIncomeValue = 100;
    int32_t _upgradeIncome = 1;
    float _rewardIncome = 0;

    // (totalWin + 1) / (totalPlay + 1) as a real ratio.
    float winRate() const;
    bool isFirstTime() const { return _isFirstTime; }
    void SetIsFirstTime(bool v) { _isFirstTime = v; }
    float levelPoint() const { return _levelPoint; }
    void SetLevelPoint(float v);
    // These two repair a value on the wrong side of 0 and keep the repair.
    float winPoint();
    void SetWinPoint(float v) { _winPoint = v; }
    float losePoint();
    void SetLosePoint(float v) { _losePoint = v; }
    // A positive streak clears the other one.
    int winStreak() const { return _winStreak; }
    void SetWinStreak(int v);
    int loseStreak() const { return _loseStreak; }
    void SetLoseStreak(int v);
    // Adds the streaks' points to the level point (never below 0) and logs the result.
    void SetLevelPoint();
    // The coin price of the next stat upgrade from currLevel.
    static int GetPriceUpgrade(int currLevel);
    int upgradeIncomeValue();
    void SetUpgradeIncomeValue(int v);
    int upgradeIncome() const { return _upgradeIncome; }
    void SetUpgradeIncome(int v);
    float rewardIncome() const { return _rewardIncome; }
    void SetRewardIncome(float v);

    // Brings every number of a loaded record back into what it can be (no negative level, counter or
    // currency, no date after now, real points on their side of 0), each to the nearest sound value, with
    // one log line per repaired field naming it. Returns how many were repaired.
    int RepairLoaded(const DateTime& now);
};

void Describe(nrbf::ClassInfo<UserData>& c);

// 32-bit addition that stops at the limits instead of wrapping.
int SaturatingAdd(int a, int b);
