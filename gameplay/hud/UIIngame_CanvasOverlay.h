#pragma once
// Switches the aim and reload icons and lets the movement joystick steer only while the fight runs.
#include <any>

#include "engine/core/Core.h"
#include "engine/input/Joystick.h"
#include "framework/GameState.h"

class UIIngame_CanvasOverlay : public MonoBehaviour {
public:
    Handle<GameObject> reloadWpIcon;
    Handle<GameObject> aimIcon;
    Handle<Joystick> movementJoyStick;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnReloadWeapon(const std::any& obj);
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void ShowIcons(bool reloading);
    void HideAll();
};
