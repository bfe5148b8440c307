#include <random>

#include "app/AutoPlayer.h"
#include "engine/ui/UI.h"
#include "ui/UIGameOver.h"
#include "ui/UIToast.h"

namespace {
// Half the offers are taken, half the claims made by ad.
constexpr float kReviveChance = 0.5f;
constexpr float kClaimByAdChance = 0.5f;
}  // namespace

bool AutoPlayer::VisitResult() {
    auto* result = Object::FindObjectOfType<UIGameOver>();
    if (!result) return false;
    if (!resultRolled_) {
        std::uniform_real_distribution<float> chance(0, 1);
        takeRevive_ = chance(rng_) < kReviveChance;
        claimByAd_ = chance(rng_) < kClaimByAdChance;
        resultRolled_ = true;
    }
    // The loading cover keeps taps off the screen, and an ad being decided leaves it as it is.
    if (UIToast::toastType == ToastType::Loading && UIToast::Status != UIAnimStatus::IsHide) return true;
    if (result->rebornAdPending()) return true;
    if (Up(result->animContinue)) {
        // One try at the revive; a failed ad leaves the no-thanks button.
        if (takeRevive_ && Press(result->rebornByAdsButton.get())) {
            Log::Info("[AutoPlayer] revives by ad");
            takeRevive_ = false;
            return true;
        }
        if (!takeRevive_) Press(result->noThanksButton.get());
        return true;
    }
    if (Up(result->animWin) && !result->claimed()) {
        Button* byAd = result->btnClaimAds.get();
        if (claimByAd_ && byAd && byAd->IsInteractable() && Press(byAd)) {
            Log::Info("[AutoPlayer] claims by ad");
            claimByAd_ = false;
            return true;
        }
        Button* plain = result->btnClaim.get();
        if (!claimByAd_ && plain && plain->IsInteractable()) Press(plain);
        return true;
    }
    return Press(result->nextButton.get()) || Press(result->restartButton.get());
}
