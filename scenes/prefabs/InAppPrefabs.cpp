/*
 * Builds the shop popup: a grid of purchase buttons, the free coins video button, restore and
 * back. A table of products drives the grid, and each purchase button gets a store component, a
 * click listener and two callbacks that pass the store's answer on to InAppManager. The popup
 * component is wired after the grid, and its object is switched on only when that is done.
 */
#include "scenes/prefabs/InAppPrefabs.h"

#include <string>

#include "engine/sdk/Purchasing.h"
#include "engine/ui/UI.h"
#include "scenes/prefabs/Style.h"
#include "scenes/prefabs/UIParts.h"
#include "services/InAppButtonLogger.h"
#include "services/InAppExtraItem.h"
#include "services/InAppManager.h"
#include "services/PopupInApp.h"

namespace prefabs {
namespace {
using namespace prefabs::ui;

const Vector2 kProductSize{440, 150};

// One row of the shop. The id names the button and looks up the coin amount, the caption is the
// built-in text, and the key selects its translation.
struct Product {
    const char* id;
    const char* caption;
    ItemType type;
    const char* key;
};

// A purchase button: its object's name is the product id; the store's reports go to the grant.
void CreateProduct(Transform* parent, const Product& p, Vector2 pos) {
    Button* button = Localize(MakeButton(p.id, parent, pos, p.caption, kProductSize), p.key);
    GameObject* go = button->gameObject();
    auto* purchase = go->AddComponent<PurchaseButton>();
    go->AddComponent<InAppButtonLogger>();
    auto* item = go->AddComponent<InAppExtraItem>();
    item->type = p.type;
    // Taken from the id, not from the caption: a new text on the button leaves the quantity as it
    // is.
    item->quantity = InAppManager::CoinsOf(p.id);
    item->description = button->GetComponentInChildren<Text>(true);
    // Coins show beside their coin.
    if (p.type == ItemType::Coin) {
        Picture("Coin", go->transform(), {-180, 0}, {56, 56}, Color::white(), "ic_coin");
        // Makes room for the coin, which covers -208 to -152: the label, 340 wide and centred at
        // 30, runs from -140 to 200, inside the button's edge at 220.
        RectTransform* label = Rect(item->description->gameObject());
        label->sizeDelta = {340, 120};
        label->SetAnchoredPosition({30, 0});
    }
    // A handle rather than a bare pointer, so a click that comes after the component is gone finds
    // null and does nothing.
    Handle<PurchaseButton> h(purchase);
    button->onClick.AddListener([h] {
        PurchaseButton* b = h.get();
        // One purchase of a product at a time.
        if (b && !b->purchasing()) b->click();
    });
    Handle<Transform> tf(go->transform());
    purchase->onPurchaseComplete.Add(Delegate<const sdk::Product&>::Owned(
        go, [tf](const sdk::Product& product) { InAppManager::OnPurchaseComplete(tf.get(), product); }));
    purchase->onPurchaseFailed.Add(Delegate<const sdk::Product&, sdk::PurchaseFailureReason>::Owned(
        go, [](const sdk::Product& product, sdk::PurchaseFailureReason reason) {
            InAppManager::OnPurchaseFailed(product, reason);
        }));
}
}  // namespace

PopupInApp* CreateInAppPopup(Transform* canvas, Button* opener) {
    GameObject* go = Panel("PopupInApp", canvas, NavigationType::Popup);
    Background(go, style::kScreen);
    Transform* t = go->transform();
    Localize(Label("Heading", t, {0, 720}, "SHOP", 80, true), "Shop");
    const Product products[] = {
        {"qor_coin_1", "1000 COINS", ItemType::Coin, "Coins1000"},
        {"qor_coin_2", "2200 COINS", ItemType::Coin, "Coins2200"},
        {"qor_coin_5", "5000 COINS", ItemType::Coin, "Coins5000"},
        {"qor_coin_10", "12000 COINS", ItemType::Coin, "Coins12000"},
        {"qor_coin_20", "20000 COINS", ItemType::Coin, "Coins20000"},
        {"qor_coin_x2", "COINS X2", ItemType::Coin, "CoinsX2"},
        {"qor_remove_ads", "NO ADS", ItemType::Ads, "NoAds"},
    };
    // Two columns, filled row by row: slot 0 lands at (-240, 500), slot 1 at (240, 500) and slot 6
    // at (-240, -40).
    int slot = 0;
    for (const Product& p : products) {
        CreateProduct(t, p, {slot % 2 == 0 ? -240.0f : 240.0f, 500.0f - 180.0f * static_cast<float>(slot / 2)});
        ++slot;
    }
    auto* popup = go->AddComponent<PopupInApp>();
    popup->anim = go->GetComponent<UIAnim>();
    // Takes the grid's next free place, slot 7, so an eighth product would land on top of it.
    popup->watchVideoButton = MakeButton("WatchVideo", t, {240, -40}, "FREE COINS", kProductSize);
    popup->watchVideoGetCoinTransform = popup->watchVideoButton->transform();
    popup->watchVideoGetCoinText = Label("AdCoins", popup->watchVideoButton->transform(), {0, -50}, "", 32, true);
    popup->restoreButton = MakeButton("Restore", t, {0, -260}, "RESTORE", {360, 130});
    popup->backButton = MakeButton("BackInApp", t, {-380, 860}, "BACK", {240, 140});
    GameObject* notice = Label("Notice", t, {0, -420}, "Purchases are made on the store", 32, true)->gameObject();
    Localize(popup->watchVideoButton.get(), "FreeCoins");
    Localize(popup->restoreButton.get(), "Restore");
    Localize(popup->backButton.get(), "Back");
    Localize(notice->GetComponent<Text>(), "PurchaseNotice");
    popup->notice = notice;
    // The opener may be null; then no button is tied to Show here.
    if (opener) opener->onClick.AddListener(popup, &PopupInApp::Show);
    go->SetActive(true);
    return popup;
}
}  // namespace prefabs
