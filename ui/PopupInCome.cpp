#include "ui/PopupInCome.h"

void PopupInCome::Awake() {
    instance = this;
    if (!anim) anim = GetComponent<UIAnim>();
}

void PopupInCome::Show() {
    if (PopupInCome* p = instance.get()) p->ShowReward();
}

void PopupInCome::Hide() {
    if (PopupInCome* p = instance.get())
        if (UIAnim* a = p->anim.get()) a->Hide();
}

void PopupInCome::ShowReward() {
    if (UIAnim* a = anim.get()) a->Show();
}
