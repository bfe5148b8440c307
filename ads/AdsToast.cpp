/*
 * Shows one message at a time on a fading panel. The static calls find the live toast through
 * `instance`, Show() fades it in and out again, and Hide() fades it out and switches the panel
 * off. Both raise generation_ before starting new fades, so a completion callback from an earlier
 * message can tell that it is out of date.
 */
#include "ads/AdsToast.h"

#include "engine/tween/Tweens.h"

namespace {
const bool kResetHooked = [] {
    Engine::AddResetHandler("AdsToast", [] { AdsToast::instance.reset(); });
    return true;
}();
}  // namespace

void AdsToast::Awake() {
    (void)kResetHooked;
    instance = this;
    if (!contentTransform && transform()->childCount() > 0)
        contentTransform = Handle<RectTransform>(dynamic_cast<RectTransform*>(transform()->GetChild(0)));
    if (!content) {
        if (RectTransform* rect = contentTransform.get()) content = Handle<GameObject>(rect->gameObject());
    }
    if (!canvasGroup) {
        if (RectTransform* rect = contentTransform.get()) canvasGroup = rect->GetComponent<CanvasGroup>();
    }
    if (CanvasGroup* group = canvasGroup.get()) group->alpha = 0;
    if (GameObject* panel = content.get()) panel->SetActive(false);
}

void AdsToast::ShowNotice(const std::string& mes, float seconds) {
    if (AdsToast* toast = instance.get())
        toast->Show(mes, seconds);
    else
        Log::Warning("AdsToast NULL");
}

void AdsToast::ShowLoading(const std::string& mes, float seconds) { ShowNotice(mes, seconds); }

void AdsToast::Show(const std::string& mes, float seconds) {
    // Raised before Kill(), which completes the old fades and may run their callbacks: with 1
    // captured and 2 current, the old one does not call Hide().
    const int shown = ++generation_;
    if (Text* label = message.get()) label->SetText(mes);
    if (GameObject* panel = content.get()) panel->SetActive(true);
    CanvasGroup* group = canvasGroup.get();
    if (!group) return;
    Tweens::Kill(group, true);
    // The earlier message's fades were ended above; only this message's hold may hide the panel.
    generation_ = shown;
    Tweens::DOFade(group, 1, kFadeIn)->SetUpdate(true);
    Handle<AdsToast> self(this);
    // The delay counts from this call, so `seconds` includes the fade-in.
    Tweens::DOFade(group, 0, kFadeOut)->SetDelay(seconds)->SetUpdate(true)->OnComplete([self, shown] {
        AdsToast* toast = self.get();
        if (toast && toast->generation_ == shown) toast->Hide();
    });
}

void AdsToast::Hide() {
    CanvasGroup* group = canvasGroup.get();
    if (!group) {
        if (GameObject* panel = content.get()) panel->SetActive(false);
        return;
    }
    // A Show() during this fade raises the number again, so the callback then leaves the new
    // message's panel on.
    const int hiding = ++generation_;
    Tweens::Kill(group, true);
    generation_ = hiding;
    Handle<AdsToast> self(this);
    Tweens::DOFade(group, 0, kFadeOut)->SetUpdate(true)->OnComplete([self, hiding] {
        AdsToast* toast = self.get();
        if (!toast || toast->generation_ != hiding) return;
        if (GameObject* panel = toast->content.get()) panel->SetActive(false);
    });
}
