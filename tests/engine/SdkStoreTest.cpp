/*
 * Drives the simulated store through purchase buttons and checks what each button hears and what
 * the store records. A click starts an attempt, the store settles it by script, usually some
 * frames later, and the button reports it as complete or failed. Results are gathered as text in
 * one list, so both their order and their number are checked. The later tests cover purchases that
 * stay pending, buttons destroyed or renamed before the answer, and restoring owned products.
 */
#include "tests/engine/SdkTest.h"

using ::testing::ElementsAre;
using namespace sdk;

namespace {

class SdkStoreTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        // One product of each type, since the tests rely on the consumable not becoming owned and
        // the non-consumable staying owned.
        store.script.products = {{"qor_coin_1", ProductType::Consumable}, {"qor_remove_ads", ProductType::NonConsumable}};
        // With this off, buying a product missing from the list fails as ProductUnavailable.
        store.script.acceptUnlisted = false;
    }
    // A button named after its product, writing what it hears.
    PurchaseButton* Button(const std::string& productId) {
        auto* b = GameObject::Create(productId)->AddComponent<PurchaseButton>();
        b->onPurchaseComplete += [this, b](const Product& p) {
            // Writes the button's product and the transaction's product side by side, so a
            // purchase given to the wrong button would be visible. "txn" is added when there is a
            // transaction id.
            heard.push_back(b->productId() + " complete " + p.id + (p.transactionId.empty() ? "" : " txn"));
        };
        b->onPurchaseFailed += [this, b](const Product& p, PurchaseFailureReason r) {
            heard.push_back(b->productId() + " failed " + p.id + " " + ToString(r));
        };
        return b;
    }
    SimStore& store = Store();
    std::vector<std::string> heard;
};

}  // namespace

TEST_F(SdkStoreTest, ButtonBuysTheProductNamedByItsObjectOnceAndTheAttemptIsRecorded) {
    auto* b = Button("qor_coin_1");
    b->click();
    // The click just opens the attempt. The button stays busy until the answer arrives on a later
    // frame.
    EXPECT_TRUE(b->purchasing());
    EXPECT_TRUE(heard.empty());
    Frames(5);
    EXPECT_THAT(heard, ElementsAre("qor_coin_1 complete qor_coin_1 txn"));
    EXPECT_FALSE(b->purchasing());
    ASSERT_EQ(store.attempts().size(), 1u);
    EXPECT_EQ(store.attempts()[0].productId, "qor_coin_1");
    EXPECT_EQ(store.attempts()[0].state, PurchaseState::Succeeded);
    EXPECT_FALSE(store.attempts()[0].transactionId.empty());
    EXPECT_TRUE(store.owned().empty());  // a consumable is never owned
}

TEST_F(SdkStoreTest, EachFailureReasonReachesTheButtonOnce) {
    for (auto reason : {PurchaseFailureReason::PurchasingUnavailable, PurchaseFailureReason::ExistingPurchasePending,
                        PurchaseFailureReason::ProductUnavailable, PurchaseFailureReason::SignatureInvalid,
                        PurchaseFailureReason::UserCancelled, PurchaseFailureReason::PaymentDeclined,
                        PurchaseFailureReason::DuplicateTransaction, PurchaseFailureReason::Unknown}) {
        SCOPED_TRACE(ToString(reason));
        // Each reason gets a fresh engine and store, as the checks read attempt 0. SetUp is called
        // again to put the product list back, and the list of heard lines belongs to the test, so
        // it is cleared by hand.
        Engine::Reset();
        SetUp();
        heard.clear();
        store.script.nextOutcome("qor_coin_1", PurchaseOutcome::Fail(reason));
        Button("qor_coin_1")->click();
        Frames(5);
        EXPECT_THAT(heard, ElementsAre(std::string("qor_coin_1 failed qor_coin_1 ") + ToString(reason)));
        EXPECT_EQ(store.attempts().at(0).state, PurchaseState::Failed);
        EXPECT_EQ(store.attempts().at(0).reason, reason);
    }
}

TEST_F(SdkStoreTest, NotInitialisedFailsInsideTheClickAndAnUnlistedProductIsUnavailable) {
    store.script.nextOutcome("qor_coin_1", PurchaseOutcome::NotInitialised());
    Button("qor_coin_1")->click();
    // No frame is stepped here, so the failure must come during the click itself. The same holds
    // for the store switched to not initialised below.
    EXPECT_THAT(heard, ElementsAre("qor_coin_1 failed qor_coin_1 PurchasingUnavailable"));

    heard.clear();
    store.setInitialised(false);
    Button("qor_remove_ads")->click();
    EXPECT_THAT(heard, ElementsAre("qor_remove_ads failed qor_remove_ads PurchasingUnavailable"));

    heard.clear();
    store.setInitialised(true);
    Button("pack_3")->click();
    Frames(2);
    EXPECT_THAT(heard, ElementsAre("pack_3 failed pack_3 ProductUnavailable"));
    store.script.acceptUnlisted = true;  // an extra product the game does not know
    Button("pack_4")->click();
    Frames(2);
    // The list was not cleared after pack_3, so its failure is still the first entry.
    EXPECT_THAT(heard, ElementsAre("pack_3 failed pack_3 ProductUnavailable", "pack_4 complete pack_4 txn"));
}

TEST_F(SdkStoreTest, PendingPurchaseWaitsForItsResolutionAndRefusesASecondOne) {
    store.script.nextOutcome("qor_remove_ads", PurchaseOutcome::Pending());
    auto* b = Button("qor_remove_ads");
    b->click();
    Frames(30);
    EXPECT_TRUE(heard.empty());
    // The second click is refused on its own and does not end the first attempt, so the button
    // still counts as purchasing afterwards.
    b->click();
    Frames(2);
    EXPECT_THAT(heard, ElementsAre("qor_remove_ads failed qor_remove_ads ExistingPurchasePending"));
    EXPECT_TRUE(b->purchasing());
    EXPECT_TRUE(store.resolve("qor_remove_ads", PurchaseOutcome::Success()));
    // The first call settled the pending purchase, so there is nothing left to resolve and the
    // product cannot be granted twice.
    EXPECT_FALSE(store.resolve("qor_remove_ads", PurchaseOutcome::Success()));
    Frames(5);
    EXPECT_THAT(heard, ElementsAre("qor_remove_ads failed qor_remove_ads ExistingPurchasePending",
                                   "qor_remove_ads complete qor_remove_ads txn"));
    EXPECT_FALSE(b->purchasing());
    EXPECT_THAT(store.owned(), ElementsAre("qor_remove_ads"));

    // Scripted to resolve by itself.
    heard.clear();
    store.script.nextOutcome("qor_coin_1",
                             PurchaseOutcome::PendingThen(PurchaseOutcome::Fail(PurchaseFailureReason::PaymentDeclined),
                                                          Timing::AfterSeconds(1)));
    Button("qor_coin_1")->click();
    // One second is 60 frames. After 59 the purchase must still be pending, and two more frames,
    // 61 in all, take it past the mark.
    Frames(59);
    EXPECT_TRUE(heard.empty());
    Frames(2);
    EXPECT_THAT(heard, ElementsAre("qor_coin_1 failed qor_coin_1 PaymentDeclined"));
}

TEST_F(SdkStoreTest, AnswerForADestroyedButtonIsDroppedButTheProductStaysOwnedForRestore) {
    store.script.owned = {"qor_coin_x2"};
    // A delay of three frames makes sure the button is gone before its answer is due.
    store.script.latency = Timing::AfterFrames(3);
    auto* b = Button("qor_remove_ads");
    b->click();
    Object::Destroy(b->gameObject());
    Frames(5);
    EXPECT_TRUE(heard.empty());
    // Buys a consumable that succeeds, so the restore below can show that it is left out.
    Button("qor_coin_1")->click();
    Frames(5);

    bool ok = false;
    std::vector<std::string> restored;
    store.restore([&](bool succeeded, const std::vector<Product>& products) {
        ok = succeeded;
        for (auto& p : products) restored.push_back(p.id);
    });
    EXPECT_TRUE(restored.empty());
    Frames(3);
    EXPECT_TRUE(ok);
    // The product scripted as owned comes first, then the one bought through the destroyed button.
    // The purchase counted although no button heard of it.
    EXPECT_THAT(restored, ElementsAre("qor_coin_x2", "qor_remove_ads"));  // never the coin pack
    EXPECT_EQ(store.restoreCount(), 1);

    store.setInitialised(false);
    store.restore([&](bool succeeded, const std::vector<Product>&) { ok = succeeded; });
    Frames(1);
    // The flag was true from the restore before, so false proves that this callback ran and
    // reported failure.
    EXPECT_FALSE(ok);
}

TEST_F(SdkStoreTest, ARenamedButtonIsNotGrantedAnotherProductsTransaction) {
    auto* b = Button("qor_coin_1");
    b->click();
    // The button's product follows the name of its object, so by the time the answer for
    // qor_coin_1 arrives the button stands for qor_remove_ads. It must warn and report nothing
    // rather than grant the dearer or wrong product.
    b->gameObject()->name = "qor_remove_ads";
    Frames(5);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "a transaction for qor_coin_1 is not granted here"));
}
