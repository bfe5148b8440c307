#pragma once
// An on-screen joystick read from pointer drags within its rect.
//
// Its object's rect is the touch zone; give it (or a child) a raycast-target graphic, such as a transparent
// Image, so presses reach it. `background` is the ring (this rect when unset) and `handle` the knob inside
// it, moved for display. The reading is the pointer's offset from the ring's centre divided by the ring's
// radius (half its width, times handleRange): a unit-circle vector, zero inside the dead zone.
//   Fixed: the ring stays where it is placed.
//   Floating: the ring jumps to the press point and returns on release.
//   Dynamic: as Floating, and the ring follows a pointer dragged beyond it.
// The press sets a reading at once; after that the pointer steers once it has moved the event system's drag
// threshold. Only the pointer that pressed steers. Disabling the component or deactivating its object
// zeroes the reading.
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIBehaviour.h"

class Joystick : public UIBehaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    enum class Type { Fixed, Floating, Dynamic };
    enum class AxisOptions { Both, Horizontal, Vertical };

    Type type = Type::Fixed;
    AxisOptions axisOptions = AxisOptions::Both;
    float handleRange = 1;
    // Readings shorter than this are zero.
    float deadZone = 0;
    Handle<RectTransform> background;
    Handle<RectTransform> handle;

    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    Vector2 Direction() const { return input_; }
    // The push distance, 0..1.
    float magnitude() const { return input_.magnitude(); }
    bool pressed() const { return pressed_; }

    // A scripted reading, as if dragged there (clamped to the unit circle, dead zone applied); stays until
    // the next pointer event or ResetInput.
    void SetInput(Vector2 v);
    void ResetInput();

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    void EngineDisable() override;

private:
    RectTransform* Ring() const;
    void Steer(Vector2 screen);
    void ShowHandle();
    Vector2 input_;
    bool pressed_ = false;
    int pointerId_ = -1;
    bool homeKnown_ = false;
    Vector3 home_;
};
