#pragma once
// The camera rig: the follow set-up during the fight, the skin-shop camera in the shop.
#include <any>

#include "engine/animation/Constraints.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "framework/GameState.h"

class CameraController : public MonoBehaviour {
public:
    Handle<Camera> gameCamera;
    // Source 0 is the follow target set in the scene.
    Handle<PositionConstraint> positionConstraint;
    Handle<GameObject> shopCamera;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void ShowShopCamera(bool shown);
};
