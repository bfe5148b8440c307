/*
 * Builds object graphs in memory and describes their types to the nrbf serializer. A struct holds
 * the data, and a Describe overload beside it registers the class name, its library, the direct
 * base if there is one, and its own fields as pairs of name and member pointer. Two makers fill
 * the graphs: MakeGoldenSave sets fixed values, while MakeFullGame starts from the defaults in the
 * structs and overwrites many of them. The makers keep no state, so each call returns a graph of
 * its own. A new member needs a Field call as well, since nothing here registers it otherwise.
 */
#pragma once
// Test graphs for the save-file serializer: a small one whose bytes are pinned, and one of the player
// record's shape (a root holding a user record with many scalar fields, a nested level record, dates,
// a three-item flag array and two lists of item states). Shared by the tests, the fuzz target and the benchmark.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/DateTime.h"
#include "engine/storage/nrbf/Nrbf.h"

namespace nrbf_test {

using Text = std::optional<std::string>;

// ---- the small graph of the golden file ----
struct Account {
    // Starts as null, not as an empty string. Text keeps the two apart: std::nullopt is no string,
    // "" is a string of length zero.
    Text id;
    int32_t _coins = 0;
};
// Lives in the namespace of its struct, so argument-dependent lookup on ClassInfo<Account> can
// find it without a using declaration. The other overloads rely on the same placement.
inline void Describe(nrbf::ClassInfo<Account>& c) {
    c.Class("Account", nrbf::FrameworkLibrary).Field("id", &Account::id).Field("_coins", &Account::_coins);
}

struct Item {
    Text name;
    int32_t count = 0;
};
inline void Describe(nrbf::ClassInfo<Item>& c) {
    c.Class("Item", nrbf::GameLibrary).Field("name", &Item::name).Field("count", &Item::count);
}

struct Save : Account {
    bool ok = false;
    Text title;
    Text note;
    DateTime when;
    std::vector<bool> flags;
    std::vector<std::shared_ptr<Item>> items;
};
inline void Describe(nrbf::ClassInfo<Save>& c) {
    // The quoted names are separate from the C++ members: renaming a member leaves the string as
    // it was. Members inherited from Account are not repeated here but come in through Base.
    c.Class("Save", nrbf::GameLibrary)
        .Base<Account>()
        .Field("ok", &Save::ok)
        .Field("title", &Save::title)
        .Field("note", &Save::note)
        .Field("when", &Save::when)
        .Field("flags", &Save::flags)
        .Field("items", &Save::items);
}

inline Save MakeGoldenSave() {
    Save s;
    s.ok = true;
    // An empty string here and a null in note put both cases of Text into one graph.
    s.title = "";
    s.note = std::nullopt;
    // The result is dereferenced without a check, so the parts must form a date that FromParts
    // accepts.
    s.when = *DateTime::FromParts(2024, 1, 2, 3, 4, 5, 0, DateTimeKind::Utc);
    s.flags = {true, false, true};
    s.items.push_back(std::make_shared<Item>(Item{"a", 1}));
    // id and _coins belong to the base Account, so the graph carries values on both levels of the
    // inheritance.
    s.id = "";
    s._coins = 7;
    return s;
}

// ---- the player record's shape ----
struct PlayerDataBase {
    // These three start as empty strings, unlike a plain Text member, which starts as null.
    Text id = "";
    Text name = "";
    Text countryCode = "";
};
inline void Describe(nrbf::ClassInfo<PlayerDataBase>& c) {
    c.Class("PlayerDataBase", nrbf::FrameworkLibrary)
        .Field("id", &PlayerDataBase::id)
        .Field("name", &PlayerDataBase::name)
        .Field("countryCode", &PlayerDataBase::countryCode);
}

struct LevelData {
    // UserData initializes a LevelData by position, so the order of these members matters:
    // swapping two of the int32_t members would still compile and move the values to the wrong
    // fields.
    float _process = 0;
    int32_t _level = 1;
    int32_t levelMax = 10;
    int32_t processBase = 1000;
    int32_t processStep = 0;
    float processScale = 1;
};
inline void Describe(nrbf::ClassInfo<LevelData>& c) {
    c.Class("LevelData", nrbf::FrameworkLibrary)
        .Field("_process", &LevelData::_process)
        .Field("_level", &LevelData::_level)
        .Field("levelMax", &LevelData::levelMax)
        .Field("processBase", &LevelData::processBase)
        .Field("processStep", &LevelData::processStep)
        .Field("processScale", &LevelData::processScale);
}

struct UserDataBase : PlayerDataBase {
    bool _isNew = false, _isRemovedAds = false, _isVip = false;
    int32_t _totalSoftCurrency = 0, _totalSoftEarn = 0, _totalSoftSpend = 0;
    int32_t _totalHardCurrency = 0, _totalHardEarn = 0, _totalHardSpend = 0;
    int32_t _versionInstall = 0, _versionCurrent = 0, _session = 0;
    int64_t _totalPlay = 0, _totalTimePlay = 0, _adInterstitial = 0, _adRewarded = 0, _adBanner = 0;
    Text _abTesting;
    int32_t totalSpinTime = 0, remainSpinTime = 0;
    DateTime timeOnQuitSpinner = DateTime::MinValue();
    Text isGiftOpenedString = "";
    // Parentheses give three false entries. Braces would be read as a list of the values
    // themselves, not as a count and a fill value.
    std::vector<bool> isGiftOpened = std::vector<bool>(3, false);
    int32_t currentTempSkinIndex = -1, currentTempBooster = -1, currentTempBrick = -1;
    // With _abTesting, these are the texts of the record that start as null; the others start as
    // "".
    Text user_id, advertising_id, appsflyer_id, ironSource_id;
};
inline void Describe(nrbf::ClassInfo<UserDataBase>& c) {
    using U = UserDataBase;
    // No field type is spelled out in these calls. It follows from the member pointer, so changing
    // a member from int32_t to int64_t also changes what the serializer is given.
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

struct UserData : UserDataBase {
    int32_t totalWin = 0, totalComplete = 0;
    bool _isFirstTime = true;
    float _levelPoint = 0, _winPoint = 0.1f, _losePoint = -1;
    int32_t _winStreak = 0, _loseStreak = 0;
    // Filled in member order: _process 0, _level 1, levelMax 10, processBase 1000, processStep 0,
    // processScale 2. Only the last differs from LevelData's own defaults, where it is 1.
    LevelData levelData{0, 1, 10, 1000, 0, 2};
    int32_t level = 0;
    float scaleCoin = 0;
    int32_t damageLevel = 0, speedLevel = 0, hpLevel = 0, armorLevel = 0;
    bool didShownGDPRConsent = false;
    int32_t _upgradeIncomeValue = 100, _upgradeIncome = 1;
    float _rewardIncome = 0;
};
inline void Describe(nrbf::ClassInfo<UserData>& c) {
    using U = UserData;
    // Names only the direct base. PlayerDataBase is reached through the Describe of UserDataBase,
    // which makes a chain of three classes.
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

struct SaveData {
    Text name;
    int32_t index = 0;
    Text id;
    bool isUnlocked = false, isSelected = false;
    int32_t count = -1, unlockPay = 0;
};
inline void Describe(nrbf::ClassInfo<SaveData>& c) {
    c.Class("SaveData", nrbf::GameLibrary)
        .Field("name", &SaveData::name)
        .Field("index", &SaveData::index)
        .Field("id", &SaveData::id)
        .Field("isUnlocked", &SaveData::isUnlocked)
        .Field("isSelected", &SaveData::isSelected)
        .Field("count", &SaveData::count)
        .Field("unlockPay", &SaveData::unlockPay);
}

struct GameData {
    // A default GameData already owns a user, so MakeFullGame can dereference it unchecked.
    // Copying a GameData copies the pointers, and both copies then share the same user and items.
    std::shared_ptr<UserData> user = std::make_shared<UserData>();
    std::vector<std::shared_ptr<SaveData>> skins;
    std::vector<std::shared_ptr<SaveData>> interacts;
};
inline void Describe(nrbf::ClassInfo<GameData>& c) {
    c.Class("GameData", nrbf::GameLibrary)
        .Field("user", &GameData::user)
        .Field("skins", &GameData::skins)
        .Field("interacts", &GameData::interacts);
}

// A played-in record: every field away from its default, as many skins and cards as asked for.
inline GameData MakeFullGame(int skins = 30, int cards = 30) {
    // Members not assigned below keep their defaults, among them _isVip, _totalHardSpend,
    // _adBanner and the four null ids such as user_id. A count of zero or less leaves its list
    // empty.
    GameData g;
    UserData& u = *g.user;
    u.id = "player-0001";
    u.name = "Ace";
    u.countryCode = "VN";
    u._isNew = true;
    u._isRemovedAds = true;
    // The amounts agree with each other: 20000 earned less 7655 spent is 12345. The hard currency
    // below does too, with 5 earned and the spend left at 0.
    u._totalSoftCurrency = 12345;
    u._totalSoftEarn = 20000;
    u._totalSoftSpend = 7655;
    u._totalHardCurrency = 5;
    u._totalHardEarn = 5;
    u._versionInstall = 100;
    u._versionCurrent = 112;
    u._session = 42;
    u._totalPlay = 311;
    // Three days in seconds, 259200. The LL suffix makes the product 64 bits wide, like the field.
    u._totalTimePlay = 86'400LL * 3;
    u._adInterstitial = 77;
    u._adRewarded = 19;
    u._abTesting = "B";
    u.totalSpinTime = 3;
    u.remainSpinTime = -1;
    // Carries 250 milliseconds and the Local kind, where the golden graph has a whole second and
    // Utc.
    u.timeOnQuitSpinner = *DateTime::FromParts(2024, 5, 17, 21, 30, 5, 250, DateTimeKind::Local);
    // Spells the same three flags as the array on the next line. Nothing links the two, so change
    // them together.
    u.isGiftOpenedString = "True_False_True";
    u.isGiftOpened = {true, false, true};
    u.currentTempSkinIndex = 4;
    u.totalWin = 120;
    u.totalComplete = 2;
    u._isFirstTime = false;
    u._levelPoint = 12.5f;
    u._winStreak = 4;
    // Only two members of the nested record change; the rest keep the values from UserData's
    // initializer, such as a processScale of 2.
    u.levelData._process = 250.5f;
    u.levelData._level = 7;
    u.level = 33;
    // Has no exact binary form, unlike 12.5, 250.5 and 310.25, so the field holds the nearest
    // float.
    u.scaleCoin = 1.99999f;
    u.damageLevel = 6;
    u.speedLevel = 5;
    u.hpLevel = 4;
    u.armorLevel = 3;
    u.didShownGDPRConsent = true;
    u._rewardIncome = 310.25f;
    // With 30 skins, ten are unlocked (0, 3, up to 27) and unlockPay runs through 0 to 4. Only
    // skin 4 is selected, matching currentTempSkinIndex, so fewer than five skins leave none
    // selected. count stays at -1.
    for (int i = 0; i < skins; ++i) {
        auto s = std::make_shared<SaveData>();
        s->name = "Skin " + std::to_string(i);
        s->index = i;
        s->id = "skin_" + std::to_string(i);
        s->isUnlocked = i % 3 == 0;
        s->isSelected = i == 4;
        s->unlockPay = i % 5;
        g.skins.push_back(s);
    }
    // Cards vary other fields than skins do: every second one is unlocked and count runs through 0
    // to 3, while isSelected and unlockPay keep their defaults. Each pass makes a new object, so
    // no two entries share one.
    for (int i = 0; i < cards; ++i) {
        auto s = std::make_shared<SaveData>();
        s->name = "Card " + std::to_string(i);
        s->index = i;
        s->id = "card_" + std::to_string(i);
        s->isUnlocked = i % 2 == 0;
        s->count = i % 4;
        g.interacts.push_back(s);
    }
    return g;
}

}  // namespace nrbf_test
