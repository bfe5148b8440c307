/*
 * Turns one pointer's press, drag and release into a clamped 2D reading, and moves the ring and
 * knob to match. Press and drag go through Steer to SetInput, while release and disable go through
 * ResetInput. pointerId_ holds the owning pointer from press to release and is -1 otherwise.
 */
#include "engine/input/Joystick.h"

#include <cmath>

#include "engine/ui/UI.h"

RectTransform* Joystick::Ring() const {
    if (RectTransform* b = background.get()) return b;
    return rectTransform();
}

void Joystick::SetInput(Vector2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) v = Vector2::zero();
    // Masking comes before the length is taken, so with Horizontal (3, 4) becomes (3, 0) and then
    // (1, 0), while Both gives (0.6, 0.8).
    if (axisOptions == AxisOptions::Horizontal) v.y = 0;
    if (axisOptions == AxisOptions::Vertical) v.x = 0;
    float m = v.magnitude();
    if (m > 1) v = v / m;
    if (m < deadZone || m <= 1e-6f) v = Vector2::zero();
    input_ = v;
    ShowHandle();
}

void Joystick::ResetInput() {
    input_ = Vector2::zero();
    pressed_ = false;
    pointerId_ = -1;
    ShowHandle();
    if (homeKnown_ && type != Type::Fixed)
        if (RectTransform* b = background.get()) b->SetLocalPosition(home_);
}

void Joystick::ShowHandle() {
    RectTransform* h = handle.get();
    RectTransform* ring = Ring();
    if (!h || !ring) return;
    float radius = ring->rect().width * 0.5f * handleRange;
    h->SetAnchoredPosition(input_ * radius);
}

void Joystick::Steer(Vector2 screen) {
    RectTransform* ring = Ring();
    if (!ring) return;
    Vector2 centre = UI::ScreenPoint(ring);
    Rect world = ring->WorldRect();
    float radius = world.width * 0.5f * handleRange;
    if (radius <= 0) return;
    Vector2 offset = screen - centre;
    // With radius 50 and an offset of (80, 0) the ring moves 30 to the right and the reading is
    // (1, 0).
    if (type == Type::Dynamic && background.get() && offset.magnitude() > radius) {
        // Drag the ring along so the pointer sits on its edge.
        Vector2 shift = offset.normalized() * (offset.magnitude() - radius);
        Vector3 p = ring->position();
        ring->SetPosition(Vector3(p.x + shift.x, p.y + shift.y, p.z));
        offset -= shift;
    }
    SetInput(offset / radius);
}

void Joystick::OnPointerDown(const PointerEventData& e) {
    if (!IsActive() || (pressed_ && e.pointerId != pointerId_)) return;
    pressed_ = true;
    pointerId_ = e.pointerId;
    RectTransform* b = background.get();
    if (type != Type::Fixed && b) {
        // Saved before the ring first moves, because ResetInput puts it back there.
        if (!homeKnown_) {
            home_ = b->localPosition();
            homeKnown_ = true;
        }
        Vector3 p = b->position();
        b->SetPosition(Vector3(e.position.x, e.position.y, p.z));
    }
    // Runs after the move so that the offset is measured from the ring's new place.
    Steer(e.position);
}

void Joystick::OnDrag(const PointerEventData& e) {
    if (!pressed_ || e.pointerId != pointerId_ || !IsActive()) return;
    Steer(e.position);
}

void Joystick::OnPointerUp(const PointerEventData& e) {
    if (e.pointerId != pointerId_) return;
    ResetInput();
}

void Joystick::EngineDisable() {
    ResetInput();
    UIBehaviour::EngineDisable();
}
