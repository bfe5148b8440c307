/*
 * Runs a scripted store in which a purchase becomes a numbered attempt whose answer normally comes
 * back through the event queue. purchase() records the attempt, keeps its callbacks in open_ and
 * picks an outcome; Finish() later updates the record and calls one callback. A pending outcome
 * waits in pending_ until resolve() ends it, by a direct call or by its own timer. restore()
 * reports from what owned() merges out of the script and this run. PurchaseButton::click() sits on
 * top and forwards answers to the button's events while the button exists.
 */
#include "engine/sdk/Purchasing.h"

#include <algorithm>

namespace sdk {

const char* ToString(ProductType t) {
    switch (t) {
        case ProductType::Consumable: return "Consumable";
        case ProductType::NonConsumable: return "NonConsumable";
        case ProductType::Subscription: return "Subscription";
    }
    return "?";
}

std::optional<ProductType> ParseProductType(const std::string& name) {
    for (auto t : {ProductType::Consumable, ProductType::NonConsumable, ProductType::Subscription})
        if (name == ToString(t)) return t;
    return std::nullopt;
}

const char* ToString(PurchaseFailureReason r) {
    switch (r) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown: return "Unknown";
    }
    return "?";
}

// Walks the values from 0 up to Unknown, so Unknown must stay the last enumerator; a reason added
// after it would not be parsed. An unmatched name gives nullopt.
std::optional<PurchaseFailureReason> ParsePurchaseFailureReason(const std::string& name) {
    for (int i = 0; i <= static_cast<int>(PurchaseFailureReason::Unknown); ++i) {
        auto r = static_cast<PurchaseFailureReason>(i);
        if (name == ToString(r)) return r;
    }
    return std::nullopt;
}

const char* ToString(PurchaseState s) {
    switch (s) {
        case PurchaseState::Pending: return "Pending";
        case PurchaseState::Succeeded: return "Succeeded";
        case PurchaseState::Failed: return "Failed";
    }
    return "?";
}

SimStore& SimStore::Instance() {
    static SimStore s;
    detail::EnsurePump();
    return s;
}

// Drops queued events and open attempts without calling their callbacks. Both have to go together:
// ids start again at 1, so a leftover event for an old attempt 1 would finish the new one.
void SimStore::reset(const StoreScript& s) {
    events_.clear();
    calls_.clear();
    script = s;
    attempts_.clear();
    open_.clear();
    pending_.clear();
    bought_.clear();
    nextAttempt_ = 1;
    restores_ = 0;
}

// The first listed product with this id wins. Failing that, acceptUnlisted turns a non-empty id
// into a consumable.
std::optional<Product> SimStore::product(const std::string& id) const {
    for (auto& p : script.products)
        if (p.id == id) return Product{p.id, p.type, {}};
    if (script.acceptUnlisted && !id.empty()) return Product{id, ProductType::Consumable, {}};
    return std::nullopt;
}

std::vector<Product> SimStore::products() const {
    std::vector<Product> out;
    for (auto& p : script.products) out.push_back({p.id, p.type, {}});
    return out;
}

PurchaseAttempt* SimStore::Attempt(int id) {
    for (auto& a : attempts_)
        if (a.id == id) return &a;
    return nullptr;
}

bool SimStore::Owns(const std::string& id) const {
    return std::find(bought_.begin(), bought_.end(), id) != bought_.end() ||
           std::find(script.owned.begin(), script.owned.end(), id) != script.owned.end();
}

std::vector<std::string> SimStore::owned() const {
    std::vector<std::string> out = script.owned;
    for (auto& id : bought_)
        if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    return out;
}

int SimStore::purchase(const std::string& productId, CompleteFn onComplete, FailFn onFailed) {
    calls_.add("purchase", {productId});
    int id = nextAttempt_++;
    attempts_.push_back({id, productId, PurchaseState::Pending, PurchaseFailureReason::Unknown, {}});
    std::optional<Product> known = product(productId);
    open_[id] = {known ? *known : Product{productId, ProductType::Consumable, {}}, std::move(onComplete),
                 std::move(onFailed)};

    // Each later lookup overrides the one before. The queue's front is used up whichever branch
    // below is taken, even when the store is not initialised. With one Fail queued for a product
    // and no fallback, its first purchase draws the Fail and its second draws script.outcome.
    PurchaseOutcome o = script.outcome;
    if (auto f = script.outcomes.find(productId); f != script.outcomes.end()) o = f->second;
    if (auto q = script.nextOutcomes.find(productId); q != script.nextOutcomes.end() && !q->second.empty()) {
        o = q->second.front();
        q->second.pop_front();
    }
    auto later = [&](Timing t, PurchaseOutcome::Kind kind, PurchaseFailureReason reason) {
        events_.push(t, [this, id, kind, reason] { Finish(id, kind, reason); });
    };
    // Answers inside this call, so onFailed runs before the caller has the attempt id.
    if (!script.initialised || o.kind == PurchaseOutcome::Kind::NotInitialised) {
        Finish(id, PurchaseOutcome::Kind::Fail, PurchaseFailureReason::PurchasingUnavailable);
    } else if (!known) {
        later(Timing::Immediate(), PurchaseOutcome::Kind::Fail, PurchaseFailureReason::ProductUnavailable);
    } else if (pending_.count(productId)) {
        later(Timing::Immediate(), PurchaseOutcome::Kind::Fail, PurchaseFailureReason::ExistingPurchasePending);
    } else if (o.kind == PurchaseOutcome::Kind::Pending) {
        // Only pending outcomes are entered here. Purchases that merely wait out script.latency do
        // not block each other, while a second purchase during a pending one fails with
        // ExistingPurchasePending.
        pending_[productId] = id;
        if (!o.resolveAfter.never()) {
            PurchaseOutcome then = o.thenKind == PurchaseOutcome::Kind::Fail ? PurchaseOutcome::Fail(o.thenReason)
                                                                           : PurchaseOutcome::Success();
            events_.push(o.resolveAfter, [this, productId, id, then] {
                // The product may have been resolved and bought again before the timer fires. If
                // attempt 1 was resolved and attempt 2 is now pending, the ids differ and attempt
                // 2 is left alone.
                auto p = pending_.find(productId);
                if (p != pending_.end() && p->second == id) resolve(productId, then);
            });
        }
    } else {
        later(script.latency, o.kind, o.reason);
    }
    return id;
}

bool SimStore::resolve(const std::string& productId, PurchaseOutcome outcome) {
    calls_.add("resolve", {productId});
    auto p = pending_.find(productId);
    if (p == pending_.end()) return false;
    int id = p->second;
    pending_.erase(p);
    // Any kind other than Success ends the attempt as a failure; a Pending outcome passed here
    // fails with its own reason, Unknown by default.
    PurchaseOutcome::Kind kind = outcome.kind == PurchaseOutcome::Kind::Success ? PurchaseOutcome::Kind::Success
                                                                                : PurchaseOutcome::Kind::Fail;
    PurchaseFailureReason reason = outcome.kind == PurchaseOutcome::Kind::NotInitialised
                                       ? PurchaseFailureReason::PurchasingUnavailable
                                       : outcome.reason;
    events_.push(Timing::Immediate(), [this, id, kind, reason] { Finish(id, kind, reason); });
    return true;
}

void SimStore::Finish(int attemptId, PurchaseOutcome::Kind kind, PurchaseFailureReason reason) {
    auto it = open_.find(attemptId);
    if (it == open_.end()) return;  // answered already
    // Taken out of open_ before the callback runs, so a repeated answer finds nothing. The record
    // behind `a` is also written before the callback, because a purchase started there can grow
    // attempts_ and leave the pointer dangling.
    Open open = std::move(it->second);
    open_.erase(it);
    PurchaseAttempt* a = Attempt(attemptId);
    if (kind == PurchaseOutcome::Kind::Success) {
        open.product.transactionId = "sim-transaction-" + std::to_string(attemptId);
        if (a) {
            a->state = PurchaseState::Succeeded;
            a->transactionId = open.product.transactionId;
        }
        if (open.product.type != ProductType::Consumable && !Owns(open.product.id)) bought_.push_back(open.product.id);
        if (open.onComplete) Engine::Guard("purchase complete", [&] { open.onComplete(open.product); });
    } else {
        if (a) {
            a->state = PurchaseState::Failed;
            a->reason = reason;
        }
        if (open.onFailed) Engine::Guard("purchase failed", [&] { open.onFailed(open.product, reason); });
    }
}

void SimStore::restore(RestoreFn done) {
    calls_.add("restore");
    ++restores_;
    if (!script.initialised) {
        events_.push(Timing::Immediate(), [done] {
            if (done) done(false, {});
        });
        return;
    }
    // Ownership is read at delivery, so a purchase that completes between the call and the answer
    // is included.
    events_.push(script.restoreTiming, [this, done] {
        std::vector<Product> restored;
        if (script.restoreSucceeds)
            for (auto& id : owned()) {
                // An owned id that script.products does not list is restored as a non-consumable.
                ProductType type = ProductType::NonConsumable;
                for (auto& listed : script.products)
                    if (listed.id == id) type = listed.type;
                if (type == ProductType::Consumable) continue;
                restored.push_back({id, type, "sim-restored-" + id});
            }
        if (done) Engine::Guard("restore", [&] { done(script.restoreSucceeds, restored); });
    });
}

}  // namespace sdk

void PurchaseButton::click() {
    Handle<PurchaseButton> self(this);
    std::string id = productId();
    // Counted before the call because an uninitialised store runs the failure callback inside
    // purchase(), which takes the count down again.
    ++open_;
    sdk::SimStore::Instance().purchase(
        id,
        [self](const sdk::Product& p) {
            PurchaseButton* b = self.get();
            if (!b) return;
            b->open_ = std::max(0, b->open_ - 1);
            // productId() reads the object's name afresh, so renaming the object while a purchase
            // is open makes the ids differ and onPurchaseComplete is not raised.
            if (p.id != b->productId()) {
                Log::Warning("[PurchaseButton] " + b->productId() + ": a transaction for " + p.id + " is not granted here");
                return;
            }
            b->onPurchaseComplete.Invoke(p);
        },
        [self](const sdk::Product& p, sdk::PurchaseFailureReason r) {
            PurchaseButton* b = self.get();
            if (!b) return;
            b->open_ = std::max(0, b->open_ - 1);
            b->onPurchaseFailed.Invoke(p, r);
        });
}
