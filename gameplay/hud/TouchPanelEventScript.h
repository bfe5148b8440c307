#pragma once
// A full-screen touch panel: presses and drags on the free part of the screen become static events with
// the screen position (x, y, 0). Its own scene-wired entries run first.
#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/ui/EventSystem.h"

class TouchPanelEventScript : public EventTrigger {
public:
    using Handler = Event<Vector3>;

    static Handler OnPointerDownHandle;
    static Handler OnDragBeginHandle;
    static Handler OnDragHandle;
    static Handler OnDragEndHandle;

    // A press raises the press event, then the drag-begin event.
    void OnPointerDown(const PointerEventData& e) override;
    // A release raises the drag-end event.
    void OnPointerUp(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

protected:
    void Awake() override;
};
