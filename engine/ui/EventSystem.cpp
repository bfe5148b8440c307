/*
 * Turns pointer presses, moves and releases into handler calls on UI objects, which it finds by
 * casting into the root canvases. Each pointer id has its own entry in a shared map, holding its
 * last position, press and drag. PointerDown picks the press and drag objects, PointerMove starts
 * and feeds the drag, and PointerUp ends both and decides on the click. Handlers run in the middle
 * of these calls and may change the same entry, so they get copies of the event data and the entry
 * is looked up again after a drag begins.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <map>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

using engine::detail::CollectUiParts;
using engine::detail::UiParts;

namespace {

struct PointerState {
    PointerEventData data;
    bool pressed = false;
    bool known = false;  // a position was seen
};

struct EventState {
    std::map<int, PointerState> pointers;
    float dragThreshold = 10;
};

EventState& S() {
    static EventState s;
    engine::detail::EnsureUiSystem();
    return s;
}

// Pre-order (draw order) collection of the hit objects of one canvas tree. The point travels down in each
// node's local space, and each rect comes from its parent's, so a node costs no walk up the tree.
void Collect(GameObject* go, const Vector3& local, const Rect& rect, bool blocks, bool isRoot,
             std::vector<GameObject*>& hits) {
    UiParts p = CollectUiParts(go);
    if (p.canvas && !isRoot && !p.canvas->enabled()) return;  // a switched-off nested canvas hides its tree
    // A false from an outer group does not end the walk, because a group further down that ignores
    // its parents can turn hits on again for its own subtree.
    if (p.group) blocks = p.group->ignoreParentGroups ? p.group->blocksRaycasts : blocks && p.group->blocksRaycasts;
    Vector2 at(local.x, local.y);
    // Tested before the node's own graphic, so a point outside the mask misses that graphic as
    // well as the children.
    if (p.mask && !rect.Contains(at.x, at.y)) return;
    if (blocks && p.graphic && p.graphic->raycastTarget && p.graphic->RaycastLocal(at, rect)) hits.push_back(go);
    for (Transform* t : go->transform()->children()) {
        if (!t->gameObject()->activeSelf()) continue;
        RectTransform* r = engine::detail::AsRect(t);
        if (!r) continue;
        Collect(t->gameObject(), engine::detail::ToChildLocal(t, local), engine::detail::RectIn(r, rect), blocks,
                false, hits);
    }
}

}  // namespace

namespace engine::detail {
void ResetEventSystem() {
    auto& s = S();
    // Held presses are dropped without OnPointerUp or OnEndDrag; ReleaseAll ends them through
    // their handlers.
    s.pointers.clear();
    s.dragThreshold = 10;
}
}  // namespace engine::detail

bool EventSystem::Receives(const Component* c) {
    if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->isActiveAndEnabled();
    return c->gameObject() && c->gameObject()->activeInHierarchy();
}

void EventSystem::CallHandler(const char* where, const std::function<void()>& call) { Engine::Guard(where, call); }

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screen) {
    std::vector<GameObject*> out;
    auto canvases = Canvas::RootCanvases();
    // Top canvas first; within a canvas, the last drawn first.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* c = *it;
        c->Refresh();
        RectTransform* root = c->rectTransform();
        if (!root) continue;
        std::vector<GameObject*> hits;
        Collect(c->gameObject(), root->InverseTransformPoint(Vector3(screen.x, screen.y, 0)), root->rect(), true, true,
                hits);
        // Hits arrive parent first, so a panel with children A and B, all hit, is appended as B,
        // A, panel.
        out.insert(out.end(), hits.rbegin(), hits.rend());
    }
    return out;
}

GameObject* EventSystem::Raycast(Vector2 screen) {
    auto all = RaycastAll(screen);
    return all.empty() ? nullptr : all.front();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    auto& s = S();
    auto it = s.pointers.find(pointerId);
    if (it == s.pointers.end() || !it->second.known) return false;
    return Raycast(it->second.data.position) != nullptr;
}

float EventSystem::pixelDragThreshold() { return S().dragThreshold; }
// Negative and NaN values become 0, and with 0 the first move after a press starts a drag,
// whatever its distance.
void EventSystem::SetPixelDragThreshold(float pixels) { S().dragThreshold = pixels > 0 ? pixels : 0.0f; }

bool EventSystem::IsPressed(int pointerId) {
    auto& s = S();
    auto it = s.pointers.find(pointerId);
    return it != s.pointers.end() && it->second.pressed;
}

const PointerEventData* EventSystem::Pointer(int pointerId) {
    auto& s = S();
    auto it = s.pointers.find(pointerId);
    // Points into the live entry, so later events change what the caller sees; copy it to keep a
    // snapshot.
    return it != s.pointers.end() && it->second.pressed ? &it->second.data : nullptr;
}

void EventSystem::PointerDown(Vector2 screen, int pointerId) {
    auto& s = S();
    // A second press without a release first finishes the old one at its last position, which can
    // still click or end a drag.
    if (IsPressed(pointerId)) PointerUp(s.pointers[pointerId].data.position, pointerId);
    PointerState& st = s.pointers[pointerId];
    st = PointerState{};
    st.pressed = true;
    st.known = true;
    PointerEventData& e = st.data;
    e.pointerId = pointerId;
    e.position = e.pressPosition = screen;
    GameObject* hit = Raycast(screen);
    e.pointerCurrentRaycast = hit;
    e.rawPointerPress = hit;
    e.eligibleForClick = true;
    GameObject* press = GetEventHandler<IPointerDownHandler>(hit);
    GameObject* drag = GetEventHandler<IDragHandler>(hit);
    // Lets an object that handles only clicks become the press target, which PointerUp compares
    // with the click handler.
    if (!press) press = GetEventHandler<IPointerClickHandler>(hit);
    e.pointerPress = press;
    e.pointerDrag = drag;
    // Handlers may destroy things or press again; work on a copy.
    PointerEventData copy = e;
    if (press)
        Execute<IPointerDownHandler>(press, "OnPointerDown", [&](IPointerDownHandler* h) { h->OnPointerDown(copy); });
}

void EventSystem::PointerMove(Vector2 screen, int pointerId) {
    auto& s = S();
    PointerState& st = s.pointers[pointerId];
    PointerEventData& e = st.data;
    e.pointerId = pointerId;
    e.delta = screen - e.position;
    e.position = screen;
    st.known = true;
    if (!st.pressed) return;
    e.pointerCurrentRaycast = Raycast(screen);
    GameObject* drag = e.pointerDrag.get();
    // Measured from the press, not from the last move, so small steps add up. With a threshold of
    // 10, a press at (100, 100) moved to (106, 108) has gone exactly 10 and starts the drag.
    if (drag && !e.dragging && (screen - e.pressPosition).magnitude() >= s.dragThreshold) {
        e.dragging = true;
        PointerEventData copy = e;
        Execute<IBeginDragHandler>(drag, "OnBeginDrag", [&](IBeginDragHandler* h) { h->OnBeginDrag(copy); });
        // A drag taken by another object cancels the press: no click follows.
        PointerState& now = S().pointers[pointerId];
        GameObject* press = now.data.pointerPress.get();
        if (press && press != now.data.pointerDrag.get()) {
            // Copied before the reset, so the handler still sees its press object. With
            // pointerPress empty, the later release sends no second OnPointerUp.
            PointerEventData up = now.data;
            now.data.pointerPress.reset();
            now.data.eligibleForClick = false;
            Execute<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler* h) { h->OnPointerUp(up); });
        }
    }
    PointerState& now = S().pointers[pointerId];
    if (now.pressed && now.data.dragging) {
        if (GameObject* d = now.data.pointerDrag.get()) {
            PointerEventData copy = now.data;
            Execute<IDragHandler>(d, "OnDrag", [&](IDragHandler* h) { h->OnDrag(copy); });
        }
    }
}

GameObject* EventSystem::PointerUp(Vector2 screen, int pointerId) {
    auto& s = S();
    if (!IsPressed(pointerId)) {
        PointerState& st = s.pointers[pointerId];
        st.data.position = screen;
        st.known = true;
        return nullptr;
    }
    // A release away from the last position counts as a final move, so it can still start a drag
    // and cancel the click.
    if (s.pointers[pointerId].data.position != screen) PointerMove(screen, pointerId);
    if (!IsPressed(pointerId)) return nullptr;
    // This copy keeps the dragging flag that is cleared in the live entry below; the OnEndDrag
    // call depends on it.
    PointerState st = s.pointers[pointerId];
    // The pointer is released before any handler runs, so a handler may press again.
    s.pointers[pointerId].pressed = false;
    s.pointers[pointerId].data.dragging = false;
    PointerEventData e = st.data;
    e.delta = Vector2::zero();
    GameObject* hit = Raycast(screen);
    e.pointerCurrentRaycast = hit;
    GameObject* clicked = nullptr;
    Handle<GameObject> press = e.pointerPress;
    if (GameObject* p = press.get())
        Execute<IPointerUpHandler>(p, "OnPointerUp", [&](IPointerUpHandler* h) { h->OnPointerUp(e); });
    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
    // The handle is read again because OnPointerUp may have destroyed the object. Pressing one
    // button and releasing over another gives no click, since the two objects differ.
    if (GameObject* p = press.get(); p && e.eligibleForClick && p == clickHandler) {
        if (Execute<IPointerClickHandler>(p, "OnPointerClick", [&](IPointerClickHandler* h) { h->OnPointerClick(e); }))
            clicked = p;
    }
    if (e.dragging)
        if (GameObject* d = e.pointerDrag.get())
            Execute<IEndDragHandler>(d, "OnEndDrag", [&](IEndDragHandler* h) { h->OnEndDrag(e); });
    return clicked;
}

GameObject* EventSystem::Tap(Vector2 screen, int pointerId) {
    PointerDown(screen, pointerId);
    return PointerUp(screen, pointerId);
}

void EventSystem::ReleaseAll() {
    std::vector<std::pair<int, Vector2>> pressed;
    for (auto& [id, st] : S().pointers)
        if (st.pressed) pressed.emplace_back(id, st.data.position);
    // Works from a list taken beforehand, because handlers may add or release pointers; one
    // already released just gets its position stored.
    for (auto& [id, pos] : pressed) PointerUp(pos, id);
}
