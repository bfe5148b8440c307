#pragma once
// The player's steering: the on-screen joystick read once a frame into a static movement direction and
// speed, hidden while the fight is not running.
#include <any>

#include "engine/core/Core.h"
#include "engine/input/Finger.h"
#include "engine/input/Joystick.h"
#include "engine/ui/Graphic.h"
#include "framework/GameState.h"

class InputManager : public MonoBehaviour {
public:
    // Weak: empty once the manager's object is destroyed.
    static Handle<InputManager> instance;
    static Event<> OnTapHandle;
    static Event<> OnTouchDown;
    static Event<> OnTouchUp;

    // Markers of the floating drag stick.
    Handle<Image> dragAnchorImg;
    Handle<Image> dragPointImg;
    Vector2 dragAnchorOriginal;
    // Radius of the floating drag stick, in world units.
    float dragDistance = 1.5f;
    // Screen to world for the drag stick: the plane z = 0.
    ::ScreenDepth ScreenDepth;
    float fingerDelta = 0;
    Handle<Transform> dragAnchorTf;
    Handle<Transform> dragPointTf;
    // Movement on the ground plane: (horizontal axis, 0, vertical axis), not normalised.
    Vector3 director;
    // All or nothing: 1 while the joystick is pushed far enough.
    float speed = 0;
    float dragAnchorImgAlpha = 0;
    float dragPointImgAlpha = 0;
    float lastFingerTapAge = 0;
    // Dead zone of the drag stick, as a fraction of dragDistance.
    float minSpeed = 0;
    // Dead zone of the joystick: a smaller push gives speed 0.
    float joyStickMinDistance = 0.1f;
    Handle<Joystick> movingJT;
    // Copies of speed and director made each frame, for inspection.
    float speedValue = 0;
    Vector3 dir;

    // Zero without a manager.
    static Vector3 Director();
    static float Speed();
    static bool IsMoving();

    // A floating drag stick driven by finger gestures; nothing registers these.
    void OnFingerHeld(const Finger& finger);
    void OnFingerUp(const Finger& finger);
    void OnFingerTap(const Finger& finger);
    void OnFingerDown(const Finger& finger);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void HideJoystick();
    static bool FingerStateAllowed();
};
