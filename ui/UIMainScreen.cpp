#include "ui/UIMainScreen.h"

#include <fmt/format.h>

#include "framework/GameStateManager.h"
#include "game/data/DataManager.h"
#include "ui/UIRoleSelectScreen.h"

void UIMainScreen::Awake() {
    if (!anim) anim = GetComponent<UIAnim>();
    if (Button* b = playBtn.get()) b->onClick.AddListener(this, &UIMainScreen::OnPlay);
    if (Button* b = skinBtn.get()) b->onClick.AddListener(this, &UIMainScreen::OnSkin);
}

UIAnimStatus UIMainScreen::Status() const {
    UIAnim* a = anim.get();
    return a ? a->status() : UIAnimStatus::IsHide;
}

void UIMainScreen::Fetch() {
    if (Text* t = levelTxt.get())
        if (::UserData* user = DataManager::UserData()) t->SetText(fmt::format("LEVEL {0}", user->level + 1));
}

void UIMainScreen::Show(Action onStart, Action onCompleted) {
    if (Button* b = playBtn.get()) b->interactable = false;
    if (UIRoleSelectScreen* role = roleSelectPopup.get()) role->Hide(false);
    UIAnim* a = anim.get();
    if (!a) return;
    Handle<UIMainScreen> self(this);
    a->Show(
        [self, onStart] {
            if (onStart) onStart();
            if (UIMainScreen* s = self.get()) s->Fetch();
        },
        [self, onCompleted] {
            if (UIMainScreen* s = self.get())
                if (Button* b = s->playBtn.get()) b->interactable = true;
            if (onCompleted) onCompleted();
        });
}

void UIMainScreen::Hide() {
    if (UIAnim* a = anim.get()) a->Hide(nullptr, false);
}

void UIMainScreen::OnPlay() {
    if (Button* b = playBtn.get()) b->interactable = false;
    if (UIRoleSelectScreen* role = roleSelectPopup.get()) role->Show();
    Hide();
}

void UIMainScreen::OnSkin() { GameStateManager::Shop(); }
