/*
 * Strips the prefix from a product id, matches the rest against fixed names, and then adds coins
 * or changes the player's record. A purchase report enters at OnPurchaseComplete, which checks the
 * product and the transaction before it hands the button to OnPurchaseSuccess. A restore enters at
 * Restore, which passes each owned product to RestoreProduct and saves once at the end;
 * RestoreProduct leaves saving to its caller.
 */
#include "services/InAppManager.h"

#include <array>
#include <set>
#include <utility>

#include "game/data/CoinManager.h"
#include "game/data/DataManager.h"
#include "game/data/UserData.h"
#include "services/LocalizedManager.h"
#include "services/ToastCalls.h"

namespace {
constexpr std::array<const char*, 2> kPrefixes{"qor_", "mavo_"};
constexpr std::array<std::pair<const char*, int>, 5> kCoinPacks{{
    {"coin_1", 1000},
    {"coin_2", 2200},
    {"coin_5", 5000},
    {"coin_10", 12000},
    {"coin_20", 20000},
}};

// The product without its prefix; empty when it has neither.
std::string Unprefixed(const std::string& id) {
    for (const char* p : kPrefixes) {
        const std::string prefix(p);
        // "qor_coin_5" gives "coin_5". A bare "coin_5" or "qor_" alone gives an empty string,
        // which matches no product name.
        if (id.size() > prefix.size() && id.compare(0, prefix.size(), prefix) == 0) return id.substr(prefix.size());
    }
    return {};
}

// Transactions granted in this run: a report that comes twice pays once.
std::set<std::string>& Granted() {
    // Built on first use, so it does not depend on the order in which static objects are
    // initialized.
    static std::set<std::string> granted;
    return granted;
}

const bool kResetHooked = [] {
    Engine::AddResetHandler("InAppManager", [] { Granted().clear(); });
    return true;
}();

UserData* Record() {
    UserData* user = DataManager::UserData();
    if (!user) Log::Error("[InAppManager] no player record; nothing granted");
    return user;
}
}  // namespace

int InAppManager::CoinsOf(const std::string& productId) {
    // Whole names are compared, so "qor_coin_20" gives 20000 and is not mistaken for "coin_2" with
    // its 2200.
    const std::string kind = Unprefixed(productId);
    for (const auto& [name, coins] : kCoinPacks)
        if (kind == name) return coins;
    return 0;
}

bool InAppManager::IsCoinMultiplier(const std::string& productId) { return Unprefixed(productId) == "coin_x2"; }

bool InAppManager::IsRemoveAds(const std::string& productId) { return Unprefixed(productId) == "remove_ads"; }

void InAppManager::OnPurchaseSuccess(Transform* tf) {
    (void)kResetHooked;
    if (!Alive(tf)) return;
    const std::string id = tf->gameObject()->name;
    // The 0 that CoinsOf returns for other ids also means "not a coin pack" here, so a pack in the
    // table needs a positive amount.
    if (const int coins = CoinsOf(id); coins > 0) {
        Transform* from = tf->childCount() > 0 ? tf->GetChild(0) : tf;
        CoinManager::Add(coins, from, nullptr);
        ToastCalls::ShowNotice(LocalizedManager::Text("PurchaseThanks", kThanks));
    } else if (IsCoinMultiplier(id)) {
        if (UserData* user = Record()) user->scaleCoin = kScaleCoin;
        ToastCalls::ShowNotice(LocalizedManager::Text("PurchaseThanks", kThanks));
    } else if (IsRemoveAds(id)) {
        if (UserData* user = Record()) user->SetIsRemovedAds(true);
        ToastCalls::ShowNotice(LocalizedManager::Text("PurchaseThanks", kThanks));
    } else {
        Log::Error("[InAppManager] unknown product " + id + "; nothing granted");
        ToastCalls::ShowError(id + kNotImplemented);
    }
    DataManager::Save(true);
}

void InAppManager::OnPurchaseFail() { ToastCalls::ShowError(LocalizedManager::Text("PurchaseFailed", kFailed)); }

void InAppManager::OnPurchaseComplete(Transform* button, const sdk::Product& product) {
    if (!Alive(button)) return;
    const std::string id = button->gameObject()->name;
    // The full ids must be equal, prefix included: a report for "mavo_coin_1" is refused on a
    // button named "qor_coin_1", although both name the same grant.
    if (product.id != id || product.transactionId.empty()) {
        Log::Warning("[InAppManager] " + id + ": no confirmed transaction of its own product (" + product.id +
                     "); nothing granted");
        return;
    }
    // insert tests and records the transaction in one step. The id goes in before the grant, so a
    // second report that arrives while the grant runs is refused too.
    if (!Granted().insert(product.transactionId).second) {
        Log::Warning("[InAppManager] " + id + ": transaction " + product.transactionId + " was granted already");
        return;
    }
    OnPurchaseSuccess(button);
}

void InAppManager::OnPurchaseFailed(const sdk::Product& product, sdk::PurchaseFailureReason reason) {
    Log::Warning("[InAppManager] purchase of " + product.id + " failed: " + sdk::ToString(reason));
    OnPurchaseFail();
}

bool InAppManager::RestoreProduct(const std::string& productId) {
    UserData* user = nullptr;
    if (IsCoinMultiplier(productId)) {
        // The factor is assigned, not multiplied, so restoring it several times leaves the same
        // value.
        if ((user = Record())) user->scaleCoin = kScaleCoin;
    } else if (IsRemoveAds(productId)) {
        if ((user = Record())) user->SetIsRemovedAds(true);
    } else {
        // Coin packs are used up when bought; only what the player keeps comes back.
        Log::Warning("[InAppManager] " + productId + " is not restored");
        return false;
    }
    // True only when a record was there to receive the grant; Record() returns null without one.
    return user != nullptr;
}

void InAppManager::Restore(std::function<void(bool)> done) {
    sdk::SimStore::Instance().restore([done = std::move(done)](bool succeeded, const std::vector<sdk::Product>& owned) {
        if (!succeeded) {
            Log::Warning("[InAppManager] restore failed");
            OnPurchaseFail();
        } else {
            int restored = 0;
            // Each true adds 1: owning "qor_remove_ads" and "qor_coin_1" gives a count of 1, since
            // the coin pack returns false.
            for (const sdk::Product& p : owned) restored += RestoreProduct(p.id);
            Log::Info("[InAppManager] restored " + std::to_string(restored) + " purchases");
            if (restored > 0) ToastCalls::ShowNotice(LocalizedManager::Text("PurchaseThanks", kThanks));
            DataManager::Save(true);
        }
        // Called last, after the save, and skipped when no callback was given. It receives the
        // store's result, so it can be true with nothing restored.
        if (done) done(succeeded);
    });
}
