// The scripted player's visits to the skin shop.
#include <random>
#include <vector>

#include "app/AutoPlayer.h"
#include "ads/AdsManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UI.h"
#include "framework/GameStateManager.h"
#include "game/data/CoinManager.h"
#include "game/data/DataManager.h"
#include "ui/UIMainScreen.h"
#include "ui/UIPopupSkin.h"
#include "ui/UISkinChild.h"

namespace {
// Share of the stays on the main screen that look into the shop.
constexpr float kShopChance = 0.5f;
// Taps in the shop before it goes back, whatever happened, and the longest stay (real seconds).
constexpr int kShopTaps = 4;
constexpr float kShopSeconds = 20;
constexpr unsigned long long kShopStreamAhead = 1000;

// A tap at the button's centre would reach it.
bool OnTop(Button* b) {
    auto* rect = dynamic_cast<RectTransform*>(b->transform());
    return rect && EventSystem::Raycast(UI::ScreenPoint(rect)) == b->gameObject();
}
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
            // A copy of the player's generator, a stretch ahead: the levels' own draws stay as they were.
            shopRng_ = rng_;
            shopRng_.discard(kShopStreamAhead);
            shopWanted_ = std::uniform_real_distribution<float>(0, 1)(shopRng_) < kShopChance;
            shopTaps_ = 0;
            shopTarget_ = -1;
        }
        auto* main = Object::FindObjectOfType<UIMainScreen>();
        // The way in, once the main screen has settled; the play button waits meanwhile.
        if (!shopWanted_ || !main || !Shows(main->skinBtn) || shopTaps_ >= kShopTaps) return false;
        if (main->Status() != UIAnimStatus::IsShow) return true;
        // A popup over the main screen is dealt with first.
        if (!OnTop(main->skinBtn.get())) return false;
        if (Press(main->skinBtn.get())) ++shopTaps_;
        return true;
    }
    if (shopWanted_) {
        shopWanted_ = false;
        shopTaps_ = 0;
        shopUntil_ = Time::unscaledTime() + kShopSeconds;
    }

    UIPopupSkin* shop = UIPopupSkin::instance.get();
    SkinsAsset* skins = DataManager::SkinsAsset();
    if (!shop || !skins || !shop->anim || shop->anim->status() != UIAnimStatus::IsShow) return true;
    if (shop->allSkins.size() != skins->list.size()) return true;  // still filling
    // An ad on screen is watched to its end.
    if (AdsManager::IsPausedByAds()) return true;
    for (const Handle<UISkinChild>& c : shop->allSkins)
        if (c && c->AdPending()) return true;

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
            shopTarget_ = candidates[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(shopRng_)];
    }
    UISkinChild* cell = shopTarget_ >= 0 && static_cast<size_t>(shopTarget_) < shop->allSkins.size()
                            ? shop->allSkins[shopTarget_].get()
                            : nullptr;
    const bool done = !cell || !cell->data || cell->data->isSelected || shopTaps_ >= kShopTaps ||
                      Time::unscaledTime() > shopUntil_;
    if (done) {
        Press(shop->btnBack.get());
        return true;
    }
    // Locked: pay or watch; owned: wear it.
    for (const Handle<Button>* b : {&cell->btnGold, &cell->btnAds, &cell->btnSelect})
        if (Shows(*b)) {
            // The next ad once it has loaded.
            if (b == &cell->btnAds && !AdsManager::RewardIsReady()) return true;
            if (Press(b->get())) ++shopTaps_;
            return true;
        }
    // Nothing to press on it (an ad skin still short of views, say): leave.
    shopTaps_ = kShopTaps;
    return true;
}
