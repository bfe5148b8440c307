#include "ui/LuckySpin.h"

void LuckySpin::Awake() {
    if (!anim) anim = GetComponent<UIAnim>();
}

void LuckySpin::Show() {
    if (UIAnim* a = anim.get()) a->Show();
}

void LuckySpin::Hide() {
    if (UIAnim* a = anim.get()) a->Hide();
}
