/*
 * Drives the camera animator from game state changes, which are heard from Awake until the object
 * is destroyed, even while the component is disabled. lastTrigger carries the current framing from
 * one change to the next. Config is separate and must be called from outside.
 */
#include "gameplay/world/CameraInGame.h"

#include <stdexcept>

#include "framework/GameStateManager.h"

void CameraInGame::Awake() { GameStateManager::OnGameStateChanged.Add(this, &CameraInGame::OnGameStateChanged); }

void CameraInGame::OnDestroy() {
    GameStateManager::OnGameStateChanged.Remove(this, &CameraInGame::OnGameStateChanged);
}

void CameraInGame::OnEnable() {
    if (!lookAtConstraint) lookAtConstraint = GetComponentInChildren<LookAtConstraint>();
}

void CameraInGame::Config() {
    GameObject* target = GameObject::FindWithTag(targetTag);
    if (!target) throw std::runtime_error("Cannot find object with tag '" + targetTag + "'");
    PositionConstraint* c = positionConstraint.get();
    if (!c) {
        Log::Error("[CameraInGame] no position constraint to follow '" + targetTag + "' with");
        return;
    }
    // Sources already present stay, so a second call adds the target again.
    c->AddSource({target->transform(), 1});
    Log::Info("positionConstraint config done!");
}

const char* CameraInGame::TriggerFor(GameState state) {
    switch (state) {
        case GameState::Main: return kTriggerMain;
        case GameState::Play: return kTriggerInGame;
        case GameState::WaitGameOver:
        case GameState::WaitComplete: return kTriggerEndGame;
        default: return nullptr;
    }
}

void CameraInGame::OnGameStateChanged(GameState current, GameState, const std::any&) {
    Animator* anim = animator.get();
    if (!anim) return;
    // The old trigger is withdrawn first, so two framings are not pending together. A state
    // without a trigger fires the last one again: Play then Pause sets InGame twice. Nothing fires
    // before the first mapped state.
    if (!lastTrigger.empty()) anim->ResetTrigger(lastTrigger);
    if (const char* trigger = TriggerFor(current)) lastTrigger = trigger;
    if (!lastTrigger.empty()) anim->SetTrigger(lastTrigger);
}
