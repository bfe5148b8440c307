/*
 * Changes and persists the player's record. Each setter of the base part filters out values it
 * does not accept, stores the new one, hands it to SetUserProperty as text and, for currencies and
 * two of the flags, raises a static event last. The derived part keeps streaks, points and upgrade
 * incomes, with getters that may write a default back into the field. RepairLoaded works on the
 * raw fields of a loaded record and bypasses the setters, so it sends no property and raises no
 * event. The two Describe functions list the fields for the save format.
 */
#include "game/data/UserData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/Format.h"
#include "game/data/AnalyticsCalls.h"

namespace {
// Takes a 64-bit value so that callers can do their arithmetic without overflow first and cut the
// result to the int range afterwards.
int ClampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

std::string Lower(const std::string& s) { return Format::ToLowerInvariant(s); }

// "true"/"false" in any case; anything else is no state.
std::optional<bool> ParseBoolWord(const std::string& s) {
    // The whole word has to match, so an empty part, as between the underscores of "True__True",
    // gives no state.
    std::string l = Lower(s);
    if (l == "true") return true;
    if (l == "false") return false;
    return std::nullopt;
}

// Splits on '_' and reads at most three parts; missing or unknown parts stay false and further
// ones are ignored. "True_False_True" gives {true, false, true}, and "True" alone gives {true,
// false, false}.
std::array<bool, 3> ParseGiftStates(const std::string& text) {
    std::array<bool, 3> states{};
    if (text.empty()) return states;
    size_t from = 0;
    for (size_t i = 0; i < states.size(); ++i) {
        size_t at = text.find('_', from);
        std::string part = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
        states[i] = ParseBoolWord(part).value_or(false);
        // The part just read ran to the end of the text, so there is no next start; the remaining
        // states keep their initial false.
        if (at == std::string::npos) break;
        from = at + 1;
    }
    return states;
}

// An index outside the three gifts lands on the nearest one: -1 becomes 0 and 7 becomes 2. This
// keeps the array accesses of both gift state methods in bounds.
int ClampGiftIndex(int index) { return std::clamp(index, 0, 2); }

// Setters call this after storing, so a listener that reads the record already sees the new value.
// With no listeners the guard is not entered.
void Raise(const char* where, Event<bool>& event, bool arg) {
    if (!event.Empty()) Engine::Guard(where, [&] { event.Invoke(arg); });
}
}  // namespace

// Widening one operand makes the whole sum 64-bit, so it cannot wrap before the clamp: 2147483647
// + 1 stays 2147483647.
int SaturatingAdd(int a, int b) { return ClampToInt(static_cast<int64_t>(a) + b); }

UserDataBase::UserDataBase() {
    // The events are static: a reset of the engine drops their listeners.
    static bool hooked = [] {
        // The initialiser of the function-local static runs once, so constructing many records
        // still registers a single handler. The handler touches only static events and holds no
        // pointer to a record.
        Engine::AddResetHandler("UserDataBase events", [] {
            OnVIPChanged.Clear();
            OnRemovedAdsChanged.Clear();
            OnSoftCurrencyChanged.Clear();
            OnHardCurrencyChanged.Clear();
        });
        return true;
    }();
    (void)hooked;
}

// All overloads end here. The title is lower-cased at this point, so "is_VIP" goes out as "is_vip"
// and "total_timePlay" as "total_timeplay". A std::exception stops here, which lets the calling
// setter go on to raise its event.
void UserDataBase::SetUserProperty(const std::string& title, const std::string& value) {
    try {
        AnalyticsCalls::SetUser(Lower(title), value);
    } catch (const std::exception& e) {
        Log::Exception(e, "UserDataBase.SetUserProperty");
    }
}

void UserDataBase::SetUserProperty(const std::string& title, bool value) {
    // The explicit std::string matters: a bare const char* converts to bool more readily than to
    // std::string, so the call would pick this same overload and recurse without end.
    SetUserProperty(title, std::string(value ? "True" : "False"));
}

void UserDataBase::SetUserProperty(const std::string& title, int64_t value) {
    SetUserProperty(title, std::to_string(value));
}

void UserDataBase::SetIsNew(bool v) {
    if (v == _isNew) return;
    _isNew = v;
    SetUserProperty("is_new", v);
}

// The field is stored before the event is raised. A listener that sets the same value again
// returns at the first check, so it does not start another round.
void UserDataBase::SetIsRemovedAds(bool v) {
    if (v == _isRemovedAds) return;
    _isRemovedAds = v;
    SetUserProperty("is_removed_ads", v);
    Raise("UserDataBase.OnRemovedAdsChanged", OnRemovedAdsChanged, v);
}

void UserDataBase::SetIsVIP(bool v) {
    if (v == _isVip) return;
    _isVip = v;
    SetUserProperty("is_VIP", v);
    Raise("UserDataBase.OnVIPChanged", OnVIPChanged, v);
}

// Shared by both currencies; the references select the fields to work on. Going from 100 to 70
// adds 30 to the spend total and raises (30, 70); going from 100 to 130 adds 30 to the earn total
// and raises (30, 130). An equal value returns before any total, property or event is touched.
void UserDataBase::SetCurrency(int v, int32_t& balance, int32_t& earn, int32_t& spend, const char* earnTitle,
                               const char* spendTitle, const char* balanceTitle, Event<int, int>& changed) {
    if (v == balance) return;
    int change;
    if (v < balance) {
        // The difference of two ints may not fit an int: from 2000000000 down to -2000000000 it is
        // 4000000000, which is held at 2147483647.
        change = ClampToInt(static_cast<int64_t>(balance) - v);
        spend = SaturatingAdd(spend, change);
        SetUserProperty(spendTitle, spend);
    } else {
        change = ClampToInt(static_cast<int64_t>(v) - balance);
        earn = SaturatingAdd(earn, change);
        SetUserProperty(earnTitle, earn);
    }
    // The balance changes only after the difference has been taken from its old value, and before
    // the event, so listeners find balance and totals already in step.
    balance = v;
    SetUserProperty(balanceTitle, v);
    if (!changed.Empty()) Engine::Guard("UserDataBase currency changed", [&] { changed.Invoke(change, v); });
}

void UserDataBase::SetTotalSoftCurrency(int v) {
    SetCurrency(v, _totalSoftCurrency, _totalSoftEarn, _totalSoftSpend, "soft_currency_earn", "soft_currency_spend",
                "soft_currency", OnSoftCurrencyChanged);
}

void UserDataBase::SetTotalHardCurrency(int v) {
    SetCurrency(v, _totalHardCurrency, _totalHardEarn, _totalHardSpend, "hard_currency_earn", "hard_currency_spend",
                "hard_currency", OnHardCurrencyChanged);
}

// Unlike the counters, the two version setters accept any value that differs, 0 included.
void UserDataBase::SetVersionInstall(int v) {
    if (v == _versionInstall) return;
    _versionInstall = v;
    SetUserProperty("version_install", v);
}

void UserDataBase::SetVersionCurrent(int v) {
    if (v == _versionCurrent) return;
    _versionCurrent = v;
    SetUserProperty("version_current", v);
}

// Refusing 0 and below means a counter cannot be cleared through its setter. A smaller positive
// value is still accepted, so the caller is responsible for counting upwards.
void UserDataBase::SetCounter(int64_t v, int64_t& field, const char* title) {
    if (v <= 0 || v == field) return;
    field = v;
    SetUserProperty(title, v);
}

// Repeats the rule of SetCounter because the session is a 32-bit field, which cannot bind to that
// method's int64_t reference.
void UserDataBase::SetSession(int v) {
    if (v <= 0 || v == _session) return;
    _session = v;
    SetUserProperty("session", v);
}

void UserDataBase::SetTotalPlay(int64_t v) { SetCounter(v, _totalPlay, "total_play"); }
void UserDataBase::SetTotalTimePlay(int64_t v) { SetCounter(v, _totalTimePlay, "total_timePlay"); }
void UserDataBase::SetAdInterstitial(int64_t v) { SetCounter(v, _adInterstitial, "ad_interstitial"); }
void UserDataBase::SetAdRewarded(int64_t v) { SetCounter(v, _adRewarded, "ad_rewarded"); }
void UserDataBase::SetAdBanner(int64_t v) { SetCounter(v, _adBanner, "ad_banner"); }

// This getter may write: with no group held, or an empty one, it draws a group, stores it and
// reports it once. Later calls return the stored text, so the group lasts as long as the record
// does.
std::string UserDataBase::abTesting() {
    if (!_abTesting || _abTesting->empty()) {
        static const char* const groups[] = {"A", "B", "C"};
        // The drawn number indexes three groups directly, so it has to stay within 0..2.
        _abTesting = groups[Random::Range(0, 3)];
        SetUserProperty("ab_testing", *_abTesting);
    }
    return *_abTesting;
}

void UserDataBase::SetAbTesting(const std::string& v) {
    // An empty text is refused, which leaves the draw in abTesting() open; a group already held
    // wins over the argument.
    if (v.empty() || (_abTesting && !_abTesting->empty())) return;
    _abTesting = v;
    SetUserProperty("ab_testing", v);
}

bool UserDataBase::GetLuckyWheelOpenedGiftState(int index) const {
    return ParseGiftStates(isGiftOpenedString)[static_cast<size_t>(ClampGiftIndex(index))];
}

void UserDataBase::SetLuckyWheelOpenedGiftState(int index, bool value) {
    // All three states are parsed and written back, so the text comes out complete even if it was
    // empty: setting index 1 to true on an empty text gives "False_True_False".
    std::array<bool, 3> states = ParseGiftStates(isGiftOpenedString);
    states[static_cast<size_t>(ClampGiftIndex(index))] = value;
    std::string text;
    for (size_t i = 0; i < states.size(); ++i) {
        if (i) text += '_';
        text += states[i] ? "True" : "False";
    }
    isGiftOpenedString = text;
}

void Describe(nrbf::ClassInfo<UserDataBase>& c) {
    using U = UserDataBase;
    // The quoted names and their order belong to the save format. Renaming a C++ member must leave
    // its string alone, and the base class stays described ahead of these fields.
    c.Class("UserDataBase", nrbf::GameLibrary)
        .Base<PlayerDataBase>()
        .Field("_isNew", &U::_isNew)
        .Field("_isRemovedAds", &U::_isRemovedAds)
        .Field("_isVip", &U::_isVip)
        .Field("_totalSoftCurrency", &U::_totalSoftCurrency)
        .Field("_totalSoftEarn", &U::_totalSoftEarn)
        .Field("_totalSoftSpend", &U::_totalSoftSpend)
        .Field("_totalHardCurrency", &U::_totalHardCurrency)
        .Field("_totalHardEarn", &U::_totalHardEarn)
        .Field("_totalHardSpend", &U::_totalHardSpend)
        .Field("_versionInstall", &U::_versionInstall)
        .Field("_versionCurrent", &U::_versionCurrent)
        .Field("_session", &U::_session)
        .Field("_totalPlay", &U::_totalPlay)
        .Field("_totalTimePlay", &U::_totalTimePlay)
        .Field("_adInterstitial", &U::_adInterstitial)
        .Field("_adRewarded", &U::_adRewarded)
        .Field("_adBanner", &U::_adBanner)
        .Field("_abTesting", &U::_abTesting)
        .Field("totalSpinTime", &U::totalSpinTime)
        .Field("remainSpinTime", &U::remainSpinTime)
        .Field("timeOnQuitSpinner", &U::timeOnQuitSpinner)
        .Field("isGiftOpenedString", &U::isGiftOpenedString)
        .Field("isGiftOpened", &U::isGiftOpened)
        .Field("currentTempSkinIndex", &U::currentTempSkinIndex)
        .Field("currentTempBooster", &U::currentTempBooster)
        .Field("currentTempBrick", &U::currentTempBrick)
        .Field("user_id", &U::user_id)
        .Field("advertising_id", &U::advertising_id)
        .Field("appsflyer_id", &U::appsflyer_id)
        .Field("ironSource_id", &U::ironSource_id);
}

// ---- UserData ----

float UserData::winRate() const {
    // The additions are done in 64-bit and in double, so a count at the int limit does not wrap. A
    // fresh record gives 1 / 1 = 1, and 3 against 7 plays gives 4 / 8 = 0.5. The divisor is at
    // least 1 while the play count is not negative.
    return static_cast<float>(static_cast<double>(static_cast<int64_t>(totalWin) + 1) /
                              (static_cast<double>(totalPlay()) + 1.0));
}

void UserData::SetLevelPoint(float v) { _levelPoint = std::max(v, 0.0f); }

float UserData::winPoint() {
    // Written as a negated comparison so that not-a-number, for which every ordering test is
    // false, is replaced as well as 0 and negatives.
    if (!(_winPoint > 0)) _winPoint = 0.1f;
    return _winPoint;
}

float UserData::losePoint() {
    if (!(_losePoint < 0)) _losePoint = -1;
    return _losePoint;
}

// Setting 0 leaves the losing streak as it is; only a positive value ends it.
void UserData::SetWinStreak(int v) {
    _winStreak = v;
    if (v > 0) _loseStreak = 0;
}

void UserData::SetLoseStreak(int v) {
    _loseStreak = v;
    // This cannot bounce back and clear the streak just stored, because SetWinStreak(0) does not
    // touch the other one.
    if (v > 0) SetWinStreak(0);
}

// Set the streak first, then call this, since it reads the current streaks. With the default
// points, a level point of 1 and a winning streak of 3 give 1 + 3 * 0.1 = 1.3; a losing streak of
// 2 gives 1 - 2 = -1, held at 0. The whole streak counts on each call, so longer streaks move the
// point faster.
void UserData::SetLevelPoint() {
    float win = winPoint();
    float lose = losePoint();
    _levelPoint = std::max(0.0f, _levelPoint + static_cast<float>(winStreak()) * win +
                                     static_cast<float>(loseStreak()) * lose);
    Log::Info("Set Level Point: winStreak: " + std::to_string(winStreak()) +
              " loseStreak: " + std::to_string(loseStreak()) + " levelPoint: " + fmt::format("{}", _levelPoint));
}

// Linear in the level: 50 at level 0, 80 at level 3. The product is 64-bit, so a huge level ends
// at the int limit and not at a negative price.
int UserData::GetPriceUpgrade(int currLevel) { return ClampToInt(static_cast<int64_t>(currLevel) * 10 + 50); }

// A stored 0 or negative is replaced by 100 and the replacement is kept, which is why this getter
// is not const.
int UserData::upgradeIncomeValue() {
    if (_upgradeIncomeValue <= 0) _upgradeIncomeValue = 100;
    return _upgradeIncomeValue;
}

void UserData::SetUpgradeIncomeValue(int v) {
    if (v <= 0 || v == _upgradeIncomeValue) return;
    _upgradeIncomeValue = v;
}

void UserData::SetUpgradeIncome(int v) {
    if (v <= 0 || v == _upgradeIncome) return;
    _upgradeIncome = v;
}

void UserData::SetRewardIncome(float v) {
    // Zero is a valid reward here, unlike in the two setters above. The negated comparison also
    // turns away not-a-number.
    if (!(v >= 0) || v == _rewardIncome) return;
    _rewardIncome = v;
}

namespace {
// Keeps one loaded field in its domain, saying what it did.
class Repairs {
public:
    // Both arguments deduce T, so field and limit need the same type. A value equal to the limit
    // passes without a log line.
    template <class T>
    void AtLeast(const char* field, T& v, T low) {
        if (v >= low) return;
        Say(field, std::to_string(v), std::to_string(low), "at least " + std::to_string(low));
        v = low;
    }
    // A real number: not a number goes back to the default, else it is clamped to [low, high].
    void Real(const char* field, float& v, float low, float high, float fallback) {
        // Infinity is clamped to a finite limit, while not-a-number needs the separate fallback
        // because clamping has no meaning for it. The comparison below is false for not-a-number,
        // so that case is still reported and stored.
        const float repaired = std::isnan(v) ? fallback : std::clamp(v, low, high);
        if (repaired == v) return;
        Say(field, fmt::format("{}", v), fmt::format("{}", repaired),
            fmt::format("a number from {} to {}", low, high));
        v = repaired;
    }
    // A real number that must lie on one side of 0, as the game's own repair of it does: the default else.
    void Side(const char* field, float& v, bool positive, float fallback) {
        // Zero itself is outside the domain, so there is no nearest value to clamp to and the
        // default is used. Not-a-number fails both comparisons and is replaced too.
        if (positive ? v > 0 : v < 0) return;
        Say(field, fmt::format("{}", v), fmt::format("{}", fallback), positive ? "above 0" : "below 0");
        v = fallback;
    }
    void NotAfter(const char* field, DateTime& v, const DateTime& now) {
        if (v.ticks <= now.ticks) return;
        Say(field, v.ToString(), now.ToString(), "not after now");
        v = now;
    }
    int count() const { return count_; }

private:
    // Called before the field is overwritten, because the message needs the old value; each call
    // counts as one repair.
    void Say(const char* field, const std::string& was, const std::string& now, const std::string& domain) {
        Log::Error(fmt::format("[UserData] GameData.gd: {} is {}, outside its domain ({}); repaired to {}", field, was,
                               domain, now));
        ++count_;
    }
    int count_ = 0;
};
}  // namespace

// Each field is judged on its own, so earn, spend and balance are not reconciled with each other.
// Flags and texts are left alone. A new numeric field needs its own line here to be covered.
int UserData::RepairLoaded(const DateTime& now) {
    // The largest finite float as upper limit lets every finite value at or above 0 pass and
    // catches infinity.
    constexpr float kMax = std::numeric_limits<float>::max();
    Repairs r;
    r.AtLeast("_totalSoftCurrency", _totalSoftCurrency, 0);
    r.AtLeast("_totalSoftEarn", _totalSoftEarn, 0);
    r.AtLeast("_totalSoftSpend", _totalSoftSpend, 0);
    r.AtLeast("_totalHardCurrency", _totalHardCurrency, 0);
    r.AtLeast("_totalHardEarn", _totalHardEarn, 0);
    r.AtLeast("_totalHardSpend", _totalHardSpend, 0);
    r.AtLeast("_versionInstall", _versionInstall, 0);
    r.AtLeast("_versionCurrent", _versionCurrent, 0);
    r.AtLeast("_session", _session, 0);
    // The type is spelled out because the field is int64_t and the literal 0 is int, which would
    // make deduction of T fail.
    r.AtLeast<int64_t>("_totalPlay", _totalPlay, 0);
    r.AtLeast<int64_t>("_totalTimePlay", _totalTimePlay, 0);
    r.AtLeast<int64_t>("_adInterstitial", _adInterstitial, 0);
    r.AtLeast<int64_t>("_adRewarded", _adRewarded, 0);
    r.AtLeast<int64_t>("_adBanner", _adBanner, 0);
    r.AtLeast("totalSpinTime", totalSpinTime, 0);
    r.AtLeast("remainSpinTime", remainSpinTime, -1);  // -1: the spin is free
    r.NotAfter("timeOnQuitSpinner", timeOnQuitSpinner, now);
    // These three use -1, their initial value, as the lowest valid one, so 0 remains a real index.
    r.AtLeast("currentTempSkinIndex", currentTempSkinIndex, -1);
    r.AtLeast("currentTempBooster", currentTempBooster, -1);
    r.AtLeast("currentTempBrick", currentTempBrick, -1);
    r.AtLeast("totalWin", totalWin, 0);
    r.AtLeast("totalComplete", totalComplete, 0);
    r.Real("_levelPoint", _levelPoint, 0, kMax, 0);
    // The fallbacks here and on the next line equal those in winPoint() and losePoint(); change
    // them together.
    r.Side("_winPoint", _winPoint, true, 0.1f);
    r.Side("_losePoint", _losePoint, false, -1);
    r.AtLeast("_winStreak", _winStreak, 0);
    r.AtLeast("_loseStreak", _loseStreak, 0);
    r.Real("levelData._process", levelData._process, 0, kMax, 0);
    // The level inside levelData starts at 1, whereas the record's own level field below is
    // counted from 0, so their limits differ.
    r.AtLeast("levelData._level", levelData._level, 1);
    r.AtLeast("levelData.levelMax", levelData.levelMax, 1);
    r.AtLeast("levelData.processBase", levelData.processBase, 0);
    r.AtLeast("levelData.processStep", levelData.processStep, 0);
    r.Real("levelData.processScale", levelData.processScale, 0, kMax, LevelData::kPlayerRecordProcessScale);
    r.AtLeast("level", level, 0);
    r.Real("scaleCoin", scaleCoin, 0, kMax, 0);
    r.AtLeast("damageLevel", damageLevel, 0);
    r.AtLeast("speedLevel", speedLevel, 0);
    r.AtLeast("hpLevel", hpLevel, 0);
    r.AtLeast("armorLevel", armorLevel, 0);
    r.AtLeast("_upgradeIncomeValue", _upgradeIncomeValue, 1);
    r.AtLeast("_upgradeIncome", _upgradeIncome, 1);
    r.Real("_rewardIncome", _rewardIncome, 0, kMax, 0);
    return r.count();
}

void Describe(nrbf::ClassInfo<UserData>& c) {
    using U = UserData;
    // Describes only the fields this class adds and reaches the others through its base. As above,
    // strings and order follow the save format and not the C++ names.
    c.Class("UserData", nrbf::GameLibrary)
        .Base<UserDataBase>()
        .Field("totalWin", &U::totalWin)
        .Field("totalComplete", &U::totalComplete)
        .Field("_isFirstTime", &U::_isFirstTime)
        .Field("_levelPoint", &U::_levelPoint)
        .Field("_winPoint", &U::_winPoint)
        .Field("_losePoint", &U::_losePoint)
        .Field("_winStreak", &U::_winStreak)
        .Field("_loseStreak", &U::_loseStreak)
        .Field("levelData", &U::levelData)
        .Field("level", &U::level)
        .Field("scaleCoin", &U::scaleCoin)
        .Field("damageLevel", &U::damageLevel)
        .Field("speedLevel", &U::speedLevel)
        .Field("hpLevel", &U::hpLevel)
        .Field("armorLevel", &U::armorLevel)
        .Field("didShownGDPRConsent", &U::didShownGDPRConsent)
        .Field("_upgradeIncomeValue", &U::_upgradeIncomeValue)
        .Field("_upgradeIncome", &U::_upgradeIncome)
        .Field("_rewardIncome", &U::_rewardIncome);
}
