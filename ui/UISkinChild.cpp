/*
 * Draws one skin as a shop cell and carries out its taps: preview, equip and buy. FillData chooses
 * the visible buttons from the skin's unlock state and type, and runs again when the skin
 * catalogue reports a change while the cell is enabled. A cash skin is paid for at once, an ad
 * skin counts views in unlockPay, and a star skin unlocks inside FillData once the wins suffice.
 * The skin record is shared, so flags set here are seen by its other holders.
 */
#include "ui/UISkinChild.h"

#include <algorithm>
#include <string>

#include "ads/AdsManager.h"
#include "game/data/CoinManager.h"
#include "game/data/DataManager.h"
#include "game/data/UserData.h"
#include "services/LocalizedManager.h"
#include "ui/UIToast.h"

namespace {
void Show(const Handle<Button>& button, bool on) {
    if (Button* b = button.get()) b->gameObject()->SetActive(on);
}
void Write(const Handle<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->SetText(text);
}
// Without a user record the count is 0, which still meets a star price of 0.
int TotalWin() {
    const UserData* user = DataManager::UserData();
    return user ? user->totalWin : 0;
}
}  // namespace

// A negative price counts as 0, so a purchase can never add coins.
int UISkinChild::Price(const SkinData& skin) { return std::max(0, skin.unlockPrice); }

void UISkinChild::OnEnable() { BaseAsset<SkinData>::OnChanged.Add(this, &UISkinChild::OnSkinChanged); }
void UISkinChild::OnDisable() { BaseAsset<SkinData>::OnChanged.Remove(this, &UISkinChild::OnSkinChanged); }

void UISkinChild::OnSkinChanged(SkinPtr, std::vector<SkinPtr>) {
    // The arguments are ignored: a change to another skin can take the selected mark from this
    // one, so the cell redraws its own.
    if (data) FillData(data);
}

void UISkinChild::FillData(const SkinPtr& skinData) {
    if (!skinData) {
        Log::Error("[UISkinChild] FillData without a skin; the cell shows nothing");
        for (const Handle<Button>* b : {&btnGold, &btnAds, &btnStar, &btnSelect, &btnSelected}) Show(*b, false);
        // With no data the tap handlers below return at once.
        data = nullptr;
        return;
    }
    SkinData& skin = *skinData;
    const int price = Price(skin);
    if (Image* img = imgMain.get()) img->sprite = skin.main;
    Write(txtName, skin.name.value_or(""));
    Show(btnGold, !skin.isUnlocked && skin.unlockType == UnlockType::Cash);
    Write(txtGold, std::to_string(price));
    Show(btnAds, !skin.isUnlocked && skin.unlockType == UnlockType::Ads);
    // Must run before the star and select buttons are set, since it can change what they show.
    // With a price of 10, 9 wins display "9/10" and the tenth unlocks the skin, which then offers
    // select.
    if (skin.unlockType == UnlockType::Star && TotalWin() >= price) {
        if (!skin.isUnlocked) {
            skin.isUnlocked = true;
            skin.isSelected = false;
        }
        DataManager::Save(true);
    }
    Show(btnStar, !skin.isUnlocked && skin.unlockType == UnlockType::Star);
    Write(txtStar, std::to_string(TotalWin()) + "/" + std::to_string(price));
    Show(btnSelect, skin.isUnlocked && !skin.isSelected);
    Show(btnSelected, skin.isUnlocked && skin.isSelected);
    data = skinData;
}

void UISkinChild::Ins_OnSelected() {
    if (!data) return;
    // A local copy, so OnSelected receives the same skin even if data is replaced while SetChanged
    // runs.
    SkinPtr skin = data;
    if (SkinsAsset* skins = DataManager::SkinsAsset()) skins->SetChanged(skin);
    if (OnSelected) OnSelected(skin);
}

void UISkinChild::Ins_OnEquipe() {
    // Only an owned skin can be worn, whatever button led here.
    if (!data || !data->isUnlocked) return;
    // Comes before the save, so the written record includes the new choice.
    DataManager::SetCurrentSkin(data);
    DataManager::Save(true);
}

void UISkinChild::Ins_OnBuy() {
    if (!data || data->isUnlocked) return;
    SkinPtr skin = data;
    const int price = Price(*skin);
    switch (skin->unlockType) {
        case UnlockType::Cash: {
            const UserData* user = DataManager::UserData();
            if (!user) {
                Log::Error("[UISkinChild] no record to pay from");
                return;
            }
            // A balance equal to the price is enough: 500 coins buy a skin that costs 500.
            if (user->totalSoftCurrency() < price) {
                UIToast::ShowNotice(LocalizedManager::Text("NotEnoughMoney", "Not enough money!"));
                return;
            }
            if (price > 0) CoinManager::Add(-price);
            // Set before SetCurrentSkin, so whatever reads the skin during that call finds it
            // owned.
            skin->isUnlocked = true;
            DataManager::SetCurrentSkin(skin);
            // Coins spent and the skin owned reach the file together.
            DataManager::Save(true);
            return;
        }
        case UnlockType::Ads:
            BuyByAds(skin);
            return;
        case UnlockType::Star:
            // Stars are not spent here; FillData does the unlocking from the number of wins.
            UIToast::ShowNotice(LocalizedManager::Text("PlayMoreToGetThis", "Play more to get this."));
            return;
        default: return;
    }
}

void UISkinChild::BuyByAds(const SkinPtr& skin) {
    const int price = Price(*skin);
    if (price <= 0) {
        // Nothing left to watch for.
        skin->isUnlocked = true;
        DataManager::SetCurrentSkin(skin);
        DataManager::Save(true);
        return;
    }
    // One ad at a time: a second tap while one is on its way would pay twice for one view.
    if (adPending_) return;
    // Set before the ad is requested and cleared by the callback whatever the outcome, so a failed
    // ad can be tried again.
    adPending_ = true;
    const std::string name = "skin_" + OrEmpty(skin->id) + "_ads";
    Handle<UISkinChild> self(this);
    // The callback keeps the skin itself alive but holds the cell only by handle, so the view
    // counts for the right skin even if the cell is destroyed or refilled meanwhile.
    AdsManager::ShowVideoReward(name, name, [self, skin](AdEvent outcome, AdType) {
        if (UISkinChild* cell = self.get()) cell->adPending_ = false;
        if (outcome != AdEvent::ShowSuccess || skin->isUnlocked) return;
        skin->unlockPay += 1;
        // With a price of 3, the first two views are only counted and saved; the third unlocks the
        // skin and equips it.
        if (skin->unlockPay >= Price(*skin)) {
            skin->isUnlocked = true;
            DataManager::SetCurrentSkin(skin);
        }
        // What the player watched for is kept even if the game is killed right after.
        DataManager::Save(true);
    });
}
