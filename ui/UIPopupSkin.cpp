#include "ui/UIPopupSkin.h"

#include "framework/GameStateManager.h"

void UIPopupSkin::Awake() {
    if (!anim) anim = GetComponent<UIAnim>();
    if (Button* b = btnBack.get()) b->onClick.AddListener(this, &UIPopupSkin::OnBack);
}

void UIPopupSkin::Show() {
    if (UIAnim* a = anim.get()) a->Show();
}

void UIPopupSkin::Hide() {
    UIAnim* a = anim.get();
    if (a && (a->status() == UIAnimStatus::IsShow || a->status() == UIAnimStatus::IsShowing)) a->Hide(nullptr, false);
}

void UIPopupSkin::OnBack() { GameStateManager::Main(false); }
