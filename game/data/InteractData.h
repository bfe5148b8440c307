#pragma once
// One skill or reward card of the three-card popup. Its claim count is kept in the player's record.
#include <memory>
#include <string>

#include "engine/storage/EnumNames.h"
#include "framework/EventID.h"
#include "game/data/SaveData.h"

// What a card grants.
enum class InteractType { Cash = 0, Weapon = 1, Buff = 2, Skin = 3 };

inline std::span<const EnumEntry<InteractType>> EnumEntries(InteractType) {
    static constexpr EnumEntry<InteractType> table[] = {
        {InteractType::Cash, "Cash"},
        {InteractType::Weapon, "Weapon"},
        {InteractType::Buff, "Buff"},
        {InteractType::Skin, "Skin"},
    };
    return table;
}

class InteractData : public SaveData {
public:
    std::string description;
    std::string main;        // the card's picture
    std::string background;  // the card's frame
    UnlockType useType = UnlockType::Ads;  // None: free, Ads: a rewarded ad, Cash: coins
    int useCost = 0;
    InteractType interactType = InteractType::Cash;
    int value = 0;
    EventID buffType = EventID::None;  // the buff a Buff card posts

    // A new card with the look and the grant of this one; id, index, flags and cost are a new card's.
    std::shared_ptr<InteractData> Clone() const {
        auto c = std::make_shared<InteractData>();
        c->name = name;
        c->description = description;
        c->main = main;
        c->background = background;
        c->useType = useType;
        c->interactType = interactType;
        c->value = value;
        c->buffType = buffType;
        return c;
    }
};
