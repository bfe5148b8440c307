#pragma once
// Turns a purchase the store confirmed into its grant, chosen by the product id, which is the name of the
// purchase button's object: coin packs, the coin multiplier and ad removal. Each id exists with the
// prefixes "qor_" and "mavo_", and both grant the same. A restore grants the non-consumables again.
#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/sdk/Purchasing.h"

class InAppManager {
public:
    static constexpr const char* kThanks = "Thanks for purchasing...!";
    static constexpr const char* kFailed = "Sorry, something went wrong...!";
    static constexpr const char* kNotImplemented = "is NOT implement...!";
    static constexpr float kScaleCoin = 1.99999f;

    // Grants the product named by the transform's object; nothing without a transform.
    static void OnPurchaseSuccess(Transform* tf);
    static void OnPurchaseFail();

    // A purchase button's reports. A success is granted only for a transaction the store confirmed for the
    // button's own product, and once per transaction.
    static void OnPurchaseComplete(Transform* button, const sdk::Product& product);
    static void OnPurchaseFailed(const sdk::Product& product, sdk::PurchaseFailureReason reason);

    // Asks the store for what the player owns; ad removal and the multiplier are granted again (coin packs
    // never), then the record is saved. done hears whether the store answered.
    static void Restore(std::function<void(bool)> done = {});
    // One restored product: false (and nothing granted) for a coin pack or an unknown id.
    static bool RestoreProduct(const std::string& productId);

    // The coins of a coin pack's id; 0 for any other.
    static int CoinsOf(const std::string& productId);
    static bool IsCoinMultiplier(const std::string& productId);
    static bool IsRemoveAds(const std::string& productId);
};
