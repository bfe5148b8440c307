// The scripted player's visits to the skin shop.
#include <random>
#include <vector>

#include "app/AutoPlayer.h"
#include "framework/GameStateManager.h"
#include "game/data/CoinManager.h"
#include "game/data/DataManager.h"
#include "ui/UIMainScreen.h"
#include "ui/UIPopupSkin.h"
#include "ui/UISkinChild.h"

namespace {
// Share of the stays on the main screen that look into the shop.
constexpr float kShopChance = 0.3f;
// Taps in the shop before it goes back, whatever happened.
constexpr int kShopTaps = 4;

bool Shows(const Handle<Button>& b) { return b && b->gameObject()->activeInHierarchy(); }
}  // namespace

bool AutoPlayer::VisitShop() {
    const GameState now = GameStateManager::CurrentState();
    if (now != GameState::Main && now != GameState::Shop) {
        // A fight lies between two stays on the main screen.
        shopRolled_ = false;
        return false;
    }
    if (now == GameState::Main) {
        if (!shopRolled_) {
            shopRolled_ = true;
            shopWanted_ = std::uniform_real_distribution<float>(0, 1)(rng_) < kShopChance;
        }
        auto* main = Object::FindObjectOfType<UIMainScreen>();
        if (!shopWanted_ || !main || !Press(main->skinBtn.get())) return false;
        shopWanted_ = false;
        shopTaps_ = 0;
        shopTarget_ = -1;
        return true;
    }

    UIPopupSkin* shop = UIPopupSkin::instance.get();
    SkinsAsset* skins = DataManager::SkinsAsset();
    if (!shop || !skins || !shop->anim || shop->anim->status() != UIAnimStatus::IsShow) return true;
    if (shop->allSkins.size() != skins->list.size()) return true;  // still filling
    for (const Handle<UISkinChild>& c : shop->allSkins)
        if (c && c->AdPending()) return true;  // the ad is on screen

    // One skin per visit, picked by the seed among those it can afford, unlock by ads or equip.
    if (shopTarget_ < 0) {
        std::vector<int> candidates;
        for (size_t i = 0; i < shop->allSkins.size(); ++i) {
            const UISkinChild* c = shop->allSkins[i].get();
            if (!c || !c->data) continue;
            const SkinData& s = *c->data;
            const bool affordable = s.unlockType == UnlockType::Cash && UISkinChild::Price(s) <= CoinManager::totalCoin();
            if ((!s.isUnlocked && (affordable || s.unlockType == UnlockType::Ads)) || (s.isUnlocked && !s.isSelected))
                candidates.push_back(static_cast<int>(i));
        }
        if (!candidates.empty())
            shopTarget_ = candidates[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(rng_)];
    }
    UISkinChild* cell = shopTarget_ >= 0 && static_cast<size_t>(shopTarget_) < shop->allSkins.size()
                            ? shop->allSkins[shopTarget_].get()
                            : nullptr;
    const bool done = !cell || !cell->data || cell->data->isSelected || shopTaps_ >= kShopTaps;
    if (done) {
        Press(shop->btnBack.get());
        return true;
    }
    // Locked: pay or watch; owned: wear it.
    for (const Handle<Button>* b : {&cell->btnGold, &cell->btnAds, &cell->btnSelect})
        if (Shows(*b)) {
            if (Press(b->get())) ++shopTaps_;
            return true;
        }
    // Nothing to press on it (an ad skin still short of views, say): leave.
    shopTaps_ = kShopTaps;
    return true;
}
