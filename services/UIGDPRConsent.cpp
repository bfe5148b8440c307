#include "services/UIGDPRConsent.h"

void UIGDPRConsent::Awake() {
    if (!_animation) _animation = GetComponent<UIAnim>();
}

void UIGDPRConsent::Show() {
    if (UIAnim* a = _animation.get()) a->Show();
}

void UIGDPRConsent::Ins_AllowConsent() { Answer(); }
void UIGDPRConsent::Ins_WontAllowConsent() { Answer(); }

void UIGDPRConsent::Answer() {
    if (onChangedConsent) {
        auto call = onChangedConsent;
        call();
    }
    if (UIAnim* a = _animation.get()) a->Hide(nullptr, false);
}
