/*
 * Shows one offered card and carries out its claim. FillData puts a record on the card, shows the
 * button that fits its unlock type and schedules the reveal. The three press handlers test
 * Claimable first, settle their own condition (nothing, a watched ad or a price in coins) and meet
 * in Claim, which grants the reward, announces it and saves. The fill number ties a late ad
 * outcome to the offer it was asked for.
 */
#include "gameplay/hud/UICardSkill.h"

#include <fmt/format.h>

#include "ads/AdsManager.h"
#include "engine/tween/Tweens.h"
#include "framework/EventDispatcher.h"
#include "game/data/CoinManager.h"
#include "game/data/DataManager.h"
#include "gameplay/hud/PopupSkillSelect.h"
#include "gameplay/world/MessageInteractItem.h"
#include "services/LocalizedManager.h"
#include "services/SoundManager.h"
#include "services/TextCase.h"
#include "ui/UIToast.h"

namespace {
void Wire(const Handle<Button>& button, UICardSkill* card, void (UICardSkill::*method)()) {
    if (Button* b = button.get()) b->onClick.AddListener(card, method);
}

void Show(const Handle<Button>& button, bool shown) {
    if (Button* b = button.get()) b->gameObject()->SetActive(shown);
}

void Interactable(const Handle<Button>& button, bool on) {
    if (Button* b = button.get()) b->interactable = on;
}

std::string NameOf(const InteractData& d) { return d.name.value_or(""); }
}  // namespace

void UICardSkill::Awake() {
    if (!anim) anim = GetComponent<Animator>();
    Wire(btnClaim, this, &UICardSkill::OnClaim);
    Wire(btnClaimAds, this, &UICardSkill::ClaimAds_OnClick);
    Wire(btnClaimCash, this, &UICardSkill::ClaimCash_OnClick);
}

void UICardSkill::HideButtons() {
    for (const Handle<Button>* b : {&btnClaim, &btnClaimAds, &btnClaimCash}) Show(*b, false);
}

// The buttons stay visible but take no press until the next FillData.
void UICardSkill::LockClaims() {
    for (const Handle<Button>* b : {&btnClaim, &btnClaimAds, &btnClaimCash}) Interactable(*b, false);
}

void UICardSkill::FillData(std::shared_ptr<InteractData> data, float delay) {
    // Counted even when data is null, so any refill makes the outcome of an ad asked for earlier
    // stale.
    ++fill_;
    // Null data keeps the record already held; with none at all the card comes up without a button
    // and Claimable refuses it.
    if (data) interactData = std::move(data);
    HideButtons();
    // Undoes LockClaims and the lock left by an ad press, which would otherwise carry over to the
    // new offer.
    for (const Handle<Button>* b : {&btnClaim, &btnClaimAds, &btnClaimCash}) Interactable(*b, true);
    if (const InteractData* d = interactData.get()) {
        switch (d->useType) {
            case UnlockType::None: Show(btnClaim, true); break;
            case UnlockType::Ads: Show(btnClaimAds, true); break;
            case UnlockType::Cash:
                // A card that would pay the player for buying it is not sold.
                if (d->useCost < 0) {
                    Log::Error(fmt::format("[UICardSkill] {0}: the price {1} is negative; the card is not sold",
                                           NameOf(*d), d->useCost));
                    break;
                }
                Show(btnClaimCash, true);
                if (Text* t = btnClaimCashText.get()) t->SetText(std::to_string(d->useCost));
                break;
            default: break;
        }
        if (Image* i = imgOutside.get(); i && !d->background.empty()) i->sprite = d->background;
        if (Image* i = imgInside.get(); i && !d->main.empty()) i->sprite = d->main;
        if (Text* t = txtDescription.get(); t && !NameOf(*d).empty()) t->SetText(TextCase::ToUpper(NameOf(*d)));
        if (Text* t = txtTitle.get(); t && !d->description.empty()) t->SetText(TextCase::ToUpper(d->description));
    }
    gameObject()->SetActive(true);
    // Per card, not per name: slots that share a name must not cancel each other's reveal.
    const std::string id = Tweens::ObjectId(gameObject());
    // A refill before the reveal restarts the wait: the pending call is dropped, so the sound and
    // the trigger come once.
    Tweens::Kill(id);
    // The call may come due after the card is destroyed, so it holds a handle and not the bare
    // pointer.
    Handle<UICardSkill> self(this);
    Tweens::DelayedCall(
        delay + kRevealDelay,
        [self] {
            UICardSkill* card = self.get();
            if (!card) return;
            SoundManager::Play("sfx_click");
            if (Animator* a = card->anim.get()) a->SetTrigger("Init");
        },
        true)
        ->SetId(id);
}

// Without a popup, a record is enough. With one, the popup must still take claims, which ends for
// all its cards as soon as one claim is counted.
bool UICardSkill::Claimable() const {
    if (!interactData) return false;
    const PopupSkillSelect* owner = popup.get();
    return !owner || owner->TakesClaims();
}

void UICardSkill::OnClaim() {
    if (Claimable()) Claim();
}

// Callers test Claimable first, as the record is used here without a null test; a price is already
// paid by then.
void UICardSkill::Claim() {
    // This copy of the pointer keeps the same record to the end, even if a listener to the events
    // below refills the card.
    const std::shared_ptr<InteractData> d = interactData;
    SoundManager::Play("ReloadAkm");
    HideButtons();
    if (Animator* a = anim.get()) a->SetTrigger("Claim");
    switch (d->interactType) {
        case InteractType::Cash:
            // A coin card of no or negative worth would take coins away.
            if (d->value > 0)
                CoinManager::Add(d->value, transform());
            else
                Log::Error(fmt::format("[UICardSkill] {0}: a coin card worth {1} pays nothing", NameOf(*d), d->value));
            break;
        case InteractType::Buff: EventDispatcherExtension::PostEvent(this, d->buffType, d->buffType); break;
        default: break;
    }
    MessageInteractItem message;
    message.interactType = d->interactType;
    message.source = gameObject();
    message.value = d->value;
    message.buffType = d->buffType;
    message.position = transform()->position();
    EventDispatcherExtension::PostEvent(this, EventID::OnUISkillSelect, message);
    // The popup's draw prefers low counts, so a claim moves this card back in later offers, unless
    // it is the catalogue's first, which is offered regardless.
    d->count += 1;
    DataManager::Save(true);
}

void UICardSkill::ClaimAds_OnClick() {
    if (!Claimable()) return;
    if (!AdsManager::IsConnected()) {
        UIToast::ShowNotice(LocalizedManager::Text("NoInternetNotice", kNoInternetNotice));
        return;
    }
    // Stops a second request while this ad is pending; OnAdOutcome unlocks the button when no
    // reward comes of it.
    Interactable(btnClaimAds, false);
    Handle<UICardSkill> self(this);
    const int fill = fill_;
    AdsManager::ShowVideoReward(kAdPlacement, "card_" + NameOf(*interactData), [self, fill](AdEvent outcome, AdType) {
        if (UICardSkill* card = self.get()) card->OnAdOutcome(outcome, fill);
    });
}

void UICardSkill::OnAdOutcome(AdEvent outcome, int fill) {
    // Only for the offer the ad was asked for, and only while no other card has been claimed.
    const bool open = fill == fill_ && Claimable();
    if (outcome == AdEvent::ShowSuccess && !open)
        Log::Warning("[UICardSkill] the ad ended after the offer was answered; nothing is granted");
    if (!open) return;
    if (outcome == AdEvent::ShowSuccess)
        Claim();
    else
        Interactable(btnClaimAds, true);
}

void UICardSkill::ClaimCash_OnClick() {
    if (!Claimable()) return;
    const InteractData& d = *interactData;
    // A negative price would pass the balance test and turn the deduction below into a payment, so
    // it is refused here too.
    if (d.useType != UnlockType::Cash || d.useCost < 0) return;
    if (CoinManager::totalCoin() < d.useCost) {
        UIToast::ShowError(LocalizedManager::Text("NoCashNotice", kNoCashNotice));
        return;
    }
    // The price goes before the reward: with 50 coins, a card priced 50 and worth 30 coins passes
    // the test, takes the balance to 0 and then to 30.
    CoinManager::Add(-d.useCost);
    Claim();
}
