#pragma once
// Catalogue items and the form their per-player state takes in the save file.
#include <optional>
#include <string>

#include "engine/storage/EnumNames.h"
#include "engine/storage/nrbf/ClassInfo.h"

// How a catalogue item is unlocked.
enum class UnlockType { None = 0, Cash = 1, Gem = 2, Ads = 3, Star = 4, Level = 5, All = 9999 };

template <>
struct EnumNames<UnlockType> {
    static constexpr std::pair<UnlockType, const char*> table[] = {
        {UnlockType::None, "None"}, {UnlockType::Cash, "Cash"},   {UnlockType::Gem, "Gem"},
        {UnlockType::Ads, "Ads"},   {UnlockType::Star, "Star"},   {UnlockType::Level, "Level"},
        {UnlockType::All, "All"},
    };
};

// The text of a string that may be none; none reads as "".
inline const std::string& OrEmpty(const std::optional<std::string>& s) {
    static const std::string empty;
    return s ? *s : empty;
}

// The state of one catalogue item. Saved copies are always plain SaveData.
class SaveData {
public:
    SaveData() = default;
    // Keeps only the name, the id and the two flags.
    SaveData(int /*index*/, std::string id_, std::string name_, std::string /*description*/, bool selected,
             bool unlocked, int /*unlockPrice*/, UnlockType /*unlockType*/)
        : name(std::move(name_)), id(std::move(id_)), isUnlocked(unlocked), isSelected(selected) {}
    virtual ~SaveData() = default;

    std::optional<std::string> name;
    int index = 0;
    std::optional<std::string> id;  // saved states are matched to items by it
    bool isUnlocked = false;
    bool isSelected = false;
    int count = -1;
    int unlockPay = 0;  // rewarded ads watched towards the unlock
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

// One skin of the player's character. Pictures and the model are resource names.
class SkinData : public SaveData {
public:
    UnlockType unlockType = UnlockType::Cash;
    int unlockPrice = 1;  // coins, ads or finished levels, by unlockType
    std::string main;        // the shop's thumbnail
    std::string background;  // not read for skins
    std::string gameObject;  // the character model template
};
