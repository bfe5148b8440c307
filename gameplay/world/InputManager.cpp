/*
 * Samples the joystick once a frame into one shared direction and speed, which the static getters
 * expose to callers holding no reference. State changes hide the stick, and Main and Init also
 * clear the direction. The finger handlers write the same two fields, so while a joystick is set
 * the next Update overwrites what they stored. Taps and touches leave through static events that
 * belong to the class, not to one manager.
 */
#include "gameplay/world/InputManager.h"

#include "framework/ColorExtend.h"
#include "framework/GameStateManager.h"
#include "ui/FlowCalls.h"

Handle<InputManager> InputManager::instance;
Event<> InputManager::OnTapHandle;
Event<> InputManager::OnTouchDown;
Event<> InputManager::OnTouchUp;

namespace {
const bool kResetHooked = [] {
    // The events are static and outlive any one manager, so a reset has to drop their subscribers
    // explicitly.
    Engine::AddResetHandler("InputManager", [] {
        InputManager::OnTapHandle.Clear();
        InputManager::OnTouchDown.Clear();
        InputManager::OnTouchUp.Clear();
        InputManager::instance.reset();
    });
    return true;
}();
}  // namespace

Vector3 InputManager::Director() {
    InputManager* m = instance.get();
    return m ? m->director : Vector3::zero();
}

float InputManager::Speed() {
    InputManager* m = instance.get();
    return m ? m->speed : 0.0f;
}

// Speed is set here only to 0 or 1, so the threshold merely separates the two.
bool InputManager::IsMoving() { return Speed() >= 0.05f; }

void InputManager::Awake() {
    (void)kResetHooked;
    instance = this;
    GameStateManager::OnGameStateChanged.Add(this, &InputManager::OnGameStateChanged);
}

void InputManager::OnDestroy() {
    GameStateManager::OnGameStateChanged.Remove(this, &InputManager::OnGameStateChanged);
    // A newer manager may have taken the slot in its own Awake; that one must stay registered.
    if (instance.get() == this) instance.reset();
}

void InputManager::Update() {
    if (Joystick* jt = movingJT.get()) {
        director = Vector3(jt->Horizontal(), 0, jt->Vertical());
        // The comparison is strict: with the default 0.1, a push of 0.09 gives 0 and one of
        // exactly 0.1 gives 1. The direction is updated even inside the dead zone.
        speed = jt->magnitude() < joyStickMinDistance ? 0.0f : 1.0f;
    }
    speedValue = speed;
    dir = director;
}

void InputManager::HideJoystick() {
    if (Joystick* jt = movingJT.get()) jt->gameObject()->SetActive(false);
}

void InputManager::OnGameStateChanged(GameState current, GameState, const std::any&) {
    switch (current) {
        case GameState::Pause:
        case GameState::WaitGameOver:
        case GameState::WaitComplete: HideJoystick(); break;
        case GameState::Main:
        case GameState::Init:
            director = Vector3::zero();
            HideJoystick();
            break;
        default: break;
    }
    if (FlowCalls::IsHideObjectInGame()) {
        if (Image* img = dragAnchorImg.get()) ColorExtend::SetAlpha(img, 0.0f);
        if (Image* img = dragPointImg.get()) ColorExtend::SetAlpha(img, 0.0f);
    }
}

void InputManager::OnApplicationFocus(bool focused) {
    GameState state = GameStateManager::CurrentState();
    if (state != GameState::Play && state != GameState::Pause) return;
    if (Joystick* jt = movingJT.get()) jt->SetEnabled(focused);
}

bool InputManager::FingerStateAllowed() {
    GameState s = GameStateManager::CurrentState();
    return s == GameState::Play || s == GameState::WaitGameOver || s == GameState::WaitComplete;
}

void InputManager::OnFingerHeld(const Finger& finger) {
    if (!FingerStateAllowed() || finger.isOverGui) return;
    Transform* pointTf = dragPointTf.get();
    Transform* anchorTf = dragAnchorTf.get();
    if (!pointTf || !anchorTf) return;
    const bool hidden = FlowCalls::IsHideObjectInGame();
    Vector3 start = ScreenDepth.Convert(finger.startScreenPosition);
    Vector3 current = ScreenDepth.Convert(finger.screenPosition);
    Vector3 delta = current - start;
    float length = delta.magnitude();

    if (Image* img = dragPointImg.get()) ColorExtend::SetAlpha(img, hidden ? 0.0f : dragPointImgAlpha);
    // Keeps the point within dragDistance of the start: at 1.5, a drag of 4 units places it 1.5
    // units along the same direction.
    pointTf->SetPosition(length < dragDistance ? current : start + delta.normalized() * dragDistance);

    // With minSpeed 0.2 and dragDistance 1.5, drags under 0.3 units stop movement but keep the
    // last direction.
    if (length < minSpeed * dragDistance) {
        speed = 0;
        return;
    }
    Vector3 point = pointTf->position();
    Vector3 anchor = anchorTf->position();
    // The drag plane's vertical axis becomes depth on the ground, so an offset of (1, 2) gives (1,
    // 0, 2).
    director = Vector3(point.x - anchor.x, 0, point.y - anchor.y);
    speed = 1;
    anchorTf->SetPosition(start);
    if (Image* img = dragAnchorImg.get()) ColorExtend::SetAlpha(img, hidden ? 0.0f : dragAnchorImgAlpha);
}

// Has no state check, so a release stops movement even if the state changed during the drag.
void InputManager::OnFingerUp(const Finger&) {
    director = Vector3::zero();
    speed = 0;
    OnTouchUp.Invoke();
}

void InputManager::OnFingerTap(const Finger& finger) {
    if (!FingerStateAllowed()) return;
    // Taps in the bottom-left 80 x 80 pixels do not count.
    if (finger.screenPosition.x < 80 && finger.screenPosition.y < 80) return;
    OnTapHandle.Invoke();
}

void InputManager::OnFingerDown(const Finger& finger) {
    if (!finger.isOverGui) OnTouchDown.Invoke();
}
