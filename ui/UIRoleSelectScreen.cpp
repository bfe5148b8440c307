#include "ui/UIRoleSelectScreen.h"

#include "gameplay/hud/UIInfo.h"

void UIRoleSelectScreen::Awake() {
    if (!anim) anim = GetComponent<UIAnim>();
    if (Button* b = nothankBtn.get()) b->onClick.AddListener(this, &UIRoleSelectScreen::OnNoThanks);
}

UIAnimStatus UIRoleSelectScreen::Status() const {
    UIAnim* a = anim.get();
    return a ? a->status() : UIAnimStatus::IsHide;
}

void UIRoleSelectScreen::Show() {
    if (UIAnim* sel = animSelected.get()) sel->Hide(nullptr, true);
    if (Button* b = nothankBtn.get()) b->gameObject()->SetActive(false);
    UIAnim* a = anim.get();
    if (!a) return;
    Handle<UIRoleSelectScreen> self(this);
    a->Show([self] {
        if (UIRoleSelectScreen* s = self.get())
            if (Button* b = s->nothankBtn.get()) b->gameObject()->SetActive(true);
    });
}

void UIRoleSelectScreen::Hide(bool startPlay) {
    UIAnim* a = anim.get();
    if (!a) return;
    Handle<UIInfo> info = inforScreen;
    a->Hide(
        [startPlay, info] {
            if (!startPlay) return;
            if (UIInfo* i = info.get()) i->Show(false);
        },
        false);
}

void UIRoleSelectScreen::OnNoThanks() { StartCoroutine(YieldShowRoleSelected()); }

Routine UIRoleSelectScreen::YieldShowRoleSelected() {
    if (Button* b = nothankBtn.get()) b->gameObject()->SetActive(false);
    if (UIAnim* sel = animSelected.get()) sel->Show();
    co_await WaitForSeconds(0.25f);
    co_await WaitForSeconds(timeShowSelected);
    Hide(true);
}
