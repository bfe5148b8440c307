#include "app/AutoPlayer.h"
#include "engine/ui/UI.h"
#include "ui/LuckySpin.h"
#include "services/PopupInApp.h"
#include "ui/PopupInCome.h"
#include "ui/RewardPopUp.h"
#include "ui/UIMainScreen.h"

namespace {
// Shares of the main-screen visits that open the wheel and the income popup; of the wheel visits without a
// free spin that spin by ad; of the claims doubled or tripled by ad.
constexpr float kWheelChance = 0.3f;
constexpr float kWheelAdChance = 0.15f;
constexpr float kIncomeChance = 0.25f;
constexpr float kClaimAdChance = 0.4f;
constexpr int kIncomeTaps = 4;

bool Moving(const Handle<UIAnim>& anim) { return anim && anim->isAnimation(); }
}  // namespace

bool AutoPlayer::VisitRewards() {
    auto* main = Object::FindObjectOfType<UIMainScreen>();
    LuckySpin* wheel = main ? main->luckySpinAnim.get() : nullptr;
    PopupInCome* income = PopupInCome::instance.get();
    RewardPopUp* reward = Object::FindObjectOfType<RewardPopUp>();
    std::uniform_real_distribution<float> chance(0, 1);

    // A new visit of the main screen decides afresh; a wheel or income popup up keeps the visit going.
    const int64_t frame = Time::frameCount();
    if (frame != rewardsFrame_ + 1) {
        rewardsWheel_ = chance(rng_) < kWheelChance;
        rewardsIncome_ = chance(rng_) < kIncomeChance;
        rewardsSpun_ = false;
        rewardsTaps_ = 0;
    }
    rewardsFrame_ = frame;

    if (reward && (Up(reward->anim) || Moving(reward->anim))) {
        // A store popup opened over it while it was on its way hides its buttons: that goes first.
        if (PopupInApp* shop = PopupInApp::instance.get(); shop && shop->Status() != UIAnimStatus::IsHide) {
            if (shop->Status() == UIAnimStatus::IsShow) Press(shop->backButton.get());
            return true;
        }
        if (Up(reward->anim) && !reward->claimed()) {
            Button* x2 = reward->x2RewardBtn.get();
            const bool byAd = x2 && x2->gameObject()->activeInHierarchy() && chance(rng_) < kClaimAdChance;
            if (Press(byAd ? x2 : reward->claimRewardBtn.get()) && byAd) nextTap_ = Time::unscaledTime() + kAdPatience;
        }
        return true;
    }
    if (wheel && (Up(wheel->anim) || Moving(wheel->anim))) {
        if (!Up(wheel->anim) || wheel->isSpinning) return true;
        if (rewardsSpun_) {
            // The reward popup comes a second after the turn; the wheel closes once it has been claimed.
            if (Press(wheel->closeButton.get())) rewardsWheel_ = false;
            return true;
        }
        const bool free = wheel->timerTxt && wheel->timerTxt->text() == LuckySpin::SpinNowText();
        if (free || chance(rng_) < kWheelAdChance) {
            if (Press(free ? wheel->spinButton.get() : wheel->adsSpinButton.get())) {
                rewardsSpun_ = true;
                if (!free) nextTap_ = Time::unscaledTime() + kAdPatience;
            }
        } else {
            rewardsSpun_ = true;
        }
        return true;
    }
    if (income && (Up(income->anim) || Moving(income->anim))) {
        if (!Up(income->anim)) return true;
        if (rewardsTaps_ < kIncomeTaps) {
            if (Press(income->tapButton.get())) ++rewardsTaps_;
            return true;
        }
        if (rewardsIncome_) {
            const bool byAd = chance(rng_) < kClaimAdChance;
            if (Press(byAd ? income->claimByAdsButton.get() : income->claimButton.get())) {
                rewardsIncome_ = false;
                if (byAd) nextTap_ = Time::unscaledTime() + kAdPatience;
            }
        } else if (Up(income->anim)) {
            // An ad not watched leaves the popup up with its coins: claim them plainly.
            Press(income->claimButton.get());
        }
        return true;
    }

    if (!main || main->Status() != UIAnimStatus::IsShow) return false;
    if (rewardsWheel_ && wheel) {
        if (Press(main->luckyWheelBtn.get())) rewardsWheel_ = false;
        return true;
    }
    if (rewardsIncome_ && income) {
        Press(main->adsBtn.get());
        return true;
    }
    return false;
}
