#pragma once
// The purchase service: a store with scripted outcomes per product, restore of non-consumables, and
// purchase buttons whose product id is their object's name.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/sdk/SdkCore.h"

namespace sdk {

enum class ProductType { Consumable, NonConsumable, Subscription };
const char* ToString(ProductType t);
std::optional<ProductType> ParseProductType(const std::string& name);

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};
const char* ToString(PurchaseFailureReason r);
std::optional<PurchaseFailureReason> ParsePurchaseFailureReason(const std::string& name);

struct Product {
    std::string id;
    ProductType type = ProductType::Consumable;
    std::string transactionId;  // of the confirmed transaction, empty before
};

struct PurchaseOutcome {
    enum class Kind { Success, Fail, Pending, NotInitialised };
    Kind kind = Kind::Success;
    PurchaseFailureReason reason = PurchaseFailureReason::Unknown;  // Fail
    // Pending: resolved by SimStore::resolve, or by itself after this long with `then`.
    Timing resolveAfter = Timing::Never();
    Kind thenKind = Kind::Success;
    PurchaseFailureReason thenReason = PurchaseFailureReason::Unknown;

    static PurchaseOutcome Success() { return {}; }
    static PurchaseOutcome Fail(PurchaseFailureReason r) {
        PurchaseOutcome o;
        o.kind = Kind::Fail;
        o.reason = r;
        return o;
    }
    static PurchaseOutcome Pending() {
        PurchaseOutcome o;
        o.kind = Kind::Pending;
        return o;
    }
    static PurchaseOutcome PendingThen(PurchaseOutcome then, Timing after) {
        PurchaseOutcome o = Pending();
        o.resolveAfter = after;
        o.thenKind = then.kind == Kind::Fail ? Kind::Fail : Kind::Success;
        o.thenReason = then.reason;
        return o;
    }
    // Fails at once, inside the call, with PurchasingUnavailable.
    static PurchaseOutcome NotInitialised() {
        PurchaseOutcome o;
        o.kind = Kind::NotInitialised;
        return o;
    }
};

struct StoreProduct {
    std::string id;
    ProductType type = ProductType::Consumable;
};

struct StoreScript {
    bool initialised = true;     // false: every purchase fails at once with PurchasingUnavailable
    bool acceptUnlisted = true;  // an id not in `products` is a consumable; false: ProductUnavailable
    std::vector<StoreProduct> products;
    // Outcomes: the product's queue, then its own fallback, then `outcome`.
    std::map<std::string, std::deque<PurchaseOutcome>> nextOutcomes;
    std::map<std::string, PurchaseOutcome> outcomes;
    PurchaseOutcome outcome;
    Timing latency = Timing::AfterFrames(1);
    std::vector<std::string> owned;  // non-consumables bought before this run
    bool restoreSucceeds = true;
    Timing restoreTiming = Timing::AfterFrames(1);

    void nextOutcome(const std::string& productId, PurchaseOutcome o) { nextOutcomes[productId].push_back(o); }
};

enum class PurchaseState { Pending, Succeeded, Failed };
const char* ToString(PurchaseState s);

struct PurchaseAttempt {
    int id = 0;
    std::string productId;
    PurchaseState state = PurchaseState::Pending;
    PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
    std::string transactionId;
};

class SimStore {
public:
    using CompleteFn = std::function<void(const Product&)>;
    using FailFn = std::function<void(const Product&, PurchaseFailureReason)>;
    using RestoreFn = std::function<void(bool succeeded, const std::vector<Product>& restored)>;

    static SimStore& Instance();

    // Starts a purchase and gives its attempt id. Exactly one of the two callbacks is called: later
    // from the pump, or at once when the store is not initialised.
    int purchase(const std::string& productId, CompleteFn onComplete, FailFn onFailed);
    // Ends the pending purchase of the product with this outcome (success or failure); false when none.
    bool resolve(const std::string& productId, PurchaseOutcome outcome);
    // Reports the owned non-consumables (never consumables).
    void restore(RestoreFn done);

    bool initialised() const { return script.initialised; }
    void setInitialised(bool v) { script.initialised = v; }
    std::optional<Product> product(const std::string& id) const;
    std::vector<Product> products() const;

    // Test control.
    StoreScript script;
    int pump() { return events_.pump(); }
    bool deliverNext() { return events_.deliverNext(); }
    int deliverAll() { return events_.deliverAll(); }
    int pendingEvents() const { return events_.pending(); }

    // Observation.
    const std::vector<PurchaseAttempt>& attempts() const { return attempts_; }
    std::vector<std::string> owned() const;
    int restoreCount() const { return restores_; }
    std::vector<SdkCall> calls() const { return calls_.all(); }
    const CallLog& callLog() const { return calls_; }

    void reset(const StoreScript& s);

private:
    SimStore() = default;
    struct Open {
        Product product;
        CompleteFn onComplete;
        FailFn onFailed;
    };
    PurchaseAttempt* Attempt(int id);
    void Finish(int attemptId, PurchaseOutcome::Kind kind, PurchaseFailureReason reason);
    bool Owns(const std::string& id) const;

    EventQueue events_;
    CallLog calls_;
    std::vector<PurchaseAttempt> attempts_;
    std::map<int, Open> open_;                // attempts waiting for their answer
    std::map<std::string, int> pending_;      // product id -> its pending attempt
    std::vector<std::string> bought_;         // non-consumables bought in this run
    int nextAttempt_ = 1;
    int restores_ = 0;
};

}  // namespace sdk

// A purchase button: its product id is its object's name. The game binds the two events and calls
// click() from its own button.
class PurchaseButton : public MonoBehaviour {
public:
    std::string productId() const { return gameObject()->name; }
    void click();
    // A purchase of this button is waiting for its answer.
    bool purchasing() const { return open_ > 0; }

    // Only for a transaction the store confirmed for this button's own product id.
    Event<const sdk::Product&> onPurchaseComplete;
    Event<const sdk::Product&, sdk::PurchaseFailureReason> onPurchaseFailed;

private:
    int open_ = 0;
};
