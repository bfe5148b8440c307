/*
 * Game state changes decide what of the fight's canvas is visible, and reload events swap the two
 * icons only while the state is Play. Start hides everything, so nothing shows until a change to
 * Play arrives. States the switch doesn't name leave the canvas as it was.
 */
#include "gameplay/hud/UIIngame_CanvasOverlay.h"

#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "gameplay/fighters/PlayerController.h"

void UIIngame_CanvasOverlay::Awake() {
    EventDispatcherExtension::RegisterListener(this, EventID::OnReloadWeapon, &UIIngame_CanvasOverlay::OnReloadWeapon);
    GameStateManager::OnGameStateChanged.Add(this, &UIIngame_CanvasOverlay::OnGameStateChanged);
}

void UIIngame_CanvasOverlay::Start() { HideAll(); }

void UIIngame_CanvasOverlay::OnDestroy() {
    GameStateManager::OnGameStateChanged.Remove(this, &UIIngame_CanvasOverlay::OnGameStateChanged);
}

void UIIngame_CanvasOverlay::ShowIcons(bool reloading) {
    if (GameObject* g = reloadWpIcon.get()) g->SetActive(reloading);
    if (GameObject* g = aimIcon.get()) g->SetActive(!reloading);
}

void UIIngame_CanvasOverlay::HideAll() {
    if (GameObject* g = reloadWpIcon.get()) g->SetActive(false);
    if (GameObject* g = aimIcon.get()) g->SetActive(false);
    if (Joystick* j = movementJoyStick.get()) j->SetEnabled(false);
}

// A payload of true shows the aim icon; false, or a payload that is no bool, shows the reload
// icon.
void UIIngame_CanvasOverlay::OnReloadWeapon(const std::any& obj) {
    if (GameStateManager::CurrentState() != GameState::Play) return;
    const bool* aiming = std::any_cast<bool>(&obj);
    ShowIcons(!(aiming && *aiming));
}

void UIIngame_CanvasOverlay::OnGameStateChanged(GameState current, GameState, const std::any&) {
    switch (current) {
        case GameState::Main:
        case GameState::Pause:
        case GameState::WaitGameOver:
        case GameState::WaitComplete: HideAll(); break;
        case GameState::Play: {
            // OnReloadWeapon drops events that come outside Play, so the icons are set from the
            // player's own flag here; without a player the aim icon shows.
            PlayerController* player = PlayerController::instance.get();
            ShowIcons(player && player->IsReloading);
            // The input manager hides the joystick's object on a pause; the fight shows it again.
            if (Joystick* j = movementJoyStick.get()) {
                j->gameObject()->SetActive(true);
                j->SetEnabled(true);
            }
            break;
        }
        default: break;
    }
}
