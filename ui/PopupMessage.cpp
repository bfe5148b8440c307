/*
 * Drives a single shared message box through static calls. Show fills the texts and rewires the
 * buttons; a press stores its callback in actionOnHide and starts Hide, whose completion takes the
 * callback out and runs it one step later. The escape key reaches the same Hide without storing a
 * callback.
 */
#include "ui/PopupMessage.h"

#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"

namespace {
// The static members outlive any one box, so a handler puts them back to their defaults on an
// engine reset. The local flag keeps it registered once, however many boxes awake.
void RegisterReset() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::AddResetHandler("PopupMessage", [] {
        PopupMessage::instance = {};
        PopupMessage::CanHideOnHardwareButtonClick = true;
        PopupMessage::actionOnHide = nullptr;
    });
}

void SetLabel(const Handle<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->SetText(text);
}
}  // namespace

void PopupMessage::Awake() {
    RegisterReset();
    instance = this;
    if (!anim) anim = GetComponent<UIAnim>();
}

UIAnimStatus PopupMessage::Status() {
    PopupMessage* p = instance.get();
    UIAnim* a = p ? p->anim.get() : nullptr;
    // A missing box or animation reads as hidden, so callers need no null check.
    return a ? a->status() : UIAnimStatus::IsHide;
}

bool PopupMessage::IsAnimation() {
    PopupMessage* p = instance.get();
    UIAnim* a = p ? p->anim.get() : nullptr;
    return a && a->isAnimation();
}

void PopupMessage::Show(const std::string& titleText, const std::string& messageText,
                        const std::string& confirmText, Action onConfirm, const std::string& cancelText,
                        Action onCancel, bool canHideOnHardwareButton) {
    PopupMessage* p = instance.get();
    if (!p) {
        Log::Error("PopupMes NULL");
        return;
    }
    if (IsAnimation()) return;
    CanHideOnHardwareButtonClick = canHideOnHardwareButton;
    SetLabel(p->title, titleText);
    SetLabel(p->message, messageText);
    SetLabel(p->confirmButtonContent, confirmText);
    if (Button* b = p->confirmButton.get()) {
        b->onClick.RemoveAllListeners();
        // The callback is copied into the listener because the parameter is gone by the time of
        // the press. An empty one is allowed: the box then just hides.
        b->onClick.AddListener([onConfirm] {
            actionOnHide = onConfirm;
            Hide();
        });
    }
    if (Button* b = p->cancelButton.get()) {
        if (cancelText.empty()) {
            b->gameObject()->SetActive(false);
        } else {
            SetLabel(p->cancelButtonContent, cancelText);
            b->gameObject()->SetActive(true);
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([onCancel] {
                actionOnHide = onCancel;
                Hide();
            });
        }
    }
    if (UIAnim* a = p->anim.get()) a->Show();
}

void PopupMessage::Hide() {
    PopupMessage* p = instance.get();
    UIAnim* a = p ? p->anim.get() : nullptr;
    if (!a) return;
    a->Hide([] {
        Action chosen = std::move(actionOnHide);
        // A moved-from std::function has no guaranteed content, so it is emptied explicitly;
        // otherwise a later hide by the escape key could run the old callback again.
        actionOnHide = nullptr;
        if (!chosen) return;
        // The panel is switched off right after this completion; a callback that opens the box again must
        // come after that, so it runs at the next tween update.
        Tweens::DelayedCall(0, [chosen] { Engine::Guard("PopupMessage callback", chosen); }, true);
    });
}

void PopupMessage::LateUpdate() {
    // Requiring IsShow ignores the key while the box is still moving in or out. Neither the
    // confirm nor the cancel callback runs on this path.
    if (Input::GetKeyDown(KeyCode::Escape) && Status() == UIAnimStatus::IsShow && CanHideOnHardwareButtonClick)
        Hide();
}
