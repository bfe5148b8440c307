#pragma once
// The item record of the generic catalogue.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/DateTime.h"
#include "engine/storage/Json.h"
#include "engine/storage/nrbf/ClassInfo.h"
#include "framework/CurrencyType.h"

class ItemData {
public:
    virtual ~ItemData() = default;

    std::string name;
    std::string id;
    std::string idThumb;
    int index = 0;
    std::string description;
    bool isPublish = true;
    CurrencyType unlock = CurrencyType::Level;
    int unlockPrice = 1;
    bool isUnlocked = false;
    CurrencyType currencyType = CurrencyType::Soft;
    int price = 1;
    CurrencyType isOwnerBy = CurrencyType::Soft;
    int isOwnerPay = 0;
    bool isOwner = false;
    bool isSelected = false;
    int count = -1;
    int64_t _timeTrial = 0;  // a date, in ticks

    // When no date is held, reads the one stored in the preferences under the item's id. A stored value
    // that is not a number, or not a date, counts as none and is logged.
    DateTime timeTrial();
    // Keeps the date and stores it (as decimal ticks) under the item's id.
    void SetTimeTrial(const DateTime& value);
    bool isTrial();
};

// Whole numbers as stored texts hold them: optional blanks around, an optional sign, digits with
// optional "," group separators. Nothing for anything else or a value out of range.
std::optional<int64_t> ParseStoredInt64(std::string_view text);

inline void Describe(nrbf::ClassInfo<ItemData>& c) {
    c.Class("ItemData", nrbf::FrameworkLibrary)
        .Field("name", &ItemData::name)
        .Field("id", &ItemData::id)
        .Field("idThumb", &ItemData::idThumb)
        .Field("index", &ItemData::index)
        .Field("description", &ItemData::description)
        .Field("isPublish", &ItemData::isPublish)
        .Field("unlock", &ItemData::unlock)
        .Field("unlockPrice", &ItemData::unlockPrice)
        .Field("isUnlocked", &ItemData::isUnlocked)
        .Field("currencyType", &ItemData::currencyType)
        .Field("price", &ItemData::price)
        .Field("isOwnerBy", &ItemData::isOwnerBy)
        .Field("isOwnerPay", &ItemData::isOwnerPay)
        .Field("isOwner", &ItemData::isOwner)
        .Field("isSelected", &ItemData::isSelected)
        .Field("count", &ItemData::count)
        .Field("_timeTrial", &ItemData::_timeTrial);
}

JSON_RECORD(ItemData, name, id, idThumb, index, description, isPublish, unlock, unlockPrice, isUnlocked, currencyType,
            price, isOwnerBy, isOwnerPay, isOwner, isSelected, count, _timeTrial)
