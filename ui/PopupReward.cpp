/*
 * Presents a covered gift and then opens it to reveal the reward. The static calls forward to the
 * last awakened instance, where ShowInternal resets both canvases, stores the callbacks and wires
 * the buttons. Claim hides the buttons, shakes the gift and, when the shake ends, swaps the gift
 * canvas for the reward canvas. With autoSelect set, Claim follows the show animation by itself
 * and the popup then hides on its own.
 */
#include "ui/PopupReward.h"

#include "engine/tween/Tweens.h"
#include "services/SoundManager.h"
#include "services/TextCase.h"
#include "services/UIVibrate.h"

namespace {
void SetActive(const Handle<Button>& b, bool on) {
    if (Button* x = b.get()) x->gameObject()->SetActive(on);
}
// Old handlers are dropped because the popup is reused; without that, one press would run the
// handlers of earlier shows too.
void Rewire(const Handle<Button>& b, std::function<void()> fn) {
    if (Button* x = b.get()) {
        x->onClick.RemoveAllListeners();
        x->onClick.AddListener(std::move(fn));
    }
}
void Caption(const Handle<Text>& t, const std::string& text, bool upper) {
    Text* label = t.get();
    if (!label) return;
    // An empty text switches the whole label off, so nothing from an earlier show stays visible.
    label->gameObject()->SetActive(!text.empty());
    if (!text.empty()) label->SetText(upper ? TextCase::ToUpper(text) : text);
}
}  // namespace

void PopupReward::Awake() {
    instance = this;
    if (!anim) anim = GetComponent<UIAnim>();
    if (ParticleSystem* p = rewardParticle.get()) {
        // Moved beside the popup under the same parent, so the particles no longer follow this
        // object's own position, scale or active state.
        p->transform()->SetParent(transform()->parent());
        p->transform()->SetLocalPosition({0, 0, 0});
    }
}

Transform* PopupReward::GiftTransform() { return instance ? instance->giftTransform.get() : nullptr; }
Transform* PopupReward::RewardTransform() { return instance ? instance->rewardTransform.get() : nullptr; }

void PopupReward::Show(Action claim, Action hide, const std::string& title, const std::string& description,
                       const std::string& spriteCover, const std::string& spriteReward, bool autoSel) {
    if (PopupReward* p = instance.get())
        p->ShowInternal(std::move(claim), std::move(hide), title, description, spriteCover, spriteReward, autoSel);
}

void PopupReward::Show(Action claim, Action select, const std::string& title, const std::string& description,
                       bool autoSel) {
    // The coin picture serves as the cover, and the empty reward picture makes ShowInternal switch
    // imageReward off.
    if (PopupReward* p = instance.get())
        p->ShowInternal(std::move(claim), std::move(select), title, description, p->coinSpriteDefault, "", autoSel);
}

void PopupReward::ShowInternal(Action claim, Action hide, const std::string& title, const std::string& description,
                               const std::string& spriteCover, const std::string& spriteReward, bool autoSel) {
    Caption(titleReward, title, true);
    Caption(descriptionReward, description, false);
    if (Image* c = giftCover.get()) c->sprite = spriteCover.empty() ? giftSpriteDefault : spriteCover;
    if (Image* r = imageReward.get()) {
        r->gameObject()->SetActive(!spriteReward.empty());
        if (!spriteReward.empty()) r->sprite = spriteReward;
    }
    // An earlier claim leaves these two the other way round, so each show has to set them back.
    if (GameObject* g = giftCanvas.get()) g->SetActive(true);
    if (GameObject* r = rewardCanvas.get()) r->SetActive(false);
    onClaim = std::move(claim);
    onHide = std::move(hide);
    autoSelect = autoSel;

    Handle<PopupReward> self(this);
    SetActive(claimByAdsButton, static_cast<bool>(onClaim));
    Rewire(claimByAdsButton, [self] {
        if (!self) return;
        // Runs a copy: a callback that shows this popup again replaces onClaim, which would
        // otherwise destroy the function while it is executing.
        if (Action c = self->onClaim) c();
        Hide();
    });
    SetActive(claimButton, !onClaim && onSelect && !autoSelect);
    Rewire(claimButton, [self] {
        if (!self || !self->onSelect) return;
        self->onSelect();
        self->autoSelect = true;
        Claim();
    });
    SetActive(selectButton, !autoSelect);
    Rewire(selectButton, [self] {
        if (self && self->onSelect) self->onSelect();
        Hide();
    });
    SetActive(closeButton, !autoSelect);
    Rewire(closeButton, [] { Hide(); });

    // Worked out now because spriteCover is a reference that may no longer be valid when the
    // animation callback runs.
    const bool noCover = spriteCover.empty();
    if (UIAnim* a = anim.get())
        a->Show(nullptr, [self, noCover] {
            PopupReward* p = self.get();
            if (!p) return;
            if (Animator* g = p->giftAnimator.get()) g->SetTrigger(noCover ? "Highlight" : "Idle");
            // The handlers run on whatever is stored at that moment, so autoSelect is read from
            // the popup here rather than captured.
            if (p->autoSelect) p->Claim(0.25f);
        });
}

void PopupReward::Hide() {
    if (PopupReward* p = instance.get()) p->HideInternal();
}

void PopupReward::HideInternal() {
    // Runs before the panel starts to hide, not after it has gone.
    if (onHide) onHide();
    if (UIAnim* a = anim.get()) a->Hide();
}

void PopupReward::Claim() {
    if (PopupReward* p = instance.get()) p->Claim(0.25f);
}

// With 0.25 seconds the gift shakes for 0.75, then the reward grows and rises for 0.25. When the
// popup closes itself, timeHideOnClaim counts from the start of that rise, so by default hiding
// begins about one second after the claim.
void PopupReward::Claim(float timeAnimation) {
    UIVibrate::Vibrate();
    SetActive(claimButton, false);
    SetActive(claimByAdsButton, false);
    SetActive(selectButton, false);
    Transform* gift = giftTransform.get();
    // Tweens still running on the gift would compete with the shake for its position.
    if (gift) Tweens::Kill(gift);
    // The exact opposite of the test that ends the opening early below: close disappears in just
    // those cases where the popup hides by itself.
    if (autoSelect || !onSelect) SetActive(closeButton, false);
    Handle<PopupReward> self(this);
    auto opened = [self, timeAnimation] {
        PopupReward* p = self.get();
        if (!p) return;
        SoundManager::Play("sfx_unlock");
        if (GameObject* g = p->giftCanvas.get()) g->SetActive(false);
        if (ParticleSystem* ps = p->rewardParticle.get()) ps->Play();
        if (Transform* r = p->rewardTransform.get()) {
            // The reward starts at half size on the gift's spot, so that it seems to come out of
            // it, and ends at full size at local height 150.
            r->SetLocalScale({0.5f, 0.5f, 0.5f});
            if (Transform* g = p->giftTransform.get()) r->SetLocalPosition(g->localPosition());
            if (GameObject* c = p->rewardCanvas.get()) c->SetActive(true);
            Tweens::DOScale(r, 1.0f, timeAnimation);
            Tweens::DOLocalMoveY(r, 150, timeAnimation);
        } else if (GameObject* c = p->rewardCanvas.get()) {
            c->SetActive(true);
        }
        if (!p->autoSelect && p->onSelect) {
            SetActive(p->selectButton, true);
            return;
        }
        Tweens::DelayedCall(p->timeHideOnClaim, [self] {
            PopupReward* q = self.get();
            if (!q) return;
            if (q->onSelect) q->onSelect();
            Hide();
        }, true);
    };
    // Both branches take the same time, so a popup without a gift transform opens at the same
    // pace.
    if (gift)
        Tweens::DOShakePosition(gift, 3 * timeAnimation, 10, 10, 90, true, true)->OnComplete(opened);
    else
        Tweens::DelayedCall(3 * timeAnimation, opened);
}
