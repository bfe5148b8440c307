#include <random>

#include "app/AutoPlayer.h"
#include "engine/ui/UI.h"
#include "framework/GameStateManager.h"
#include "gameplay/hud/PopupSkillSelect.h"
#include "gameplay/hud/UICardSkill.h"
#include "services/PopupInApp.h"
#include "ui/UIMainScreen.h"

namespace {
// A claim the player makes, in the order the seeded choice names them.
Button* ClaimButton(UICardSkill* card, int claim) {
    const Handle<Button>* buttons[] = {&card->btnClaim, &card->btnClaimCash, &card->btnClaimAds};
    Button* b = buttons[claim]->get();
    return b && b->gameObject()->activeInHierarchy() && b->interactable ? b : nullptr;
}

// Taps spent on one offer before the player gives up on it and closes the popup.
constexpr int kCardTaps = 3;
// Share of the stays on the main screen that visit the purchase popup.
constexpr float kInAppChance = 0.08f;
constexpr int kCoinPacks = 5;
const char* const kPackIds[kCoinPacks] = {"qor_coin_1", "qor_coin_2", "qor_coin_5", "qor_coin_10", "qor_coin_20"};
// Unscaled seconds the store button is given to bring the popup up.
constexpr float kInAppPatience = 2.0f;
}  // namespace

bool AutoPlayer::VisitCards() {
    PopupSkillSelect* popup = PopupSkillSelect::instance.get();
    if (!popup || !PopupSkillSelect::IsOpen()) {
        cardOffer_ = nullptr;
        return false;
    }
    // A new offer: a card and a way of claiming it, drawn once.
    const void* offer = popup->cards.empty() ? nullptr : popup->cards.front().get();
    if (offer != cardOffer_) {
        cardOffer_ = offer;
        cardTaps_ = 0;
        cardSlot_ = std::uniform_int_distribution<int>(0, 2)(rng_);
        cardClaim_ = std::uniform_int_distribution<int>(0, 2)(rng_);
    }
    if (UIAnim* a = popup->anim.get(); a && a->status() != UIAnimStatus::IsShow) return true;
    if (cardTaps_ >= kCardTaps) {
        if (Press(popup->closeButton.get())) ++cardTaps_;
        return true;
    }
    // The chosen way on the chosen card, else on another card, else any way the chosen card offers.
    const int slots = static_cast<int>(popup->cardSkills.size());
    Button* button = nullptr;
    for (int k = 0; k < slots && !button; ++k)
        if (UICardSkill* card = popup->cardSkills[static_cast<size_t>((cardSlot_ + k) % slots)].get())
            button = ClaimButton(card, cardClaim_);
    if (UICardSkill* card = slots > 0 ? popup->cardSkills[static_cast<size_t>(cardSlot_ % slots)].get() : nullptr)
        for (int claim = 0; claim < 3 && !button; ++claim) button = ClaimButton(card, claim);
    if (!button) button = popup->closeButton.get();
    if (Press(button)) ++cardTaps_;
    return true;
}

bool AutoPlayer::VisitInApp() {
    PopupInApp* shop = PopupInApp::instance.get();
    if (!shop) return false;
    // A new stay on the main screen rolls anew.
    const int64_t frame = Time::frameCount();
    if (frame != inAppFrame_ + 1)
        inAppStep_ = std::uniform_real_distribution<float>(0, 1)(rng_) < kInAppChance ? kInAppOpen : kInAppNone;
    inAppFrame_ = frame;
    const UIAnimStatus status = shop->Status();
    if (status == UIAnimStatus::IsShowing || status == UIAnimStatus::IsHiding) return true;
    const bool up = status == UIAnimStatus::IsShow;
    switch (inAppStep_) {
        case kInAppOpen: {
            // Through the main screen's store button, once the screen is up.
            auto* main = Object::FindObjectOfType<UIMainScreen>();
            if (!main) {
                inAppStep_ = kInAppNone;
                return false;
            }
            if (main->Status() == UIAnimStatus::IsShow && Press(main->iapBtn.get())) {
                inAppStep_ = kInAppBuy;
                inAppSince_ = Time::unscaledTime();
            }
            return true;
        }
        case kInAppBuy:
            if (up) {
                const char* pack = kPackIds[std::uniform_int_distribution<int>(0, kCoinPacks - 1)(rng_)];
                Transform* t = shop->transform()->Find(pack);
                if (Press(t ? t->gameObject()->GetComponent<Button>() : nullptr)) inAppStep_ = kInAppBack;
                return true;
            }
            // The tap opened nothing: the visit ends.
            if (Time::unscaledTime() - inAppSince_ > kInAppPatience) inAppStep_ = kInAppNone;
            return true;
        case kInAppBack:
            if (!up) {
                inAppStep_ = kInAppNone;
                return false;
            }
            if (Press(shop->backButton.get())) inAppStep_ = kInAppNone;
            return true;
        default:
            // Leaves the popup when it is up by no doing of its own.
            if (up) Press(shop->backButton.get());
            return up;
    }
}
