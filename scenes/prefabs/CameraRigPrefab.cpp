#include "scenes/prefabs/CameraRigPrefab.h"

#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/Constraints.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "gameplay/fighters/PlayerController.h"
#include "gameplay/world/CameraController.h"
#include "gameplay/world/CameraFraming.h"
#include "gameplay/world/CameraInGame.h"

namespace prefabs {
GameObject* CreateCameraRig(Transform* follow, Transform* parent) {
    const Vector3 target = follow ? follow->position() : Vector3::zero();
    GameObject* rig = GameObject::Create("CameraRig", parent);
    rig->SetActive(false);  // wired before it wakes
    rig->transform()->SetPosition(target + kCameraOffset);
    auto* position = rig->AddComponent<PositionConstraint>();
    position->translationOffset = kCameraOffset;
    // Source 0 is the follow point; the rig's controller restores its weight when the fight starts.
    position->AddSource({follow, 1});

    GameObject* view = GameObject::Create("Main Camera", rig->transform());
    view->tag = "MainCamera";
    auto* camera = view->AddComponent<Camera>();
    camera->fieldOfView = kCameraFieldOfView;
    // Dark, so that beyond the edge of a level reads as nothing rather than as sky.
    camera->backgroundColor = Color(0.1f, 0.11f, 0.14f, 1);
    view->transform()->LookAt(target);
    auto* lookAt = view->AddComponent<LookAtConstraint>();
    lookAt->AddSource({follow, 1});

    auto* controller = rig->AddComponent<CameraController>();
    controller->gameCamera = camera;
    controller->positionConstraint = position;
    auto* framing = rig->AddComponent<CameraInGame>();
    framing->positionConstraint = position;
    framing->lookAtConstraint = lookAt;
    framing->targetTag = PlayerController::kTag;

    // The framings the state triggers lead to: a close look at the character on the menus, the fight's
    // view from behind and above, and a low close-up of how the fight ended.
    auto framingController = std::make_shared<AnimatorController>();
    framingController->name = "CameraRig";
    framingController->states = {"Main", "InGame", "EndGame"};
    for (const std::string& trigger : framingController->states)
        framingController->parameters.push_back({trigger, AnimatorParameterType::Trigger, 0});
    auto* animator = rig->AddComponent<Animator>(framingController);
    framing->animator = animator;
    auto* states = rig->AddComponent<CameraFraming>();
    states->animator = animator;
    states->positionConstraint = position;
    states->states = {
        {"Main", CameraInGame::kTriggerMain, kCameraMainOffset, 0.8f},
        {"InGame", CameraInGame::kTriggerInGame, kCameraOffset, 1.0f},
        {"EndGame", CameraInGame::kTriggerEndGame, kCameraEndOffset, 1.2f},
    };
    rig->SetActive(true);
    return rig;
}
}  // namespace prefabs
