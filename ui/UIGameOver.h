#pragma once
// The result screen after a fight: a won level leads on to the next one, a lost one to a new try.
#include <any>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/GameState.h"
#include "framework/UIAnim.h"

class UIGameOver : public MonoBehaviour {
public:
    Handle<UIAnim> anim;
    // Shown after a win, and after a loss.
    Handle<Button> nextBtn;
    Handle<Button> restartBtn;

    // The state the screen shows: Complete or GameOver.
    GameState state() const { return state_; }

    void Show(GameState gameState, const std::any& data);
    void Hide();

protected:
    void Awake() override;

private:
    void OnNext();
    void OnRestart();
    GameState state_ = GameState::None;
};
