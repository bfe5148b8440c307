#pragma once
// The button layer of a fight: pause, resume and leaving the level. It turns presses into game-state
// requests and holds no game logic of its own.
#include <any>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/GameStateManager.h"
#include "framework/UIAnim.h"

class UIInGame : public MonoBehaviour {
public:
    Handle<UIAnim> anim;
    // Each may be left empty.
    Handle<Button> pauseButton;
    Handle<Button> resumeButton;
    Handle<Button> backButton;
    Handle<UIAnim> pausePopup;

    void Show();
    void Hide();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPause();
    void OnResume();
    void OnBack();
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
};
