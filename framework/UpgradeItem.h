/*
 * Computes an upgradable stat from its saved level: price and value are both formulas over
 * _currentLevel. The base class holds what is saved about the item, and Describe and the JSON
 * records bind those members to their stored names. The derived class adds the tuning numbers, and
 * its value getters go through ValueAt, which takes its slope from valueStep.
 */
#pragma once
// An upgradable stat: its saved level, and the price and value formulas of each level.
#include <string>

#include "engine/storage/Json.h"
#include "engine/storage/nrbf/ClassInfo.h"
#include "framework/CurrencyType.h"

class UpgradeItemSave {
public:
    virtual ~UpgradeItemSave() = default;

    std::string name;
    std::string id;
    int _currentLevel = 0;

    int currentLevel() const { return _currentLevel; }
    void SetCurrentLevel(int v) {
        if (v != _currentLevel) _currentLevel = v;
    }
};

inline void Describe(nrbf::ClassInfo<UpgradeItemSave>& c) {
    c.Class("UpgradeItemSave", nrbf::FrameworkLibrary)
        .Field("name", &UpgradeItemSave::name)
        .Field("id", &UpgradeItemSave::id)
        .Field("_currentLevel", &UpgradeItemSave::_currentLevel);
}

class UpgradeItem : public UpgradeItemSave {
public:
    int maxLevel = 10;
    CurrencyType updateType = CurrencyType::Soft;
    int priceBase = 1000;
    int priceStep = 100;
    float priceScale = 1;
    int _price = 0;
    int pay = 1;
    CurrencyType currencyType = CurrencyType::Soft;
    float valueBase = 250;
    float valueMax = 270;
    int rewardPointBase = 50;

    // floor(priceBase + priceScale * (currentLevel * priceStep)), also kept in _price.
    int price();
    // (valueMax - valueBase) / maxLevel; 0 when there are no levels to spread it over.
    float valueStep() const;
    float currentValue() const { return ValueAt(currentLevel()); }
    float nextValue() const { return ValueAt(currentLevel() + 1); }
    float maxValue() const { return ValueAt(maxLevel); }
    float changedValue() const { return nextValue() - currentValue(); }
    int rewardPoint() const { return currentLevel() * rewardPointBase; }
    // SetCurrentLevel does not cap the level at maxLevel, so a higher level has to count as the
    // maximum too.
    bool isMax() const { return currentLevel() >= maxLevel; }

private:
    // A straight line from valueBase. With the defaults valueStep is (270 - 250) / 10 = 2, so
    // level 3 gives 256 and level 10 gives 270.
    float ValueAt(int level) const { return valueBase + valueStep() * static_cast<float>(level); }
};

JSON_RECORD(UpgradeItemSave, name, id, _currentLevel)
JSON_RECORD(UpgradeItem, name, id, _currentLevel, maxLevel, updateType, priceBase, priceStep, priceScale, _price, pay,
            currencyType, valueBase, valueMax, rewardPointBase)
