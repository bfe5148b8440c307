/*
 * Binds JSON text to C++ records through one visitor per direction. A VisitFields overload calls
 * the visitor once per field with a key and a reference, and the visitor decides what happens
 * there. A type that has its own VisitFields is entered as a nested object by a new visitor; any
 * other type goes to a Convert overload when reading or a ToJsonValue overload when writing.
 * Readers of one file share one AssetFile, so problems at every depth land in the same counters.
 * After the walk of a record, WarnUnknownKeys must run, since it relies on the keys the walk
 * collected.
 */
#pragma once
// The data assets' fields, listed once per record (VisitFields) and walked by a reader that checks every
// field of a JSON file and by a writer that dumps a record with its field names as keys.
//
// The reader never throws: a field of the wrong type, an unknown enumeration name or a misspelt key is an
// error or a warning naming the file and the field, and the field keeps its default.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/storage/EnumNames.h"
#include "engine/storage/Json.h"
#include "framework/EnumNames.h"
#include "game/data/Catalogues.h"
#include "game/data/GameConfig.h"
#include "game/data/LevelConfig.h"

namespace assets {

// Diagnostics of one data file, named as under the asset root ("catalogues/skins.json").
class AssetFile {
public:
    explicit AssetFile(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    // "[Assets] <file>: <where>: <what>"
    void Error(const std::string& where, const std::string& what);
    void Warning(const std::string& where, const std::string& what);
    int errors() const { return errors_; }
    int warnings() const { return warnings_; }

private:
    std::string name_;
    int errors_ = 0;
    int warnings_ = 0;
};

// A short excerpt of a value for a log line.
std::string Excerpt(const Json& j);

// One JSON value into one field; false leaves the field alone and says what was expected.
bool Convert(const Json& j, bool& out, std::string& expected);
// Each out parameter is a non-const reference, so a field must have exactly one of these types. A
// double or int16_t field fails to compile instead of being narrowed silently.
bool Convert(const Json& j, int32_t& out, std::string& expected);
bool Convert(const Json& j, int64_t& out, std::string& expected);
bool Convert(const Json& j, float& out, std::string& expected);
bool Convert(const Json& j, std::string& out, std::string& expected);
bool Convert(const Json& j, std::optional<std::string>& out, std::string& expected);
bool Convert(const Json& j, std::vector<std::string>& out, std::string& expected);

// Assigns only once the name has been recognised, so a bad value leaves the field as it was. The
// text put in expected completes the reader's sentence: "expected one of <names>, found <excerpt>;
// keeping the default".
template <NamedEnum E>
bool Convert(const Json& j, E& out, std::string& expected) {
    if (auto v = EnumFromJson<E>(j)) {
        out = *v;
        return true;
    }
    expected = "one of " + EnumNameList<E>();
    return false;
}

// Declared early because the concept below names the reader while the reader's own body uses the
// concept.
class JsonFieldReader;
class JsonFieldWriter;

// True for a type that has a VisitFields overload. The overloads stand at global scope further
// down and are found through the record's own namespace by argument-dependent lookup, so a record
// in another namespace needs its overload there too. The overload must be declared before the
// first use of Record on that type, because the answer may not change later in the program.
template <class T>
concept Record = requires(JsonFieldReader& r, T& t) { VisitFields(r, t); };

// Reads one JSON object into one record. For the outermost object the caller runs VisitFields and
// then WarnUnknownKeys; nested objects get both calls from operator().
class JsonFieldReader {
public:
    // An empty path marks the outermost object, whose keys are then reported without a prefix.
    JsonFieldReader(AssetFile& file, const Json& object, std::string path)
        : file_(file), object_(object), path_(std::move(path)) {}

    template <class T>
    void operator()(const char* key, T& field) {
        // Recorded before the lookup, so seen_ holds every key the record knows, present or not. A
        // key whose value has the wrong type is thus reported once as an error and not a second
        // time as unknown.
        seen_.insert(key);
        auto it = object_.find(key);
        // A missing key is no error: the field silently keeps the value it had before the walk.
        if (it == object_.end()) return;
        // With path "messageAttack" and key "damage" this gives "messageAttack.damage"; with an
        // empty path it gives "damage".
        const std::string where = path_.empty() ? std::string(key) : path_ + "." + key;
        // Has to be a compile-time branch: a plain int has no VisitFields and a record has no
        // Convert, so neither side compiles for every T.
        if constexpr (Record<T>) {
            // The whole nested record keeps its defaults when the value is, say, a number or a
            // list.
            if (!it->is_object()) {
                file_.Error(where, "expected an object, found " + Excerpt(*it));
                return;
            }
            // The inner reader has its own seen_, so equal key names at two depths don't hide each
            // other.
            JsonFieldReader inner(file_, *it, where);
            VisitFields(inner, field);
            // Must follow the walk: before it the inner seen_ is empty and each key in the object
            // would look unknown.
            inner.WarnUnknownKeys();
        } else {
            std::string expected;
            // Convert fills expected only on failure, so it is read only inside this branch.
            if (!Convert(*it, field, expected))
                file_.Error(where, "expected " + expected + ", found " + Excerpt(*it) + "; keeping the default");
        }
    }

    // A key the record does not have is most likely a misspelt field.
    void WarnUnknownKeys() const;

private:
    // Both references are borrowed: the AssetFile and the parsed JSON must outlive the reader.
    AssetFile& file_;
    const Json& object_;
    std::string path_;
    // The transparent comparator lets a key be looked up without first building a std::string.
    std::set<std::string, std::less<>> seen_;
};

using OrderedJson = nlohmann::ordered_json;

// A new kind of plain field needs an overload here and a matching Convert above; with only one of
// them it can be read but not dumped, or the reverse.
OrderedJson ToJsonValue(bool v);
OrderedJson ToJsonValue(int32_t v);
OrderedJson ToJsonValue(int64_t v);
OrderedJson ToJsonValue(float v);
OrderedJson ToJsonValue(const std::string& v);
OrderedJson ToJsonValue(const std::optional<std::string>& v);
OrderedJson ToJsonValue(const std::vector<std::string>& v);
// Written by name, the same form that the enumeration Convert asks for.
template <NamedEnum E>
OrderedJson ToJsonValue(E v) {
    return EnumToString(v);
}

// Builds one JSON object from one record. It only reads the fields, yet takes them as T& because
// VisitFields accepts its record by non-const reference, so a const record cannot be dumped
// directly.
class JsonFieldWriter {
public:
    template <class T>
    void operator()(const char* key, T& field) {
        if constexpr (Record<T>) {
            // The nested record is finished in a writer of its own and then moved under its key.
            JsonFieldWriter inner;
            VisitFields(inner, field);
            json_[key] = inner.Take();
        } else {
            json_[key] = ToJsonValue(field);
        }
    }
    // Moves the tree out and leaves the writer without it, so call it once, after the walk.
    OrderedJson Take() { return std::move(json_); }

private:
    // Starts as an object, so a record without fields dumps as {} and not null. The ordered type
    // keeps insertion order, which makes the dump follow the order of the VisitFields calls.
    OrderedJson json_ = OrderedJson::object();
};

}  // namespace assets

// ---- the records' fields, in declaration order ----

template <class V>
void VisitFields(V& v, GameConfigBase& c) {
    // The strings are the keys of the data files and must match them letter for letter. Renaming a
    // member is harmless, but changing its string makes existing files fall back to the default
    // for that field.
    v("buildVersion", c.buildVersion);
    v("FTUE_Play", c.FTUE_Play);
    v("_FTUE_Character", c._FTUE_Character);
    v("_FTUE_CharacterSelect", c._FTUE_CharacterSelect);
    v("_FTUE_Level", c._FTUE_Level);
    v("_FTUE_LevelVariant", c._FTUE_LevelVariant);
    v("_timePlayToShowAd", c._timePlayToShowAd);
    v("_timePlayToShowAdReduce", c._timePlayToShowAdReduce);
    v("_timeToWaitOpenAd", c._timeToWaitOpenAd);
    v("_timePlayToShowOpenAd", c._timePlayToShowOpenAd);
    v("_adShowFromLevel", c._adShowFromLevel);
    v("_adInterOnComplete", c._adInterOnComplete);
    v("adShowInterFTUE", c.adShowInterFTUE);
    v("adUseBackup", c.adUseBackup);
    v("adUseBackupRewardInter", c.adUseBackupRewardInter);
    v("adUseBackupBannerInter", c.adUseBackupBannerInter);
    v("adUseOpenBackup", c.adUseOpenBackup);
    v("adUseNative", c.adUseNative);
    v("adUseInPlay", c.adUseInPlay);
    v("forceInterToReward", c.forceInterToReward);
    v("forceRewardToInter", c.forceRewardToInter);
    v("forceInterEverywhere", c.forceInterEverywhere);
    v("_reviceCountDown", c._reviceCountDown);
    v("_reviceCountMax", c._reviceCountMax);
    v("_reviceNoThankCountDown", c._reviceNoThankCountDown);
    v("_reviceFree", c._reviceFree);
    v("_reviceType", c._reviceType);
}

template <class V>
void VisitFields(V& v, GameConfig& c) {
    // The cast picks the base overload; without it the call would choose this same function and
    // recurse without end. The same visitor is passed on, so base and derived keys lie side by
    // side in one flat object and share one seen_.
    VisitFields(v, static_cast<GameConfigBase&>(c));
    v("bundleVersion", c.bundleVersion);
    v("timeToWaitOpenInter", c.timeToWaitOpenInter);
    v("isNeedInternet", c.isNeedInternet);
    v("_levelToShowInterAdsGameEnd", c._levelToShowInterAdsGameEnd);
    v("_timeCappingToShowInterIngame", c._timeCappingToShowInterIngame);
    v("playAtFirstTime", c.playAtFirstTime);
    v("_endlessWaveCheckpoint", c._endlessWaveCheckpoint);
    v("_timeToShowInterAdsInGame", c._timeToShowInterAdsInGame);
    v("_selecteSkillAtStart", c._selecteSkillAtStart);
    v("_timeForBonusStage", c._timeForBonusStage);
    v("_timeForKillStreak", c._timeForKillStreak);
    v("_meleeDamage", c._meleeDamage);
    v("_maxLevelUpgrade", c._maxLevelUpgrade);
    v("_damageBase", c._damageBase);
    v("_damagePerLevel", c._damagePerLevel);
    v("_healthBase", c._healthBase);
    v("_healthPerLevel", c._healthPerLevel);
    v("_speedBase", c._speedBase);
    v("_speedPerLevel", c._speedPerLevel);
    v("_amorBase", c._amorBase);
    v("_amorPerLevel", c._amorPerLevel);
    v("_coinUpgradeBase", c._coinUpgradeBase);
    v("_coinUpgradeScale", c._coinUpgradeScale);
    v("_coinUpgradeMax", c._coinUpgradeMax);
    v("_allyPerLevel", c._allyPerLevel);
    v("_endlessTotalScale", c._endlessTotalScale);
    v("_endlessHPScale", c._endlessHPScale);
    v("_endlessDmgScale", c._endlessDmgScale);
    v("_damageAtBuff", c._damageAtBuff);
    v("_atkSpeedAtBuff", c._atkSpeedAtBuff);
    v("_allyAtBuff", c._allyAtBuff);
    v("_coinRatePerKill", c._coinRatePerKill);
    v("_coinByAds", c._coinByAds);
    v("_coinPerKillNormal", c._coinPerKillNormal);
    v("_coincale", c._coincale);
    v("_coinScaleByAds", c._coinScaleByAds);
    v("_delayForGift", c._delayForGift);
    v("_stagePerGroup", c._stagePerGroup);
    v("_stageForMoney", c._stageForMoney);
    v("_stageForBoss", c._stageForBoss);
    v("_maxLevelDifficult", c._maxLevelDifficult);
    v("_winStreakStep", c._winStreakStep);
    v("_winStreakScale", c._winStreakScale);
    v("_loseStreakStep", c._loseStreakStep);
    v("_loseStreakScale", c._loseStreakScale);
    v("canUpdateByAds", c.canUpdateByAds);
    v("rewardCount", c.rewardCount);
    v("_hpPerSecondAlly", c._hpPerSecondAlly);
    v("_hpPerSecondEnemy", c._hpPerSecondEnemy);
}

// A type derived from SaveData without an overload of its own would still match this one, and only
// these seven fields would be visited. The unlock, selection and count values read here are the
// starting state that ConvertToData later overlays with the player's save.
template <class V>
void VisitFields(V& v, SaveData& d) {
    v("name", d.name);
    v("index", d.index);
    v("id", d.id);
    v("isUnlocked", d.isUnlocked);
    v("isSelected", d.isSelected);
    v("count", d.count);
    v("unlockPay", d.unlockPay);
}

// The SaveData keys come first in a dump, at the same level as the skin's own.
template <class V>
void VisitFields(V& v, SkinData& d) {
    VisitFields(v, static_cast<SaveData&>(d));
    v("unlockType", d.unlockType);
    v("unlockPrice", d.unlockPrice);
    v("main", d.main);
    v("background", d.background);
    v("gameObject", d.gameObject);
}

template <class V>
void VisitFields(V& v, InteractData& d) {
    VisitFields(v, static_cast<SaveData&>(d));
    v("description", d.description);
    v("main", d.main);
    v("background", d.background);
    v("useType", d.useType);
    v("useCost", d.useCost);
    v("interactType", d.interactType);
    v("value", d.value);
    v("buffType", d.buffType);
}

// Having this overload makes a field of type MessageAttack a nested object in the file.
template <class V>
void VisitFields(V& v, MessageAttack& m) {
    v("totalAnimTime", m.totalAnimTime);
    v("triggerAt", m.triggerAt);
    v("fireSpeed", m.fireSpeed);
    v("damage", m.damage);
}

template <class V>
void VisitFields(V& v, WeaponData& w) {
    v("wpName", w.wpName);
    v("weaponType", w.weaponType);
    v("anim", w.anim);
    v("messageAttack", w.messageAttack);
    v("pickupModel", w.pickupModel);
    v("cartridge", w.cartridge);
    v("magazine", w.magazine);
    v("reloadTime", w.reloadTime);
    v("dropRate", w.dropRate);
    v("icon", w.icon);
}

// A member added to the struct stays out of reach until it is listed here: the reader treats its
// key as unknown and the writer leaves it out.
template <class V>
void VisitFields(V& v, LevelConfig& c) {
    v("level", c.level);
    v("timeLimit", c.timeLimit);
    v("gameMode", c.gameMode);
    v("textCollect", c.textCollect);
    v("itemCollectRequire", c.itemCollectRequire);
    v("itemAmount", c.itemAmount);
    v("totalMonsterCount", c.totalMonsterCount);
    v("limitMonsterExist", c.limitMonsterExist);
    v("limitHumanExist", c.limitHumanExist);
    v("mapLevelScene", c.mapLevelScene);
}

// Only the raw weight is visited. The table's rateSum and sortedRateList are derived from it, so
// HandleRatioConfig has to run after reading.
template <class V>
void VisitFields(V& v, ItemRating& r) {
    v("item", r.item);
    v("rate", r.rate);
}
