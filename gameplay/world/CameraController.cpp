/*
 * Switches the camera rig between following its target and showing the shop, driven by game state
 * changes from Start until the object is destroyed. GameOver leaves the shop camera as it is;
 * states without a case of their own turn it off.
 */
#include "gameplay/world/CameraController.h"

#include "engine/tween/Tweens.h"
#include "framework/GameStateManager.h"

void CameraController::Start() { GameStateManager::OnGameStateChanged.Add(this, &CameraController::OnGameStateChanged); }

void CameraController::OnDestroy() {
    GameStateManager::OnGameStateChanged.Remove(this, &CameraController::OnGameStateChanged);
}

void CameraController::ShowShopCamera(bool shown) {
    if (GameObject* cam = shopCamera.get()) cam->SetActive(shown);
}

void CameraController::OnGameStateChanged(GameState current, GameState last, const std::any&) {
    switch (current) {
        case GameState::Main:
        case GameState::Ready:
        case GameState::Play:
            // Main and Ready restore the follow target each time, but Play does so only when
            // entered from Other; resuming from Pause leaves the constraint alone.
            if (current != GameState::Play || last == GameState::Other) {
                if (PositionConstraint* c = positionConstraint.get(); c && c->sourceCount() > 0) {
                    // A local copy: the new weight takes effect only through SetSource.
                    ConstraintSource follow = c->GetSource(0);
                    follow.weight = 1;
                    c->SetSource(0, follow);
                    if (c->sourceCount() > 1) c->RemoveSource(1);
                }
            }
            ShowShopCamera(false);
            break;
        case GameState::GameOver: break;
        case GameState::Shop:
            Tweens::DOMove(transform(), Vector3::zero(), 0.5f);
            ShowShopCamera(true);
            break;
        default: ShowShopCamera(false); break;
    }
}
