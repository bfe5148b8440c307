#pragma once
// One line of a purchase pack: what kind of item and how many.
#include <cstdint>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"

enum class ItemType : int32_t { Coin = 0, Live = 1, Item = 2, Skin = 3, Ads = 4 };

class InAppExtraItem : public MonoBehaviour {
public:
    ItemType type = ItemType::Coin;
    Handle<Text> description;
    int quantity = 0;

    void SetActive(bool value) { gameObject()->SetActive(value); }
    // Empty, and no write, without a label.
    std::string Description() const;
    void SetDescription(const std::string& value);
    int Quantity() const { return quantity; }
    void SetQuantity(int value) { quantity = value; }
};
