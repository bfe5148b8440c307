/*
 * Turns reward events into popup shows and pays for them. OnShow queues each payload and
 * ShowNextWaiting takes the front one once the animation allows it; Configure then runs from the
 * animation's callback, fills the widgets and hangs the matching claim on the claim button. A
 * plain claim and the doubling ad share claimed_, so whichever comes first shuts the other out.
 * offer_ numbers the shows, which lets an ad's late answer be told apart from the show now on
 * screen.
 */
#include "ui/RewardPopUp.h"

#include <limits>

#include <fmt/format.h>

#include "ads/AdsManager.h"
#include "engine/tween/Tweens.h"
#include "framework/EventDispatcher.h"
#include "game/data/CoinManager.h"
#include "game/data/DataManager.h"

namespace {
void SetActive(const Handle<GameObject>& go, bool on) {
    if (GameObject* g = go.get()) g->SetActive(on);
}
void SetActive(const Handle<Button>& b, bool on) {
    if (Button* x = b.get()) x->gameObject()->SetActive(on);
}
// Doubles without overflow: 1073741823 gives 2147483646, while 1073741824 would pass the int range
// and gives 2147483647 instead.
int Doubled(int amount) {
    return amount > std::numeric_limits<int>::max() / 2 ? std::numeric_limits<int>::max() : amount * 2;
}
// Serves both reward structs, which share these two fields; a skin's own picture goes before the
// icon name.
template <class R>
std::string Picture(const R& r) {
    return r.tmpRewardSkin ? r.tmpRewardSkin->main : r.rewardSpriteIcon;
}
}  // namespace

// The claim button is not wired here, since its handler depends on the kind of reward and is set
// by Configure for each show.
void RewardPopUp::Awake() {
    if (!anim) anim = GetComponent<UIAnim>();
    EventDispatcherExtension::RegisterListener(this, EventID::OnShowRewardPopup, &RewardPopUp::OnShow);
    if (Button* b = x2RewardBtn.get()) b->onClick.AddListener(this, &RewardPopUp::Ins_BtnX2Click);
    if (Button* b = closeButton.get()) b->onClick.AddListener(this, &RewardPopUp::Ins_BtnCloseClick);
    if (Button* b = claimByWatchingVideoButton.get())
        b->onClick.AddListener(this, &RewardPopUp::Ins_ClaimByWatchingVideo);
    if (Button* b = noThanksButton.get()) b->onClick.AddListener(this, &RewardPopUp::Ins_NoThanks);
}

void RewardPopUp::OnDestroy() {
    // Paired with Awake rather than with enabling, so the popup goes on hearing rewards while it
    // is switched off.
    EventDispatcherExtension::RemoveListener(this, EventID::OnShowRewardPopup, &RewardPopUp::OnShow);
}

void RewardPopUp::OnShow(const std::any& payload) {
    if (!anim) return;
    waiting_.push_back(payload);
    ShowNextWaiting();
}

void RewardPopUp::ShowNextWaiting() {
    UIAnim* a = anim.get();
    if (!a || waiting_.empty()) return;
    if (!a->CanShow()) {
        LookAgainSoon();
        return;
    }
    // The animation's callback holds a handle and its own copy of the payload, so neither a
    // destroyed popup nor the emptied queue slot matters to it.
    Handle<RewardPopUp> self(this);
    const std::any payload = std::move(waiting_.front());
    waiting_.pop_front();
    // With the old rewards cleared, a click that lands before Configure has run finds nothing to
    // claim or double.
    luckyReward.reset();
    giftBox.reset();
    winRewardDatum.reset();
    // From here on, an ad asked for by an earlier show no longer matches and pays nothing.
    ++offer_;
    doublingPending_ = false;
    a->Show([self, payload] {
        if (RewardPopUp* s = self.get()) s->Configure(payload);
    });
}

void RewardPopUp::Configure(const std::any& p) {
    claimed_ = false;
    // An empty payload has the type void, so it counts as not a win and takes the free-claim
    // layout below.
    const bool win = p.type() == typeid(WinRewardDatum);
    SetActive(freeClaimGroup, !win);
    if (!p.has_value()) {
        SetActive(watchVideoToClaimGroup, false);
        return;
    }
    SetActive(watchVideoToClaimGroup, win);
    Image* img = rewardImg.get();
    if (win) {
        winRewardDatum = std::any_cast<WinRewardDatum>(p);
        SetActive(x2RewardBtn, false);
        if (img && winRewardDatum->rewardSkinData) {
            img->sprite = winRewardDatum->rewardSkinData->main;
            img->SetNativeSize();
        }
        if (Text* t = rewardTxtValue.get()) t->gameObject()->SetActive(false);
        return;
    }
    // Left unset on purpose: both known kinds fill all three, and an unknown payload returns
    // before they are read.
    LuckyRewardsTypes type;
    int amount;
    void (RewardPopUp::*claim)();
    // The pointer form of any_cast gives null on another type where the value form would throw, so
    // kinds can be tried in turn.
    if (const auto* r = std::any_cast<LuckySpinReward>(&p)) {
        luckyReward = *r;
        type = r->rewardsTypes;
        amount = r->rewardAmount;
        if (img) img->sprite = Picture(*r);
        claim = &RewardPopUp::HandleClaimSpinReward;
    } else if (const auto* g = std::any_cast<GiftBoxReward>(&p)) {
        giftBox = *g;
        type = g->rewardsTypes;
        amount = g->rewardAmount;
        if (img) {
            img->sprite = Picture(*g);
            img->SetNativeSize();
        }
        claim = &RewardPopUp::HandleClaimGiftReward;
    } else {
        return;
    }
    // Only coins can be doubled and only coins show a number; the text is still written for other
    // kinds but stays hidden.
    const bool coins = type == LuckyRewardsTypes::Coins;
    SetActive(x2RewardBtn, coins);
    if (Text* t = rewardTxtValue.get()) {
        t->SetText(fmt::format("{0}", amount));
        t->gameObject()->SetActive(coins);
    }
    if (Button* b = claimRewardBtn.get()) {
        // Without this the handlers of earlier shows would pile up on the button, a spin's claim
        // beside a gift's.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, claim);
    }
}

void RewardPopUp::HandleClaimSpinReward() {
    if (claimed_ || !luckyReward) return;
    // Set before the event and the payment, so a handler that leads back here cannot be paid
    // twice.
    claimed_ = true;
    // Posted for every kind of spin reward, coins or not; the gift claim posts no such event.
    EventDispatcher::Instance()->PostEvent(static_cast<int>(EventID::OnClaimReward), *luckyReward);
    if (luckyReward->rewardsTypes == LuckyRewardsTypes::Coins)
        CoinManager::Add(luckyReward->rewardAmount, rewardImg ? rewardImg->transform() : nullptr);
    HidePopup();
}

void RewardPopUp::HandleClaimGiftReward() {
    if (claimed_ || !giftBox) return;
    claimed_ = true;
    // A gift of coins pays what its popup shows, as a wheel slot does.
    if (giftBox->rewardsTypes == LuckyRewardsTypes::Coins)
        CoinManager::Add(giftBox->rewardAmount, rewardImg ? rewardImg->transform() : nullptr);
    HidePopup();
}

void RewardPopUp::HandleClaimSkinReward() {
    if (claimed_ || !winRewardDatum) return;
    claimed_ = true;
    if (winRewardDatum->rewardSkinData) DataManager::SetCurrentSkin(winRewardDatum->rewardSkinData);
    HidePopup();
}

void RewardPopUp::Ins_BtnX2Click() {
    // The amount is taken now: a reward shown later must not change what this ad pays.
    std::optional<int> amount;
    // At most one of the two rewards is set, as each show clears both first. A reward of another
    // kind leaves the amount empty, and the check below then ends the press.
    if (luckyReward && luckyReward->rewardsTypes == LuckyRewardsTypes::Coins)
        amount = luckyReward->rewardAmount;
    else if (giftBox && giftBox->rewardsTypes == LuckyRewardsTypes::Coins)
        amount = giftBox->rewardAmount;
    if (claimed_ || doublingPending_ || !amount) return;
    // The popup stays with its plain claim until the ad has been watched: a failed or skipped ad loses
    // nothing, and whichever claim comes first is the one paid.
    doublingPending_ = true;
    Handle<RewardPopUp> self(this);
    const int doubled = Doubled(*amount);
    // The show's number is kept with the amount, for the answer to be matched against.
    const int offer = offer_;
    AdsManager::ShowVideoReward(kX2Placement, "default", [self, doubled, offer](AdEvent outcome, AdType) {
        RewardPopUp* s = self.get();
        // Given before any of the checks, so the player learns the ad's outcome even if the popup
        // has gone or moved on.
        AdsManager::ShowNotice(outcome);
        // Must come before the pending flag is cleared: that flag may by now belong to a newer
        // show with its own ad running.
        if (!s || s->offer_ != offer) return;
        s->doublingPending_ = false;
        // A plain claim made while the ad was running has already paid, so the ad adds nothing.
        // Otherwise an offer of 50 pays 100 here, in place of the 50 and not on top of it.
        if (outcome != AdEvent::ShowSuccess || s->claimed_) return;
        s->claimed_ = true;
        if (Text* t = s->rewardTxtValue.get()) t->SetText(fmt::format("{0}", doubled));
        EventDispatcher::Instance()->PostEvent(static_cast<int>(EventID::OnX2Coin), doubled);
        CoinManager::Add(doubled, s->rewardImg ? s->rewardImg->transform() : nullptr);
        // Watched for: on file at once, not only at the next save.
        DataManager::Save(true);
        s->HidePopup();
    });
}

// Looked at again shortly, on real time, so a paused game still hands the reward over; never from
// within the hide's end, which switches the popup off right after.
void RewardPopUp::LookAgainSoon() {
    // Keeps a single timer going however many rewards arrive while the popup is busy.
    if (std::exchange(retryScheduled_, true)) return;
    Handle<RewardPopUp> self(this);
    Tweens::DelayedCall(
        kWaitStep,
        [self] {
            if (RewardPopUp* s = self.get()) {
                // Cleared before looking, because a popup that is still busy calls LookAgainSoon
                // again, and a flag left set would swallow that call and end the retries.
                s->retryScheduled_ = false;
                s->ShowNextWaiting();
            }
        },
        true);
}

// Hiding leaves claimed_ and offer_ alone, so a doubling ad still running after a close can pay
// until the next show begins.
void RewardPopUp::HidePopup() {
    if (UIAnim* a = anim.get()) a->Hide();
}
