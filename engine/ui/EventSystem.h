#pragma once
// Pointer events: hit tests of screen points against the canvases, and press / drag / release delivered to
// the components under the pointer that implement the handler interfaces below.
//
// Delivery follows the usual rules:
// - Down: the topmost hit object; the first object from it upward with an enabled IPointerDownHandler (else
//   IPointerClickHandler) becomes the press target and gets OnPointerDown. The first IDragHandler upward
//   becomes the drag target.
// - Move: once the pointer has moved pixelDragThreshold from the press point, the drag target gets
//   OnBeginDrag (and, if it differs from the press target, the press is cancelled: OnPointerUp, no click),
//   then OnDrag on every move.
// - Up: the press target gets OnPointerUp; OnPointerClick follows when the click handler under the
//   release point is the press target; then OnEndDrag for a drag.
// Each call goes to every enabled handler component of the target object, through Engine::Guard.
// Screen points are pixels, origin bottom-left (the space of screen-space canvases).
//
// The frame loop feeds this from injected input (Input::InjectPointer..., at the start of a frame); tests
// may call it directly. UI::Click(button) presses a button the way a player would.
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Math.h"
#include "engine/ui/UIEvent.h"

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 pressPosition;
    // Movement since the previous event of this pointer.
    Vector2 delta;
    bool dragging = false;
    bool eligibleForClick = false;
    // The topmost object hit at the current position.
    Handle<GameObject> pointerCurrentRaycast;
    // The object hit when the pointer went down.
    Handle<GameObject> rawPointerPress;
    // The object that took the press (and will get up / click).
    Handle<GameObject> pointerPress;
    // The object that takes drags.
    Handle<GameObject> pointerDrag;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

class EventSystem {
public:
    // ---- hit tests (active objects, enabled raycast-target graphics, canvas groups that block, masks,
    // input blockers; later siblings and higher canvases on top)
    static std::vector<GameObject*> RaycastAll(Vector2 screen);
    // The topmost object hit, or null.
    static GameObject* Raycast(Vector2 screen);
    // Whether the pointer (pressed, or at its last position) is over a UI object.
    static bool IsPointerOverGameObject(int pointerId = 0);

    // ---- pointer events, delivered at once
    static void PointerDown(Vector2 screen, int pointerId = 0);
    static void PointerMove(Vector2 screen, int pointerId = 0);
    // Returns the object whose click handlers ran, or null.
    static GameObject* PointerUp(Vector2 screen, int pointerId = 0);
    // Down and up at one point.
    static GameObject* Tap(Vector2 screen, int pointerId = 0);
    // Releases every pressed pointer where it is (focus loss).
    static void ReleaseAll();

    static bool IsPressed(int pointerId = 0);
    // The pointer's state while pressed (null otherwise).
    static const PointerEventData* Pointer(int pointerId = 0);
    // Pixels a press must move to become a drag (10 by default).
    static float pixelDragThreshold();
    static void SetPixelDragThreshold(float pixels);

    // ---- handler lookup
    // The first object from go upward with an enabled component implementing T.
    template <class T>
    static GameObject* GetEventHandler(GameObject* go) {
        for (GameObject* g = go; g;) {
            if (HasHandler<T>(g)) return g;
            Transform* p = g->transform()->parent();
            g = p ? p->gameObject() : nullptr;
        }
        return nullptr;
    }
    template <class T>
    static bool HasHandler(const GameObject* go) {
        for (auto& c : go->components())
            if (dynamic_cast<T*>(c.get()) && Receives(c.get())) return true;
        return false;
    }
    // Calls fn on every enabled component of go implementing T, each through Engine::Guard.
    template <class T>
    static bool Execute(GameObject* go, const char* where, const std::function<void(T*)>& fn) {
        if (!go) return false;
        std::vector<Handle<Component>> targets;
        for (auto& c : go->components())
            if (dynamic_cast<T*>(c.get()) && Receives(c.get())) targets.emplace_back(c.get());
        for (auto& h : targets)
            if (Component* c = h.get(); c && Receives(c)) CallHandler(where, [&] { fn(dynamic_cast<T*>(c)); });
        return !targets.empty();
    }

private:
    static bool Receives(const Component* c);
    static void CallHandler(const char* where, const std::function<void()>& call);
};

enum class EventTriggerType { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

// Pointer events of its object as scene-wired events. Subclasses that override a handler call the base
// first so the wired entries still run.
class EventTrigger : public MonoBehaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    UIEvent<const PointerEventData&>& entry(EventTriggerType type) { return entries_[static_cast<int>(type)]; }

    void OnPointerDown(const PointerEventData& e) override { entry(EventTriggerType::PointerDown).Invoke(e); }
    void OnPointerUp(const PointerEventData& e) override { entry(EventTriggerType::PointerUp).Invoke(e); }
    void OnPointerClick(const PointerEventData& e) override { entry(EventTriggerType::PointerClick).Invoke(e); }
    void OnBeginDrag(const PointerEventData& e) override { entry(EventTriggerType::BeginDrag).Invoke(e); }
    void OnDrag(const PointerEventData& e) override { entry(EventTriggerType::Drag).Invoke(e); }
    void OnEndDrag(const PointerEventData& e) override { entry(EventTriggerType::EndDrag).Invoke(e); }

private:
    UIEvent<const PointerEventData&> entries_[6];
};
