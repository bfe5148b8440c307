/*
 * Holds the shared plumbing of the UI: a table from each object to its awake widgets, the
 * per-frame pass, and helpers that play pointer input from code. Widgets enter the table in
 * EngineAwake and leave it in their destructor, and CollectUiParts sorts an object's entries by
 * kind. RunUiFrame lays out the root canvases first and checks scroll views for movement second,
 * so their events report laid-out positions. The UI::Click and UI::Drag helpers run that same pass
 * before sending events, so they aim at current rects.
 */
#include "engine/ui/UI.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UISystem.h"

namespace engine::detail {

namespace {
// The widget components of each object, filled at Awake (objects not yet awake are never laid out or
// hit), so the per-frame passes find them without a cast per component.
std::unordered_map<const GameObject*, std::vector<UIBehaviour*>>& Table() {
    static std::unordered_map<const GameObject*, std::vector<UIBehaviour*>> table;
    return table;
}
}  // namespace

// The first widget of a kind, in Awake order, wins; an object with none awake gets empty parts.
// The static casts trust UiPart, so a class returning a kind must derive from the type cast to
// here.
UiParts CollectUiParts(const GameObject* go) {
    UiParts p;
    auto& table = Table();
    auto it = table.find(go);
    if (it == table.end()) return p;
    for (UIBehaviour* u : it->second) {
        UIBehaviour::Part part = u->UiPart();
        if (part == UIBehaviour::kNone) continue;
        if (part == UIBehaviour::kCanvas) {
            // Taken before the enabled test: a disabled canvas is still reported, while other
            // kinds are skipped and leave room for a later enabled one.
            if (!p.canvas) p.canvas = static_cast<Canvas*>(u);
            continue;
        }
        if (!u->enabled()) continue;
        switch (part) {
            case UIBehaviour::kGraphic:
                if (!p.graphic) p.graphic = static_cast<Graphic*>(u);
                break;
            case UIBehaviour::kCanvasGroup:
                if (!p.group) p.group = static_cast<CanvasGroup*>(u);
                break;
            case UIBehaviour::kMask:
                if (!p.mask) p.mask = static_cast<RectMask2D*>(u);
                break;
            case UIBehaviour::kLayoutGroup:
                if (!p.layout) p.layout = static_cast<LayoutGroup*>(u);
                break;
            case UIBehaviour::kFitter:
                if (!p.fitter) p.fitter = static_cast<ContentSizeFitter*>(u);
                break;
            case UIBehaviour::kAspect:
                if (!p.aspect) p.aspect = static_cast<AspectRatioFitter*>(u);
                break;
            case UIBehaviour::kSafeArea:
                if (!p.safeArea) p.safeArea = static_cast<SafeArea*>(u);
                break;
            case UIBehaviour::kLayoutElement:
                if (!p.element) p.element = static_cast<LayoutElement*>(u);
                break;
            default: break;
        }
    }
    return p;
}

// The result is in the rect's own space, with the pivot at the origin. In a parent 400 wide,
// anchors 0..1 and a sizeDelta of -20 give a width of 380, and a pivot of 0.5 puts x at -190.
Rect RectIn(const RectTransform* r, const Rect& parent) {
    float w = parent.width * (r->anchorMax.x - r->anchorMin.x) + r->sizeDelta.x;
    float h = parent.height * (r->anchorMax.y - r->anchorMin.y) + r->sizeDelta.y;
    return Rect(-r->pivot.x * w, -r->pivot.y * h, w, h);
}

Vector3 ToChildLocal(const Transform* child, const Vector3& parentLocal) {
    // A scale of zero can't be undone; mapping it to 0 keeps infinities out of later tests.
    auto inv = [](float v) { return std::fabs(v) < 1e-12f ? 0.0f : 1.0f / v; };
    // Undoes the child's transform in reverse: position, rotation, then scale. Unrotated at x = 10
    // with scale 2, a parent x of 30 becomes 10.
    Vector3 p = Quaternion::Inverse(child->localRotation()) * (parentLocal - child->localPosition());
    Vector3 s = child->localScale();
    return {p.x * inv(s.x), p.y * inv(s.y), p.z * inv(s.z)};
}

void EnsureUiSystem() {
    static bool done = false;
    if (done) return;
    // Every ScrollRect constructor calls this, so the flag keeps the frame hook from being added
    // twice.
    done = true;
    Engine::AddHook(FramePhase::Constraints, "ui", [] { RunUiFrame(); }, 100);
    Engine::AddResetHandler("ui", [] { ResetUiState(); });
}

void RunUiFrame() {
    // World-space canvases are laid out too; only hit tests skip them.
    std::vector<Handle<Canvas>> canvases;
    // Handles are gathered up front so that a canvas destroyed during the pass is skipped instead
    // of read.
    for (Canvas* c : Canvas::All())
        if (c->isRootCanvas() && c->isActiveAndEnabled()) canvases.emplace_back(c);
    for (auto& h : canvases) {
        Canvas* c = h.get();
        if (!c) continue;
        c->Refresh();
        if (RectTransform* r = c->rectTransform()) LayoutTree(r);
    }
    // Works on a copy, since listeners may create or destroy scroll views, which edits the
    // registry.
    auto scrolls = ScrollRect::All();
    std::vector<Handle<ScrollRect>> handles(scrolls.begin(), scrolls.end());
    for (auto& h : handles)
        if (ScrollRect* s = h.get(); s && s->isActiveAndEnabled()) s->CheckChanged();
}

void ResetUiState() {
    ResetCanvasState();
    ResetEventSystem();
    SafeArea::SetScreenSafeArea(Rect(0, 0, 0, 0));
    Image::ClearSpriteSizes();
}

}  // namespace engine::detail

UIBehaviour::~UIBehaviour() {
    // A widget that never woke has no entry to remove.
    if (!registered_) return;
    auto& table = engine::detail::Table();
    auto it = table.find(gameObject());
    if (it == table.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Keys are addresses, so an emptied entry is dropped rather than left for a new object that
    // reuses the address.
    if (list.empty()) table.erase(it);
}

void UIBehaviour::EngineAwake() {
    if (!registered_ && gameObject()) {
        registered_ = true;
        engine::detail::Table()[gameObject()].push_back(this);
    }
    MonoBehaviour::EngineAwake();
}

RectTransform* UIBehaviour::rectTransform() const {
    // An object's transform never changes kind, so the cast is done once.
    if (!rectKnown_ && gameObject()) {
        // A null result is remembered too; rectKnown_ tells it apart from not having looked yet.
        rect_ = dynamic_cast<RectTransform*>(gameObject()->transform());
        rectKnown_ = true;
    }
    return rect_;
}

namespace UI {

void Update() { engine::detail::RunUiFrame(); }

Vector2 ScreenPoint(const RectTransform* rect, Vector2 normalized) {
    if (!rect) return Vector2::zero();
    Rect r = rect->rect();
    Vector3 p = rect->TransformPoint(Vector3(r.x + r.width * normalized.x, r.y + r.height * normalized.y, 0));
    return {p.x, p.y};
}

bool ContainsScreenPoint(const RectTransform* rect, Vector2 screen) {
    if (!rect) return false;
    Vector2 l = ScreenToLocal(rect, screen);
    return rect->rect().Contains(l.x, l.y);
}

Vector2 ScreenToLocal(const RectTransform* rect, Vector2 screen) {
    if (!rect) return screen;
    Vector3 p = rect->InverseTransformPoint(Vector3(screen.x, screen.y, 0));
    return {p.x, p.y};
}

GameObject* TapAt(Vector2 screen, int pointerId) { return EventSystem::Tap(screen, pointerId); }

// True only if the tap's receiver is this very object and it survived its handlers. A widget on
// top, or a child that takes the tap, makes it false.
bool Click(GameObject* go) {
    if (!Alive(go)) return false;
    auto* rect = dynamic_cast<RectTransform*>(go->transform());
    if (!rect) return false;
    Update();
    Handle<GameObject> h(go);
    GameObject* clicked = EventSystem::Tap(ScreenPoint(rect));
    return h && clicked == h.get();
}

bool Click(Button* button) {
    if (!Alive(button)) return false;
    Handle<Button> h(button);
    int before = button->pressCount();
    Click(button->gameObject());
    // Goes by the press count and ignores the inner result, so what matters is that onClick ran. A
    // button destroyed by its own click gives false.
    return h && h->pressCount() != before;
}

void Drag(Vector2 from, Vector2 to, int steps, int pointerId) {
    Update();
    EventSystem::PointerDown(from, pointerId);
    // At least one move is sent. With 4 steps, t runs 0.25, 0.5, 0.75, 1, so the last move reaches
    // the target before the release.
    steps = steps < 1 ? 1 : steps;
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        EventSystem::PointerMove(Vector2::LerpUnclamped(from, to, t), pointerId);
    }
    EventSystem::PointerUp(to, pointerId);
}

}  // namespace UI
