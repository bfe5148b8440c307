/*
 * Runs the toast panel as a small state machine held in Status. The static show calls find the
 * live instance and end in ShowInternal, which sets kind and time, picks icon and sound, then
 * either cross-fades the text of a panel already up or slides the panel in. AutoHide then counts
 * elapsedTime_ down and slides the panel out. Hiding early only zeroes that time, so the slide-out
 * has a single path. Status is static and is also written by tween callbacks, so tweens on the
 * panel must be killed before its direction changes.
 */
#include "ui/UIToast.h"

#include <array>

#include "engine/tween/Tweens.h"
#include "services/SoundManager.h"
#include "services/ToastCalls.h"

namespace {
constexpr float kFade = 0.15f;
constexpr float kSlide = 0.125f;
constexpr float kSlideDelay = 0.05f;

// Strips whitespace at both ends: for "  ok " the first kept index is 2 and the last 3, so the
// length is 3 - 2 + 1 = 2. Text of whitespace alone becomes empty, which the animations show as
// fully transparent contents.
std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n\f\v";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// The handler is registered once per process, however many toasts wake up. It clears the static
// state, which would otherwise outlive the toast object.
void RegisterReset() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::AddResetHandler("UIToast", [] {
        UIToast::instance = {};
        UIToast::toastType = ToastType::Loading;
        UIToast::Status = UIAnimStatus::IsHide;
        UIToast::playSound = nullptr;
    });
}
}  // namespace

// Without a toast the show calls log a warning and drop the notice.
UIToast* UIToast::Instance() {
    UIToast* t = instance.get();
    if (!t) Log::Warning("[UIToast]  instance NULL");
    return t;
}

void UIToast::ShowNotice(const std::string& mes) {
    if (UIToast* t = Instance()) t->ShowInternal(mes, ToastType::Notification, 3, "", "");
}
void UIToast::ShowError(const std::string& mes) {
    if (UIToast* t = Instance()) t->ShowInternal(mes, ToastType::Error, 5, "", "");
}
void UIToast::ShowUnlock(const std::string& mes, const std::string& sprite) {
    if (UIToast* t = Instance()) t->ShowInternal(mes, ToastType::Unlock, 5, sprite, "");
}
void UIToast::ShowLoading(const std::string& mes, float timeAutoHide, const std::string& icon) {
    if (UIToast* t = Instance()) t->ShowInternal(mes, ToastType::Loading, timeAutoHide, icon, "");
}
void UIToast::Show(const std::string& mes, const std::string& icon, ToastType type, float timeAutoHide) {
    if (UIToast* t = Instance()) t->ShowInternal(mes, type, timeAutoHide, icon, "");
}

// AutoHide sees the zero when it next resumes and starts the slide-out. With no notice running
// this has no visible effect.
void UIToast::Hide(bool) {
    if (UIToast* t = instance.get()) t->elapsedTime_ = 0;
}

// These four return an empty name when no toast exists, without the warning that Instance() logs.
std::string UIToast::IconNotification() { return instance ? instance->iconNotification : ""; }
std::string UIToast::IconError() { return instance ? instance->iconError : ""; }
std::string UIToast::IconUnlock() { return instance ? instance->iconUnlock : ""; }
std::string UIToast::IconTip() { return instance ? instance->iconTip : ""; }

void UIToast::Close() {
    if (toastType != ToastType::Loading) Hide(false);
}

void UIToast::Test() {
    static const std::array<const char*, 7> texts{
        "With music we are the one!", "Let's the music!", "Let's the music!", "", "Got music!?",
        "Touching heaven on frequency!", "Oops... Don't do that! Touching...!"};
    ShowNotice(texts[static_cast<size_t>(indexTest) % texts.size()]);
    indexTest = (indexTest + 1) % static_cast<int>(texts.size());
}

void UIToast::Awake() {
    RegisterReset();
    instance = this;
}

void UIToast::Start() {
    if (Button* b = closeButton.get()) b->onClick.AddListener([] { UIToast::Hide(false); });
    if (GameObject* d = deActive.get()) d->SetActive(false);
    if (RectTransform* c = contentTransform.get()) c->gameObject()->SetActive(false);
}

void UIToast::SetTextShown(bool shown) {
    if (Text* m = message.get()) m->gameObject()->SetActive(shown);
}

void UIToast::ShowInternal(const std::string& mes, ToastType type, float seconds, const std::string& icon,
                           std::string sound) {
    toastType = type;
    // Set before the repeat check below, so showing the same text again renews its time: an error
    // repeated after 3 of its 5 seconds stays 5 more.
    elapsedTime_ = seconds;

    Image* image = iconImage.get();
    // The kind's icon and sound are both chosen only when the caller passes no icon; a passed icon
    // skips the whole switch. Loading has no sound of its own.
    if (icon.empty()) {
        const std::string* kindIcon = &iconLoading;
        const std::string* kindSound = nullptr;
        switch (type) {
            case ToastType::Loading: break;
            case ToastType::Notification: kindIcon = &iconNotification; kindSound = &soundNotification; break;
            case ToastType::Error: kindIcon = &iconError; kindSound = &soundError; break;
            case ToastType::Unlock: kindIcon = &iconUnlock; kindSound = &soundUnlock; break;
        }
        if (image && !kindIcon->empty()) image->sprite = *kindIcon;
        if (kindSound && !kindSound->empty()) sound = *kindSound;
    } else if (image) {
        image->sprite = icon;
    }
    if (!sound.empty()) {
        if (playSound)
            Engine::Guard("UIToast sound", [&] { playSound(sound); });
        else
            SoundManager::Play(sound);
    }

    // Trimmed first, so texts differing only in outer whitespace count as the same notice.
    const std::string text = Trim(mes);
    // Also compared with the text the toast is heading for: a cross-fade under way still shows the old one.
    if (Status == UIAnimStatus::IsShow && message && message->text() == text && text_ == text) {
        Log::Warning("Sample mes... return");
        if (GameObject* d = deActive.get()) d->SetActive(toastType == ToastType::Loading);
        return;
    }
    text_ = text;
    // The old countdown must stop before a new one starts: both would subtract from elapsedTime_,
    // and the notice would leave in half its time.
    StopCoroutine(autoHide_);
    // A notice caught by the slide-out comes back in rather than vanishing with the panel.
    if (Status == UIAnimStatus::IsShowing || Status == UIAnimStatus::IsShow)
        CrossFade(text);
    else
        SlideIn(text);
    autoHide_ = StartCoroutine(AutoHide());
    if (GameObject* d = deActive.get()) d->SetActive(toastType == ToastType::Loading);
}

// Fades the contents out, swaps the text while they are transparent, then fades them in: 0.15 s
// each way, about 0.3 s in all. The panel and Status stay untouched. Without a canvas group the
// text changes at once.
void UIToast::CrossFade(const std::string& text) {
    CanvasGroup* group = contents.get();
    if (!group) {
        if (Text* m = message.get()) m->SetText(text);
        return;
    }
    Tweens::Kill(group, /*complete=*/true);
    Handle<UIToast> self(this);
    Tweens::DOFade(group, 0, kFade)->SetUpdate(true)->OnComplete([self, text] {
        // The toast may be destroyed during the fade, so the callbacks hold a handle and check it
        // instead of capturing this.
        UIToast* t = self.get();
        if (!t) return;
        if (Text* m = t->message.get()) m->SetText(text);
        t->SetTextShown(false);
        CanvasGroup* g = t->contents.get();
        if (!g) return;
        Tweens::DOFade(g, text.empty() ? 0.0f : 1.0f, kFade)
            ->SetUpdate(true)
            ->OnStart([self] {
                if (self) self->SetTextShown(true);
            })
            ->OnComplete([self] {
                if (self) self->SetTextShown(true);
            });
    });
}

void UIToast::SlideIn(const std::string& text) {
    RectTransform* panel = contentTransform.get();
    // Set before the tween starts, so a notice arriving during the slide cross-fades instead of
    // restarting it. Without a panel the toast counts as shown immediately.
    Status = UIAnimStatus::IsShowing;
    if (!panel) {
        if (Text* m = message.get()) m->SetText(text);
        Status = UIAnimStatus::IsShow;
        return;
    }
    panel->gameObject()->SetActive(true);
    // A running slide-out is dropped, not finished: finishing it would hide the panel again.
    Tweens::Kill(panel, /*complete=*/false);
    if (Text* m = message.get()) m->SetText(text);
    SetTextShown(false);
    // A panel caught halfway out also starts again from the marker. Without a marker it slides
    // from wherever it stands.
    if (RectTransform* start = contentStartPos.get()) panel->SetAnchoredPosition(start->anchoredPosition());
    Handle<UIToast> self(this);
    const float alpha = text.empty() ? 0.0f : 1.0f;
    Tweens::DOAnchorPos(panel, {0, 0}, kSlide)
        ->SetDelay(kSlideDelay)
        ->SetUpdate(true)
        ->OnStart([self, alpha] {
            if (!self) return;
            // An earlier cross-fade to an empty text may have left the group at 0, so the alpha is
            // set anew for each slide-in.
            if (CanvasGroup* g = self->contents.get()) g->alpha = alpha;
            self->SetTextShown(true);
        })
        ->OnComplete([self] {
            if (self) self->SetTextShown(true);
            // Only a panel still sliding in becomes shown; a status changed in the meantime is
            // kept.
            if (UIToast::Status == UIAnimStatus::IsShowing) UIToast::Status = UIAnimStatus::IsShow;
        });
}

// Counts in unscaled time and reads elapsedTime_ afresh each frame, which lets Hide shorten the
// wait and a repeated notice extend it.
Routine UIToast::AutoHide() {
    while (elapsedTime_ > 0) {
        elapsedTime_ -= Time::unscaledDeltaTime();
        co_await WaitForNextFrame{};
    }
    // The blocker goes before the slide-out, so input is not held for the length of the animation.
    if (GameObject* d = deActive.get()) d->SetActive(false);
    RectTransform* panel = contentTransform.get();
    if (!panel) {
        Status = UIAnimStatus::IsHide;
        co_return;
    }
    Status = UIAnimStatus::IsHiding;
    // A slide-in still under way would end on a shown status behind the slide-out.
    Tweens::Kill(panel, /*complete=*/false);
    // Without a marker the target is the panel's current position: it stays in place for 0.125 s
    // and is then switched off.
    const Vector2 hidden = contentStartPos ? contentStartPos->anchoredPosition() : panel->anchoredPosition();
    Handle<RectTransform> p(panel);
    Tweens::DOAnchorPos(panel, hidden, kSlide)->SetUpdate(true)->OnComplete([p] {
        // Status is reset even if the panel has been destroyed by then.
        UIToast::Status = UIAnimStatus::IsHide;
        if (p) p->gameObject()->SetActive(false);
    });
}

// The services and the ad adapters show their notices through these.
namespace {
// Filled during static initialization, before any toast exists. That works because each call looks
// up the instance when it runs, not when it is registered.
[[maybe_unused]] const bool kToastCallsSet = [] {
    ToastCalls& calls = ToastCalls::Get();
    calls.showNotice = [](const std::string& mes) { UIToast::ShowNotice(mes); };
    calls.showError = [](const std::string& mes) { UIToast::ShowError(mes); };
    calls.showLoading = [](const std::string& mes, float timeAutoHide) { UIToast::ShowLoading(mes, timeAutoHide); };
    return true;
}();
}  // namespace
