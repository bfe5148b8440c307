/*
 * Moves a content rect under a viewport, by drag or from a 0..1 position, and reports when it has
 * moved. Bounds brings both extents into the viewport's local space, so edges, limits and drag
 * distances share one unit. OnBeginDrag records the start, and OnDrag then hands MoveContent an
 * absolute target to limit. Moving raises no event by itself: the frame pass walks All() and calls
 * CheckChanged, which compares the anchored position with the last one it saw.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/UISystem.h"

namespace {
std::vector<ScrollRect*>& Registry() {
    static std::vector<ScrollRect*> all;
    return all;
}

// A rect's corners mapped into another rect's local space, as a bounding box.
Rect BoundsIn(const RectTransform* r, const RectTransform* space) {
    Vector3 c[4];
    r->GetWorldCorners(c);
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        Vector3 p = space->InverseTransformPoint(c[i]);
        // The first corner seeds all four limits, so the zeros above never stretch the box.
        if (i == 0 || p.x < x0) x0 = p.x;
        if (i == 0 || p.x > x1) x1 = p.x;
        if (i == 0 || p.y < y0) y0 = p.y;
        if (i == 0 || p.y > y1) y1 = p.y;
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}
}  // namespace

ScrollRect::ScrollRect() {
    engine::detail::EnsureUiSystem();
    Registry().push_back(this);
}

ScrollRect::~ScrollRect() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<ScrollRect*>& ScrollRect::All() { return Registry(); }

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return rectTransform();
}

bool ScrollRect::Bounds(Rect& view, Rect& contentRect) const {
    RectTransform* v = View();
    RectTransform* c = content.get();
    if (!v || !c) return false;
    view = v->rect();
    contentRect = BoundsIn(c, v);
    return true;
}

Vector2 ScrollRect::normalizedPosition() const {
    Rect view, c;
    if (!Bounds(view, c)) return Vector2::zero();
    Vector2 out;
    float hiddenX = c.width - view.width;
    float hiddenY = c.height - view.height;
    // With a view of 0..100 and content of -50..250, 200 units are hidden and 50 of them lie to
    // the left, giving 0.25. The threshold keeps a zero or tiny overflow out of the division.
    out.x = hiddenX > 1e-4f ? (view.xMin() - c.xMin()) / hiddenX : 0.0f;
    out.y = hiddenY > 1e-4f ? (view.yMin() - c.yMin()) / hiddenY : 0.0f;
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    Rect view, c;
    if (!Bounds(view, c)) return;
    Vector2 delta;
    float hiddenX = c.width - view.width;
    float hiddenY = c.height - view.height;
    // The getter solved for the edge: with 200 hidden and p.x at 0.25, the content's left edge
    // belongs 50 before the view's, and delta is the way there from its current place.
    if (hiddenX > 1e-4f) delta.x = (view.xMin() - Mathf::Clamp01(p.x) * hiddenX) - c.xMin();
    if (hiddenY > 1e-4f) delta.y = (view.yMin() - Mathf::Clamp01(p.y) * hiddenY) - c.yMin();
    if (RectTransform* ct = content.get()) ct->SetAnchoredPosition(ct->anchoredPosition() + delta);
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    SetNormalizedPosition(Vector2(v, normalizedPosition().y));
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    SetNormalizedPosition(Vector2(normalizedPosition().x, v));
}

void ScrollRect::MoveContent(Vector2 target) {
    RectTransform* ct = content.get();
    RectTransform* v = View();
    if (!ct || !v) return;
    Vector2 now = ct->anchoredPosition();
    if (!horizontal) target.x = now.x;
    if (!vertical) target.y = now.y;
    ct->SetAnchoredPosition(target);
    if (movementType == MovementType::Unrestricted) return;
    // Keep the content covering the viewport on each axis where it is larger.
    Rect view, c;
    if (!Bounds(view, c)) return;
    Vector2 fix;
    if (c.width > view.width) {
        // Runs after the move, on fresh bounds. With a view of 0..100, content now at 20..320
        // leaves a gap on the left and gets -20. Content wider than the view can't leave a gap on
        // both sides, so one fix at most applies.
        if (c.xMin() > view.xMin()) fix.x = view.xMin() - c.xMin();
        if (c.xMax() < view.xMax()) fix.x = view.xMax() - c.xMax();
    } else {
        // Content that fits is put back where it stood before this call.
        fix.x = now.x - target.x;
    }
    if (c.height > view.height) {
        if (c.yMin() > view.yMin()) fix.y = view.yMin() - c.yMin();
        if (c.yMax() < view.yMax()) fix.y = view.yMax() - c.yMax();
    } else {
        fix.y = now.y - target.y;
    }
    if (fix != Vector2::zero()) ct->SetAnchoredPosition(ct->anchoredPosition() + fix);
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    RectTransform* v = View();
    RectTransform* ct = content.get();
    if (!v || !ct || !IsActive()) return;
    dragging_ = true;
    Vector3 l = v->InverseTransformPoint(Vector3(e.position.x, e.position.y, 0));
    dragStartLocal_ = Vector2(l.x, l.y);
    contentStart_ = ct->anchoredPosition();
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    RectTransform* v = View();
    if (!dragging_ || !v || !IsActive()) return;
    Vector3 l = v->InverseTransformPoint(Vector3(e.position.x, e.position.y, 0));
    // Measured from the drag's start, not from the previous event, so movement cut off by the
    // limits doesn't pile up as drift.
    Vector2 delta = Vector2(l.x, l.y) - dragStartLocal_;
    MoveContent(contentStart_ + delta);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::CheckChanged() {
    if (!content.get()) return;
    Vector2 p = normalizedPosition();
    RectTransform* ct = content.get();
    Vector2 where = ct->anchoredPosition();
    // The first check only records a baseline, so the initial placement raises nothing.
    if (!hasLast_) {
        hasLast_ = true;
        last_ = where;
        return;
    }
    if (where == last_) return;
    // Stored before the event, so a listener that scrolls again is picked up by the next check.
    last_ = where;
    Engine::Guard("ScrollRect.onValueChanged", [&] { onValueChanged.Invoke(p); });
}
