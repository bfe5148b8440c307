#include "gameplay/hud/UIInGame.h"

void UIInGame::Awake() {
    if (!anim) anim = GetComponent<UIAnim>();
    if (Button* b = pauseButton.get()) b->onClick.AddListener(this, &UIInGame::OnPause);
    if (Button* b = resumeButton.get()) b->onClick.AddListener(this, &UIInGame::OnResume);
    if (Button* b = backButton.get()) b->onClick.AddListener(this, &UIInGame::OnBack);
}

void UIInGame::OnEnable() { GameStateManager::OnGameStateChanged.Add(this, &UIInGame::OnGameStateChanged); }
void UIInGame::OnDisable() { GameStateManager::OnGameStateChanged.Remove(this, &UIInGame::OnGameStateChanged); }

void UIInGame::Show() {
    if (UIAnim* a = anim.get()) a->Show();
}

void UIInGame::Hide() {
    if (UIAnim* a = anim.get()) a->Hide(nullptr, false);
    if (UIAnim* p = pausePopup.get()) p->Hide(nullptr, false);
}

void UIInGame::OnPause() { GameStateManager::Pause(); }
void UIInGame::OnResume() { GameStateManager::Play(); }

void UIInGame::OnBack() {
    GameStateManager::Load();
    if (UIAnim* p = pausePopup.get()) p->Hide(nullptr, false);
}

void UIInGame::OnGameStateChanged(GameState current, GameState, const std::any&) {
    UIAnim* popup = pausePopup.get();
    if (!popup) return;
    if (current == GameState::Play) popup->Hide(nullptr, false);
    if (current == GameState::Pause) popup->Show();
}
