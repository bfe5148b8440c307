/*
 * Reads the game's six JSON asset files, checks their contents and hands the results to the
 * scene's data manager. Every reader follows one path: parse the root object, warn about foreign
 * keys, read the records, leave out or repair unsound ones, and add its errors to the caller's
 * count. Readers return an object even for broken text, so a bad file shows in the log and the
 * count, not as a null pointer. Load runs them all and then compares files with one another.
 * Shipped keeps one loaded set until the engine resets.
 */
#include "game/data/GameAssets.h"

#include <cmath>
#include <functional>
#include <set>

#include "engine/core/Engine.h"
#include "engine/storage/Files.h"
#include "engine/storage/Resources.h"
#include "game/data/AssetFields.h"
#include "game/data/DataManager.h"

namespace assets {
namespace {

// Adds to the counter instead of setting it, so one counter can run through several readers; null
// means the caller does not want the number.
void AddErrors(int* errors, const AssetFile& file) {
    if (errors) *errors += file.errors();
}

// The root object of a file, or nothing (an error) when the text is not a JSON object.
std::optional<Json> ParseRoot(AssetFile& file, const std::string& text) {
    std::string error;
    std::optional<Json> parsed = ParseJson(text, error);
    if (!parsed) {
        // The empty path marks an error of the file as a whole. The caller then goes on with the
        // default-built asset it already holds.
        file.Error("", "not valid JSON: " + error + "; using an empty asset");
        return std::nullopt;
    }
    Json& j = *parsed;
    if (!j.is_object()) {
        file.Error("", "expected an object at the top, found " + Excerpt(j) + "; using an empty asset");
        return std::nullopt;
    }
    return j;
}

// Builds the path used in messages, for instance list[3] for the fourth entry.
std::string At(const char* key, size_t i) { return std::string(key) + "[" + std::to_string(i) + "]"; }

// Reads root[key] as a list of records; check may refuse an item (it reports why), which is then left out.
template <class T>
std::vector<T> ReadList(AssetFile& file, const Json& root, const char* key,
                        const std::function<bool(T&, const std::string&)>& check) {
    std::vector<T> out;
    auto it = root.find(key);
    // A missing key is an error, but a list that is present and empty passes here in silence;
    // whether that is acceptable is for the calling reader to decide.
    if (it == root.end()) {
        file.Error(key, "missing; the asset is empty");
        return out;
    }
    if (!it->is_array()) {
        file.Error(key, "expected a list, found " + Excerpt(*it) + "; the asset is empty");
        return out;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& e = (*it)[i];
        // The index is the position in the file. Entries left out earlier do not shift it, so a
        // message can be matched to the text directly.
        const std::string where = At(key, i);
        if (!e.is_object()) {
            file.Error(where, "expected an object, found " + Excerpt(e) + "; left out");
            continue;
        }
        T item;
        JsonFieldReader reader(file, e, where);
        VisitFields(reader, item);
        reader.WarnUnknownKeys();
        // The check sees the filled record by reference and may alter it before it is stored; the
        // weapon reader uses this to put defaults in place of bad numbers. An empty check accepts
        // everything.
        if (check && !check(item, where)) continue;
        out.push_back(std::move(item));
    }
    return out;
}

// Top-level keys other than the asset's own.
void WarnOtherKeys(AssetFile& file, const Json& root, std::initializer_list<const char*> known) {
    // Foreign keys cost a warning only and do not stop the file from being read.
    for (auto it = root.begin(); it != root.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) file.Warning(it.key(), "no such field; ignored");
    }
}

// Ids match saved states to items: they must be present, unique and plain.
bool CheckId(AssetFile& file, const std::optional<std::string>& id, const std::string& where,
             std::set<std::string>& seen) {
    // A missing id and an empty one are treated alike. This test has to come first, since the
    // lines below dereference the id.
    if (OrEmpty(id).empty()) {
        file.Error(where + ".id", "missing; the item is left out");
        return false;
    }
    if (id->find_first_of(" '") != std::string::npos) {
        file.Error(where + ".id", "'" + *id + "' holds a blank or an apostrophe; the item is left out");
        return false;
    }
    // The set belongs to one read of one file and is shared by all its items. insert reports false
    // for an id already present, so the first item keeps it and the later one goes.
    if (!seen.insert(*id).second) {
        file.Error(where + ".id", "'" + *id + "' is used by an earlier item; the item is left out");
        return false;
    }
    return true;
}

// Relies on the order of the enum: the buff events must stay together between these two, and a new
// buff must be placed inside the range to be accepted on a card.
bool IsBuff(EventID id) { return id >= EventID::OnBuffSpeedUp && id <= EventID::OnBuffAddBullet; }

// The domain of each number of the configuration: below its least value (or not a number) it is an error,
// and the default takes its place.
struct IntDomain {
    const char* key;
    int GameConfig::*field;
    int least;
};
// The extra flag separates two kinds of lower bound. With least 0, a value of 0 is accepted when
// above is false and refused when it is true.
struct RealDomain {
    const char* key;
    float GameConfig::*field;
    float least;
    bool above;  // strictly above least
};
// A configuration number is range-checked only if it has a row here or in the table of reals.
// Those with least value 1 refuse 0 as well as negatives.
constexpr IntDomain kIntDomains[] = {
    {"_adShowFromLevel", &GameConfig::_adShowFromLevel, 0},
    {"adShowInterFTUE", &GameConfig::adShowInterFTUE, 0},
    {"_reviceCountDown", &GameConfig::_reviceCountDown, 0},
    {"_reviceCountMax", &GameConfig::_reviceCountMax, 0},
    {"_reviceNoThankCountDown", &GameConfig::_reviceNoThankCountDown, 0},
    {"_reviceFree", &GameConfig::_reviceFree, 0},
    {"_levelToShowInterAdsGameEnd", &GameConfig::_levelToShowInterAdsGameEnd, 0},
    {"playAtFirstTime", &GameConfig::playAtFirstTime, 0},
    {"_endlessWaveCheckpoint", &GameConfig::_endlessWaveCheckpoint, 1},
    {"_selecteSkillAtStart", &GameConfig::_selecteSkillAtStart, 0},
    {"_timeForBonusStage", &GameConfig::_timeForBonusStage, 0},
    {"_meleeDamage", &GameConfig::_meleeDamage, 0},
    {"_maxLevelUpgrade", &GameConfig::_maxLevelUpgrade, 1},
    {"_damageBase", &GameConfig::_damageBase, 0},
    {"_damagePerLevel", &GameConfig::_damagePerLevel, 0},
    {"_healthBase", &GameConfig::_healthBase, 1},
    {"_healthPerLevel", &GameConfig::_healthPerLevel, 0},
    {"_coinUpgradeBase", &GameConfig::_coinUpgradeBase, 0},
    {"_coinUpgradeMax", &GameConfig::_coinUpgradeMax, 0},
    {"_allyPerLevel", &GameConfig::_allyPerLevel, 1},
    {"_allyAtBuff", &GameConfig::_allyAtBuff, 0},
    {"_coinByAds", &GameConfig::_coinByAds, 0},
    {"_coinPerKillNormal", &GameConfig::_coinPerKillNormal, 0},
    {"_coincale", &GameConfig::_coincale, 0},
    {"_coinScaleByAds", &GameConfig::_coinScaleByAds, 0},
    {"_delayForGift", &GameConfig::_delayForGift, 0},
    {"_stagePerGroup", &GameConfig::_stagePerGroup, 1},
    {"_stageForMoney", &GameConfig::_stageForMoney, 0},
    {"_stageForBoss", &GameConfig::_stageForBoss, 0},
    {"_maxLevelDifficult", &GameConfig::_maxLevelDifficult, 1},
    {"canUpdateByAds", &GameConfig::canUpdateByAds, 0},
    {"rewardCount", &GameConfig::rewardCount, 0},
    {"_hpPerSecondAlly", &GameConfig::_hpPerSecondAlly, 0},
    {"_hpPerSecondEnemy", &GameConfig::_hpPerSecondEnemy, 0},
};
// The rows marked true are those for which zero is refused, such as the base speed and the endless
// scales.
constexpr RealDomain kRealDomains[] = {
    {"_timePlayToShowAd", &GameConfig::_timePlayToShowAd, 0, false},
    {"_timeToWaitOpenAd", &GameConfig::_timeToWaitOpenAd, 0, false},
    {"_timePlayToShowOpenAd", &GameConfig::_timePlayToShowOpenAd, 0, false},
    {"timeToWaitOpenInter", &GameConfig::timeToWaitOpenInter, 0, false},
    {"_timeCappingToShowInterIngame", &GameConfig::_timeCappingToShowInterIngame, 0, false},
    {"_timeToShowInterAdsInGame", &GameConfig::_timeToShowInterAdsInGame, 0, false},
    {"_timeForKillStreak", &GameConfig::_timeForKillStreak, 0, true},
    {"_speedBase", &GameConfig::_speedBase, 0, true},
    {"_speedPerLevel", &GameConfig::_speedPerLevel, 0, false},
    {"_amorBase", &GameConfig::_amorBase, 0, false},
    {"_amorPerLevel", &GameConfig::_amorPerLevel, 0, false},
    {"_coinUpgradeScale", &GameConfig::_coinUpgradeScale, 0, false},
    {"_endlessTotalScale", &GameConfig::_endlessTotalScale, 0, true},
    {"_endlessHPScale", &GameConfig::_endlessHPScale, 0, true},
    {"_endlessDmgScale", &GameConfig::_endlessDmgScale, 0, true},
    {"_damageAtBuff", &GameConfig::_damageAtBuff, 0, true},
    {"_atkSpeedAtBuff", &GameConfig::_atkSpeedAtBuff, 0, true},
    {"_coinRatePerKill", &GameConfig::_coinRatePerKill, 0, false},
    {"_winStreakStep", &GameConfig::_winStreakStep, 0, false},
    {"_winStreakScale", &GameConfig::_winStreakScale, 0, false},
    {"_loseStreakStep", &GameConfig::_loseStreakStep, 0, false},
    {"_loseStreakScale", &GameConfig::_loseStreakScale, 0, false},
};

void CheckDomains(AssetFile& file, GameConfig& c) {
    // A default-built configuration supplies the replacements. They are not checked themselves, so
    // the defaults in GameConfig have to satisfy both tables.
    const GameConfig shipped;
    for (const IntDomain& d : kIntDomains) {
        // Example: _healthBase given as 0 is below 1, so the error is logged and the default takes
        // its place, while 1 is left alone.
        if (c.*d.field >= d.least) continue;
        file.Error(d.key, std::to_string(c.*d.field) + " is below its least value " + std::to_string(d.least) +
                              "; using the default " + std::to_string(shipped.*d.field));
        c.*d.field = shipped.*d.field;
    }
    for (const RealDomain& d : kRealDomains) {
        const float v = c.*d.field;
        // The finite test is needed besides the comparison, because positive infinity would pass
        // any lower bound. With 0 given for both, _speedBase is replaced, being strict, and
        // _speedPerLevel stays.
        if (std::isfinite(v) && (d.above ? v > d.least : v >= d.least)) continue;
        file.Error(d.key, Excerpt(Json(v)) + (d.above ? " is not above " : " is below ") + Excerpt(Json(d.least)) +
                              "; using the default " + Excerpt(Json(shipped.*d.field)));
        c.*d.field = shipped.*d.field;
    }
}

// What the game plays with when a catalogue has nothing playable: the first of the shipped ones.
std::shared_ptr<SkinData> DefaultSkin() {
    auto s = std::make_shared<SkinData>();
    s->name = "Soldier";
    s->id = "Soldier";
    // Unlocked from the start, because this skin stands in when the list offers no other one.
    s->isUnlocked = true;
    s->unlockType = UnlockType::Cash;
    s->unlockPrice = 0;
    s->main = "Skins/Soldier";
    s->gameObject = "Skins/Soldier";
    return s;
}

// This record is appended without passing the reader's checks, so its numbers must meet them by
// themselves: a magazine of at least 1, a positive cycle and fire speed, no negative damage, and a
// drop rate from 0 to 1.
WeaponData DefaultWeapon() {
    WeaponData w;
    w.wpName = "Pistol";
    w.weaponType = WeaponType::Pistol;
    w.anim = "Anim/Pistol";
    w.messageAttack.totalAnimTime = 0.5f;
    w.messageAttack.triggerAt = 0.3f;
    w.messageAttack.fireSpeed = 1;
    w.messageAttack.damage = 20;
    w.pickupModel = "Pickups/Pistol";
    w.cartridge = 60;
    w.magazine = 12;
    w.reloadTime = 1.0f;
    w.dropRate = 0.3f;
    w.icon = "Icons/Pistol";
    return w;
}

}  // namespace

std::shared_ptr<ConfigAsset> ReadConfigAsset(const std::string& name, const std::string& text, int* errors) {
    AssetFile file(name);
    auto asset = std::make_shared<ConfigAsset>();
    if (auto root = ParseRoot(file, text)) {
        JsonFieldReader reader(file, *root, "");
        VisitFields(reader, asset->gameConfig);
        reader.WarnUnknownKeys();
        // Runs after the fields are read, so it judges the final values. A bad number costs only
        // itself; the rest of the configuration stays as the file gave it.
        CheckDomains(file, asset->gameConfig);
    }
    AddErrors(errors, file);
    return asset;
}

std::shared_ptr<SkinsAsset> ReadSkinsAsset(const std::string& name, const std::string& text, int* errors) {
    AssetFile file(name);
    auto asset = std::make_shared<SkinsAsset>();
    if (auto root = ParseRoot(file, text)) {
        WarnOtherKeys(file, *root, {"list"});
        std::set<std::string> ids;
        auto skins = ReadList<SkinData>(file, *root, "list", [&](SkinData& s, const std::string& where) {
            if (!CheckId(file, s.id, where, ids)) return false;
            // A price of 0 is allowed; only a negative one removes the skin.
            if (s.unlockPrice < 0) {
                file.Error(where + ".unlockPrice", std::to_string(s.unlockPrice) + " is negative; the item is left out");
                return false;
            }
            // The skin stays in the list despite the warning, since it may already be unlocked and
            // then needs no way to be bought.
            if (s.unlockType != UnlockType::Cash && s.unlockType != UnlockType::Ads && s.unlockType != UnlockType::Star)
                file.Warning(where + ".unlockType", std::string(EnumName(s.unlockType)) +
                                                        ": the shop offers no way to unlock this skin");
            return true;
        });
        // The records move into shared pointers, the form in which the catalogue's list holds its
        // skins.
        for (auto& s : skins) asset->list.push_back(std::make_shared<SkinData>(std::move(s)));
        // The emptiness test comes first because none_of is true for an empty list, which would
        // add a misleading warning to the error below.
        if (!asset->list.empty() &&
            std::none_of(asset->list.begin(), asset->list.end(), [](const auto& s) { return s->isUnlocked; }))
            file.Warning("list", "no skin is unlocked; the first one will be");
    }
    // Stands outside the root test on purpose: it also covers text that is not JSON, a missing
    // list and a list whose items were all refused.
    if (asset->list.empty()) {
        // Without a skin the player's character has no body to hold a weapon.
        asset->list.push_back(DefaultSkin());
        file.Error("list", "no skin; the built-in skin " + OrEmpty(asset->list[0]->id) + " is used");
    }
    // Has to follow the fallback, so that the missing-skin error is part of the count.
    AddErrors(errors, file);
    return asset;
}

std::shared_ptr<InteractsAsset> ReadInteractsAsset(const std::string& name, const std::string& text, int* errors) {
    AssetFile file(name);
    auto asset = std::make_shared<InteractsAsset>();
    if (auto root = ParseRoot(file, text)) {
        WarnOtherKeys(file, *root, {"list"});
        std::set<std::string> ids;
        auto cards = ReadList<InteractData>(file, *root, "list", [&](InteractData& c, const std::string& where) {
            if (!CheckId(file, c.id, where, ids)) return false;
            // The buff type matters only on a buff card; on other cards whatever stands there is
            // left unjudged.
            if (c.interactType == InteractType::Buff && !IsBuff(c.buffType)) {
                file.Error(where + ".buffType",
                           EnumToString(c.buffType) + " is not a buff; the card is left out");
                return false;
            }
            // Zero is refused along with negatives, so a coin card needs a value of at least 1.
            if (c.interactType == InteractType::Cash && c.value <= 0) {
                file.Error(where + ".value", std::to_string(c.value) + ": a coin card pays nothing; the card is left out");
                return false;
            }
            // Depends on how the card is claimed, not on what it gives: a buff card sold for coins
            // with a cost of 0 is left out as well.
            if (c.useType == UnlockType::Cash && c.useCost <= 0) {
                file.Error(where + ".useCost", std::to_string(c.useCost) + ": a card sold for coins needs a price; "
                                                                           "the card is left out");
                return false;
            }
            // None is accepted without a message. Other types outside this list draw a warning,
            // but the card is kept.
            if (c.useType != UnlockType::None && c.useType != UnlockType::Ads && c.useType != UnlockType::Cash)
                file.Warning(where + ".useType",
                             std::string(EnumName(c.useType)) + ": the card shows no claim button");
            return true;
        });
        for (auto& c : cards) asset->list.push_back(std::make_shared<InteractData>(std::move(c)));
        if (asset->list.size() < 2)
            file.Error("list", "the card popup draws from at least 2 cards, found " + std::to_string(asset->list.size()));
    }
    AddErrors(errors, file);
    return asset;
}

std::shared_ptr<WeaponsAsset> ReadWeaponsAsset(const std::string& name, const std::string& text, int* errors) {
    AssetFile file(name);
    auto asset = std::make_shared<WeaponsAsset>();
    if (auto root = ParseRoot(file, text)) {
        WarnOtherKeys(file, *root, {"list"});
        std::set<WeaponType> types;
        asset->list = ReadList<WeaponData>(file, *root, "list", [&](WeaponData& w, const std::string& where) {
            // The type is how a weapon is looked up later, so a record without one could not be
            // found.
            if (w.weaponType == WeaponType::None) {
                file.Error(where + ".weaponType", "missing or None; the weapon is left out");
                return false;
            }
            if (w.magazine <= 0 || w.cartridge < 0) {
                // When both numbers are wrong the message names the magazine. A cartridge of 0 is
                // accepted, a magazine of 0 is not.
                file.Error(where + (w.magazine <= 0 ? ".magazine" : ".cartridge"),
                           "a weapon needs a magazine of at least 1 and no negative cartridge; left out");
                return false;
            }
            // Numbers a weapon is still sound without: the record's default stands in.
            const WeaponData plain;
            // Written as a negated comparison because every ordered comparison with NaN is false:
            // NaN >= 0 fails and is caught here. Infinity passes the comparison and needs the
            // second test.
            if (!(w.reloadTime >= 0) || !std::isfinite(w.reloadTime)) {
                file.Error(where + ".reloadTime", Excerpt(Json(w.reloadTime)) + " is below 0.0; using the default " +
                                                      Excerpt(Json(plain.reloadTime)));
                w.reloadTime = plain.reloadTime;
            }
            // Both ends belong to the range, so 0 and 1 are kept. The upper bound also catches
            // infinity, which is why no separate finite test is needed.
            if (!(w.dropRate >= 0 && w.dropRate <= 1)) {
                file.Error(where + ".dropRate", Excerpt(Json(w.dropRate)) + " is not a share from 0 to 1; using the default " +
                                                    Excerpt(Json(plain.dropRate)));
                w.dropRate = plain.dropRate;
            }
            const MessageAttack& m = w.messageAttack;
            if (!(m.totalAnimTime > 0) || !(m.fireSpeed > 0) || m.damage < 0) {
                file.Error(where + ".messageAttack",
                           "an attack needs a positive cycle and fire speed and no negative damage; left out");
                return false;
            }
            // Noted only after all the refusals, so a weapon that was left out does not make a
            // later sound one of the same type look like a duplicate. Duplicates stay in the list.
            if (!types.insert(w.weaponType).second)
                file.Warning(where + ".weaponType", std::string(EnumName(w.weaponType)) +
                                                        " appears twice; only the first is ever used");
            return true;
        });
    }
    // Like the skin fallback, this also applies when the text was not a JSON object or every
    // weapon was refused.
    if (asset->list.empty()) {
        asset->list.push_back(DefaultWeapon());
        file.Error("list", "no weapon; the built-in " + asset->list[0].wpName + " arms the player's character");
    }
    AddErrors(errors, file);
    return asset;
}

std::shared_ptr<BoxOpenItemAsset> ReadBoxOpenItemAsset(const std::string& name, const std::string& text, int* errors) {
    AssetFile file(name);
    auto asset = std::make_shared<BoxOpenItemAsset>();
    if (auto root = ParseRoot(file, text)) {
        // The sum and the sorted list are computed here, never trusted from the file.
        WarnOtherKeys(file, *root, {"ratioConfig"});
        asset->ratioConfig = ReadList<ItemRating>(file, *root, "ratioConfig", [&](ItemRating& r, const std::string& where) {
            // A weight of 0 is accepted and keeps its row. NaN fails the comparison and infinity
            // the finite test; either would spoil a sum of weights.
            if (!(r.rate >= 0) || !std::isfinite(r.rate)) {
                file.Error(where + ".rate", "a weight must not be negative; the row is left out");
                return false;
            }
            if (r.item == eItemInBox::None) file.Warning(where + ".item", "None is never given out; the row only slows the draw");
            return true;
        });
        // Must come after the list is filled and filtered, so that the derived data covers exactly
        // the rows that were accepted.
        asset->HandleRatioConfig();
        // Looks at the table as a whole, because rows that are sound one by one can still add up
        // to nothing: one None row of weight 5 and one item of weight 0 leave no item to give out.
        // The table is returned all the same.
        bool drawable = std::any_of(asset->ratioConfig.begin(), asset->ratioConfig.end(),
                                    [](const ItemRating& r) { return r.item != eItemInBox::None && r.rate > 0; });
        if (!drawable) file.Error("ratioConfig", "no item other than None has a positive weight; boxes will be empty");
    }
    AddErrors(errors, file);
    return asset;
}

std::shared_ptr<LevelConfigAsset> ReadLevelConfigAsset(const std::string& name, const std::string& text, int* errors) {
    AssetFile file(name);
    auto asset = std::make_shared<LevelConfigAsset>();
    if (auto root = ParseRoot(file, text)) {
        WarnOtherKeys(file, *root, {"levelConfigs"});
        asset->levelConfigs = ReadList<LevelConfig>(file, *root, "levelConfigs", [&](LevelConfig& c, const std::string& where) {
            // The name has to be a bare one, without a path; the empty name is tested separately
            // so that a level without a scene is refused too.
            if (!Paths::IsBareName(c.mapLevelScene) || c.mapLevelScene.empty()) {
                file.Error(where + ".mapLevelScene", "'" + c.mapLevelScene + "' is not a scene name; the level is left out");
                return false;
            }
            for (char ch : c.textCollect)
                if (ch < 'A' || ch > 'Z') {
                    file.Error(where + ".textCollect",
                               "'" + c.textCollect + "' holds more than the letters A to Z; the level is left out");
                    return false;
                }
            // Zero is acceptable at this point for all four counts; the mode decides below which
            // of them must be positive.
            if (c.itemAmount < 0 || c.totalMonsterCount < 0 || c.limitMonsterExist < 0 || c.limitHumanExist < 0) {
                file.Error(where, "counts must not be negative; the level is left out");
                return false;
            }
            // Only what the level's own mode depends on is required. A letter level may have no
            // monsters, and a kill level may leave the item fields empty.
            switch (c.gameMode) {
                case GameMode::CollectLetter:
                    if (c.textCollect.empty()) {
                        file.Error(where + ".textCollect", "a letter level needs letters; the level is left out");
                        return false;
                    }
                    break;
                case GameMode::KillEnemy:
                    // Both are needed: a total of 20 with a limit of 0 would leave no room to
                    // place a single monster.
                    if (c.totalMonsterCount <= 0 || c.limitMonsterExist <= 0) {
                        file.Error(where + ".totalMonsterCount",
                                   "a kill level needs monsters to kill and to place; the level is left out");
                        return false;
                    }
                    break;
                case GameMode::MysteryBox:
                    // Monster is an entry of the box enum but not something to collect, so it is
                    // refused just as None is.
                    if (c.itemCollectRequire == eItemInBox::None || c.itemCollectRequire == eItemInBox::Monster ||
                        c.itemAmount <= 0) {
                        file.Error(where + ".itemCollectRequire",
                                   "a mystery-box level needs an item to collect and an amount; the level is left out");
                        return false;
                    }
                    break;
            }
            // What the editor's numbering tool would make of the record.
            GameMode derived = !c.textCollect.empty()                       ? GameMode::CollectLetter
                               : c.itemCollectRequire != eItemInBox::None ? GameMode::MysteryBox
                                                                            : GameMode::KillEnemy;
            // Letters take precedence over a required item, and an item over kills. A record with
            // the letters "CAT" that is marked KillEnemy therefore draws a warning, yet keeps the
            // mode it was given.
            if (derived != c.gameMode)
                file.Warning(where + ".gameMode", std::string(EnumName(c.gameMode)) + " where the record's contents make it " +
                                                      EnumName(derived));
            return true;
        });
        // Also reported when levels were listed but all of them were refused. The list itself
        // stays empty.
        if (asset->levelConfigs.empty()) file.Error("levelConfigs", "no level; a default level will be played");
    }
    AddErrors(errors, file);
    return asset;
}

// Covers what a single reader cannot see, namely whether two files agree. Either comparison is
// skipped when one of its assets is null. Nothing is changed or removed; the result is the number
// of disagreements, which Load adds to its total.
int CheckTogether(const GameAssets& a) {
    int errors = 0;
    if (a.boxItems && a.weapons) {
        AssetFile file(GameAssets::kWeaponsFile);
        std::set<eItemInBox> reported;
        for (const ItemRating& r : a.boxItems->ratioConfig) {
            WeaponType type = BoxOpenItemAsset::ConvertToWeaponType(r.item);
            // The order of the tests matters: the item enters the set only once it is known to be
            // a weapon that the list lacks. A table that names the same missing weapon in three
            // rows thus gives one error.
            if (type == WeaponType::None || a.weapons->GetDataByType(type) || !reported.insert(r.item).second) continue;
            // Charged to the weapon file, although the box table is what asks for the weapon.
            file.Error("list", std::string("no ") + EnumName(type) + ", which the mystery boxes give out as " +
                                   EnumName(r.item));
        }
        errors += file.errors();
    }
    if (a.levels && a.boxItems) {
        AssetFile file(GameAssets::kLevelsFile);
        for (size_t i = 0; i < a.levels->levelConfigs.size(); ++i) {
            const LevelConfig& c = a.levels->levelConfigs[i];
            if (c.gameMode != GameMode::MysteryBox) continue;
            bool other = std::any_of(a.boxItems->ratioConfig.begin(), a.boxItems->ratioConfig.end(), [&](const ItemRating& r) {
                // Looks for something to fill the boxes that do not hold the wanted item. If a
                // level collects item X and the table has weight only on X and None, the level is
                // reported; one more item with a weight above 0 satisfies it.
                return r.item != eItemInBox::None && r.item != c.itemCollectRequire && r.rate > 0;
            });
            if (!other)
                file.Error(At("levelConfigs", i) + ".itemCollectRequire",
                           std::string("the box table holds nothing but ") + EnumName(c.itemCollectRequire) +
                               " for the other boxes");
        }
        errors += file.errors();
    }
    return errors;
}

}  // namespace assets

namespace {
// The asset type is deduced from the reader passed in, so a reader whose type differs from the
// field being assigned does not compile.
template <class Asset>
std::shared_ptr<Asset> LoadFile(const char* file,
                                std::shared_ptr<Asset> (*read)(const std::string&, const std::string&, int*),
                                int* errors) {
    std::optional<std::string> text = Resources::LoadText(file);
    // An unreadable file counts as one error and does not stop the load; the other files are still
    // read.
    if (!text) {
        assets::AssetFile f(file);
        f.Error("", "cannot be read from " + Paths::AssetsPath() + "; using an empty asset");
        if (errors) ++*errors;
        return std::make_shared<Asset>();
    }
    return read(file, *text, errors);
}
}  // namespace

GameAssets GameAssets::Load(int* errors) {
    // A local counter means the readers have somewhere to count even when the caller passed null.
    // The caller's number is overwritten at the end, not added to as in the readers.
    int count = 0;
    GameAssets a;
    a.config = LoadFile(kConfigFile, &assets::ReadConfigAsset, &count);
    a.skins = LoadFile(kSkinsFile, &assets::ReadSkinsAsset, &count);
    a.interacts = LoadFile(kInteractsFile, &assets::ReadInteractsAsset, &count);
    a.weapons = LoadFile(kWeaponsFile, &assets::ReadWeaponsAsset, &count);
    a.boxItems = LoadFile(kBoxItemsFile, &assets::ReadBoxOpenItemAsset, &count);
    a.levels = LoadFile(kLevelsFile, &assets::ReadLevelConfigAsset, &count);
    // Must stay behind the six loads, since it compares their finished results.
    count += assets::CheckTogether(a);
    if (errors) *errors = count;
    return a;
}

// Loads on the first call and returns the same set afterwards. The returned reference holds only
// until the engine resets; copies of the pointers inside keep their assets alive beyond that.
const GameAssets& GameAssets::Shipped() {
    static std::optional<GameAssets> shipped;
    // A function-level static is initialised once, so the reset handler is registered a single
    // time however often this is called. The handler only empties the cache; the files are read
    // again at the next call.
    static bool hooked = [] {
        Engine::AddResetHandler("GameAssets", [] { shipped.reset(); });
        return true;
    }();
    (void)hooked;
    if (!shipped) shipped = Load();
    return *shipped;
}

// Hands over pointers, not copies of the assets: managers filled from the same set share its
// objects, and a change made through one is seen by the others. Whatever the manager had assigned
// before is replaced.
void GameAssets::AssignTo(DataManager& m) const {
    m.configAsset = config;
    m.skinsAsset = skins;
    m.interactsAsset = interacts;
    m.weaponsAsset = weapons;
    m.levelsAsset = levels;
    m.boxOpenItemAsset = boxItems;
}
