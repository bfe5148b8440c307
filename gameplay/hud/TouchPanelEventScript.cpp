/*
 * Passes the pointer calls of a panel on as static events, so a listener needs no reference to the
 * panel. A tap without movement still yields a drag begin and a drag end. The events outlive any
 * one panel, which is why a reset handler empties them.
 */
#include "gameplay/hud/TouchPanelEventScript.h"

#include "engine/core/Engine.h"

TouchPanelEventScript::Handler TouchPanelEventScript::OnPointerDownHandle;
TouchPanelEventScript::Handler TouchPanelEventScript::OnDragBeginHandle;
TouchPanelEventScript::Handler TouchPanelEventScript::OnDragHandle;
TouchPanelEventScript::Handler TouchPanelEventScript::OnDragEndHandle;

namespace {
// Handlers of a finished run must not hear the next one.
const bool kResetHooked = [] {
    Engine::AddResetHandler("TouchPanelEventScript", [] {
        TouchPanelEventScript::OnPointerDownHandle.Clear();
        TouchPanelEventScript::OnDragBeginHandle.Clear();
        TouchPanelEventScript::OnDragHandle.Clear();
        TouchPanelEventScript::OnDragEndHandle.Clear();
    });
    return true;
}();

Vector3 ScreenPosition(const PointerEventData& e) { return Vector3(e.position.x, e.position.y, 0); }
}  // namespace

// The read has no effect of its own; the flag's initializer is what registers the reset handler.
void TouchPanelEventScript::Awake() { (void)kResetHooked; }

void TouchPanelEventScript::OnPointerDown(const PointerEventData& e) {
    EventTrigger::OnPointerDown(e);
    OnPointerDownHandle.Invoke(ScreenPosition(e));
    // Raised at the press and not at the first movement, so a listener has its start point before
    // any drag arrives.
    OnDragBeginHandle.Invoke(ScreenPosition(e));
}

void TouchPanelEventScript::OnPointerUp(const PointerEventData& e) {
    EventTrigger::OnPointerUp(e);
    OnDragEndHandle.Invoke(ScreenPosition(e));
}

void TouchPanelEventScript::OnDrag(const PointerEventData& e) {
    EventTrigger::OnDrag(e);
    OnDragHandle.Invoke(ScreenPosition(e));
}
