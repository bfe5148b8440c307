#include "ui/UIGameOver.h"

#include "framework/GameStateManager.h"

void UIGameOver::Awake() {
    if (!anim) anim = GetComponent<UIAnim>();
    if (Button* b = nextBtn.get()) b->onClick.AddListener(this, &UIGameOver::OnNext);
    if (Button* b = restartBtn.get()) b->onClick.AddListener(this, &UIGameOver::OnRestart);
}

void UIGameOver::Show(GameState gameState, const std::any&) {
    UIAnim* a = anim.get();
    if (!a || a->status() != UIAnimStatus::IsHide) return;
    state_ = gameState;
    bool won = gameState == GameState::Complete;
    if (Button* b = nextBtn.get()) b->gameObject()->SetActive(won);
    if (Button* b = restartBtn.get()) b->gameObject()->SetActive(!won);
    a->Show();
}

void UIGameOver::Hide() {
    if (UIAnim* a = anim.get()) a->Hide(nullptr, false);
}

void UIGameOver::OnNext() {
    Hide();
    GameStateManager::Next();
}

void UIGameOver::OnRestart() {
    Hide();
    GameStateManager::Load();
}
