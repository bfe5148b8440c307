/*
 * Plays one rank word at a time as a chain of tweens: Show starts the entry, the end of its scale
 * tween calls Leave, and the end of the exit clears isAnimation. Timing and running flags are
 * static, so they belong to the whole class and ResetStatics restores them. ShowUI finds a toast
 * only after an Awake that had both text handles set.
 */
#include "gameplay/hud/UIPerfectToast.h"

#include "engine/tween/Tweens.h"

namespace {
const bool kResetHooked = [] {
    Engine::AddResetHandler("UIPerfectToast", [] { UIPerfectToast::ResetStatics(); });
    return true;
}();
}  // namespace

void UIPerfectToast::ResetStatics() {
    instance.reset();
    scaleMax = {1, 1, 1};
    scaleRe = {0.55f, 0.55f, 0.55f};
    scaleMin = {0.5f, 0.5f, 0.5f};
    isAnimation = false;
    waitAnimationDone = false;
    timeIn = 0.25f;
    timeDelay = 0.25f;
}

void UIPerfectToast::Awake() {
    (void)kResetHooked;
    if (!textMes) {
        Log::Error("[PerfectToast] textMes NULL");
        return;
    }
    if (!textMesRectTransform) {
        Log::Error("[PerfectToast] textMesRectTransform NULL");
        return;
    }
    beginTranY = textMesRectTransform->anchoredPosition().y;
    instance = this;
}

void UIPerfectToast::ShowUI(const std::string& mes, float timeAnimation) {
    if (UIPerfectToast* toast = instance.get()) toast->Show(mes, timeAnimation, false, Color::white());
}

void UIPerfectToast::Show(const std::string& mes, float timeAutoHide, bool waitAnimation, Color) {
    Text* text = textMes.get();
    RectTransform* rect = textMesRectTransform.get();
    if (!text || !rect) return;
    if (isAnimation && waitAnimationDone) return;
    // One eighth of the time goes to the entry and seven eighths to the stay: 1.5 gives 0.1875 and
    // 1.3125. The exit takes timeIn once more, so the word is gone after 1.6875.
    timeIn = timeAutoHide * 0.125f;
    timeDelay = timeAutoHide * 0.875f;
    waitAnimationDone = waitAnimation;
    text->SetText(mes);

    // Completing the old run may start its exit; that exit is killed too, or it would fade the new text.
    CanvasGroup* group = canvasGroup.get();
    if (group) Tweens::Complete(group);
    Tweens::Complete(rect);
    if (group) Tweens::Kill(group);
    Tweens::Kill(rect);
    if (group) group->alpha = 0;

    // A run cut short during its entry leaves the flag set, so the word that replaces it starts at
    // 0.55 and barely shrinks, instead of starting at 1.
    const Vector3 start = isAnimation ? scaleRe : scaleMax;
    isAnimation = true;
    rect->SetLocalPosition(Vector3::zero());
    rect->SetLocalScale(start);
    if (group) Tweens::DOFade(group, 1, timeIn);
    Handle<UIPerfectToast> self = this;
    Tweens::DOScale(rect, scaleMin, timeIn)->OnComplete([self] {
        if (UIPerfectToast* toast = self.get()) toast->Leave();
    });
}

void UIPerfectToast::Leave() {
    RectTransform* rect = textMesRectTransform.get();
    if (!rect) return;
    if (CanvasGroup* group = canvasGroup.get()) Tweens::DOFade(group, 0, timeIn)->SetDelay(timeDelay);
    TweenPtr out = maxTranY != 0 ? Tweens::DOAnchorPosY(rect, maxTranY, timeIn) : Tweens::DOScale(rect, 0.0f, timeIn);
    out->SetDelay(timeDelay)->OnComplete([] { isAnimation = false; });
}
