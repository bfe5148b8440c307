/*
 * Computes sizes and positions of UI rects in one top-down walk and implements the layout groups
 * that walk drives. LayoutTree starts Visit, which lets a node adjust its own rect, arranges its
 * children through the group's ArrangeIn, and only then descends with the node's final rect. Sizes
 * travel the other way: Measure asks a group for ContentSizeIn, which measures its children in
 * turn. Results go straight into the RectTransforms and no measurement is kept between calls; the
 * only shared state is the safe area rectangle.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

using engine::detail::CollectUiParts;
using engine::detail::UiParts;

namespace {

using engine::detail::AsRect;
using engine::detail::RectIn;

// min and pref are lengths along one axis; flex is a weight for sharing out spare room, and 0
// means the node takes none.
struct Sizes {
    float min = 0, pref = 0, flex = 0;
};

float Along(const Rect& r, int axis) { return axis == 0 ? r.width : r.height; }

// A node's layout sizes; `own` is its rect.
Sizes Measure(RectTransform* r, const Rect& own, int axis) {
    Sizes s;
    UiParts p = CollectUiParts(r->gameObject());
    // A group's content outranks a graphic on the same object, so a background image does not
    // affect the size of a panel that has a layout group.
    if (p.layout) {
        s.min = p.layout->ContentSizeIn(own, axis, false);
        s.pref = p.layout->ContentSizeIn(own, axis, true);
    } else if (p.graphic) {
        float size = 0;
        if (p.graphic->LayoutSize(axis, size)) s.pref = size;
    }
    if (LayoutElement* e = p.element) {
        float mn = axis == 0 ? e->minWidth : e->minHeight;
        float pf = axis == 0 ? e->preferredWidth : e->preferredHeight;
        float fx = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        // A negative element value means "not set" and keeps the measured one; 0 is a real
        // override.
        if (mn >= 0) s.min = mn;
        if (pf >= 0) s.pref = pf;
        if (fx >= 0) s.flex = fx;
    }
    // Keeps pref at or above min, even when an element sets only a large minimum. ArrangeIn relies
    // on this order when it clamps and interpolates between the two.
    s.pref = std::max(s.pref, s.min);
    return s;
}

// A child's size when its parent does not set it: what its own fitter will give it, else its rect.
float OwnSize(RectTransform* child, const Rect& childRect, int axis) {
    UiParts p = CollectUiParts(child->gameObject());
    // The child's fitter runs only when the walk reaches the child, after its parent has placed
    // it. Predicting that result here keeps siblings from being spaced by an outdated size.
    if (p.fitter && p.fitter->fit(axis) != ContentSizeFitter::FitMode::Unconstrained) {
        Sizes s = Measure(child, childRect, axis);
        return p.fitter->fit(axis) == ContentSizeFitter::FitMode::MinSize ? s.min : s.pref;
    }
    return Along(childRect, axis);
}

void SetAnchors(RectTransform* r, Vector2 mn, Vector2 mx) {
    r->anchorMin = mn;
    r->anchorMax = mx;
}

// Sets the size along an axis given the parent's rect; returns the new own rect.
Rect SetSize(RectTransform* r, const Rect& parent, int axis, float size) {
    Rect own = RectIn(r, parent);
    if (std::fabs(Along(own, axis) - size) <= 1e-4f) return own;
    // The part of the size that comes from the anchors. In a parent 200 wide with anchors 0 to 1,
    // a wanted width of 150 needs sizeDelta.x = 150 - 200 = -50.
    float anchored = Along(parent, axis) * (axis == 0 ? r->anchorMax.x - r->anchorMin.x : r->anchorMax.y - r->anchorMin.y);
    if (axis == 0)
        r->sizeDelta.x = size - anchored;
    else
        r->sizeDelta.y = size - anchored;
    return RectIn(r, parent);
}

void CentreAtAnchors(RectTransform* r) {
    if (r->anchoredPosition() != Vector2::zero()) r->SetAnchoredPosition(Vector2::zero());
}

void ApplyFitter(RectTransform* r, const Rect& parent, const ContentSizeFitter* f) {
    for (int axis = 0; axis < 2; ++axis) {
        auto mode = f->fit(axis);
        if (mode == ContentSizeFitter::FitMode::Unconstrained) continue;
        // The rect is taken afresh for each axis, so the height is measured after the width has
        // been set. A flexible grid needs this, as its row count follows from its width.
        Sizes s = Measure(r, RectIn(r, parent), axis);
        SetSize(r, parent, axis, mode == ContentSizeFitter::FitMode::MinSize ? s.min : s.pref);
    }
}

void ApplyAspect(RectTransform* r, const Rect& parent, const AspectRatioFitter* a) {
    float ratio = a->aspectRatio;
    // Written as a negation so that NaN is refused as well; a ratio that is zero, negative or not
    // finite leaves the rect as it is.
    if (!(ratio > 0) || !std::isfinite(ratio)) return;
    using M = AspectRatioFitter::AspectMode;
    Rect own = RectIn(r, parent);
    switch (a->aspectMode) {
        case M::None: return;
        case M::WidthControlsHeight: SetSize(r, parent, 1, own.width / ratio); return;
        case M::HeightControlsWidth: SetSize(r, parent, 0, own.height * ratio); return;
        case M::FitInParent:
        case M::EnvelopeParent: {
            // An empty parent has no usable proportions, and a zero height would divide by zero
            // below.
            if (parent.width <= 0 || parent.height <= 0) return;
            bool wider = parent.width / parent.height > ratio;
            bool fit = a->aspectMode == M::FitInParent;
            float w, h;
            // Fitting uses the parent's height when the parent is the wider shape, and enveloping
            // does the reverse. For a 200 by 100 parent and ratio 1, fitting gives 100 by 100 and
            // enveloping 200 by 200.
            if (wider == fit) {
                h = parent.height;
                w = h * ratio;
            } else {
                w = parent.width;
                h = w / ratio;
            }
            SetAnchors(r, Vector2::zero(), Vector2::one());
            // The anchors now span the whole parent, so sizeDelta holds only the difference from
            // the parent's size.
            r->sizeDelta = Vector2(w - parent.width, h - parent.height);
            CentreAtAnchors(r);
            return;
        }
    }
}

Rect& SafeRect() {
    static Rect r;
    return r;
}

void ApplySafeArea(RectTransform* r) {
    Vector2 screen = Canvas::screenSize();
    Rect safe = SafeArea::screenSafeArea();
    // Anchors are fractions of the screen: with a height of 2000 and a safe range of 100 to 1900
    // they become 0.05 and 0.95. They apply to the parent's rect, so the result matches the safe
    // area when the parent covers the screen.
    SetAnchors(r, Vector2(safe.xMin() / screen.x, safe.yMin() / screen.y),
               Vector2(safe.xMax() / screen.x, safe.yMax() / screen.y));
    r->sizeDelta = Vector2::zero();
    CentreAtAnchors(r);
}

// Top-down: the node sizes itself, then places its children, then each child does the same.
void Visit(RectTransform* r, const Rect* parent) {
    // Each step may overwrite the one before: safe area first, then aspect, then fitter, which has
    // the last word on the axes it controls.
    UiParts p = CollectUiParts(r->gameObject());
    if (parent) {
        if (p.safeArea) ApplySafeArea(r);
        if (p.aspect) ApplyAspect(r, *parent, p.aspect);
        if (p.fitter) ApplyFitter(r, *parent, p.fitter);
    } else if (p.safeArea || p.aspect || p.fitter) {
        // A root or a rebuild's starting point: its parent's rect comes the slow way.
        auto* pr = AsRect(r->parent());
        Rect prc = pr ? pr->rect() : Rect();
        if (p.safeArea) ApplySafeArea(r);
        if (p.aspect) ApplyAspect(r, prc, p.aspect);
        if (p.fitter) ApplyFitter(r, prc, p.fitter);
    }
    // Taken after the node's own adjustments, because both the arrangement and the children below
    // depend on the final rect.
    Rect own = parent ? RectIn(r, *parent) : r->rect();
    // Must run before the descent: it sets the children's rects, from which each child then lays
    // out its own content.
    if (p.layout) p.layout->ArrangeIn(own);
    for (Transform* t : r->children()) {
        if (!t->gameObject()->activeSelf()) continue;
        if (RectTransform* rc = AsRect(t)) Visit(rc, &own);
    }
}

}  // namespace

namespace engine::detail {
void LayoutTree(RectTransform* root) {
    // Checking the whole hierarchy once at the root is enough; below it, Visit needs only each
    // child's own active flag.
    if (root && root->gameObject()->activeInHierarchy()) Visit(root, nullptr);
}
}  // namespace engine::detail

// ---------------------------------------------------------------- LayoutGroup

float LayoutGroup::ContentSize(int axis, bool preferred) const {
    RectTransform* r = rectTransform();
    // The mask turns any axis value into 0 or 1. An object without a RectTransform reports 0.
    return r ? ContentSizeIn(r->rect(), axis & 1, preferred) : 0.0f;
}

void LayoutGroup::Arrange() {
    if (RectTransform* r = rectTransform()) ArrangeIn(r->rect());
}

// Measuring and arranging both take their children from here, so they agree on who counts.
// Inactive objects, plain transforms and elements that ignore layout are left out, and the order
// is that of the hierarchy.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    RectTransform* self = rectTransform();
    if (!self) return out;
    for (Transform* t : self->children()) {
        RectTransform* rc = AsRect(t);
        if (!rc || !t->gameObject()->activeSelf()) continue;
        UiParts p = CollectUiParts(t->gameObject());
        if (p.element && p.element->ignoreLayout) continue;
        out.push_back(rc);
    }
    return out;
}

// x and y run right and down from the top-left corner of own, while local y grows upward. With
// own's top at 50, y 10, height 20 and pivot 0.5, the local y is 50 - 10 - 10 = 30.
void LayoutGroup::Place(RectTransform* child, const Rect& own, float x, float y, float width, float height) {
    SetAnchors(child, Vector2(0, 1), Vector2(0, 1));
    child->sizeDelta = Vector2(width, height);
    // Anchored at the top-left corner: the local position is that corner plus the offset of the pivot.
    Vector3 now = child->localPosition();
    Vector3 target(own.x + x + child->pivot.x * width, own.yMax() - y - (1 - child->pivot.y) * height, now.z);
    // A child already in place is not written to again; the tolerance absorbs rounding.
    if (std::fabs(now.x - target.x) > 1e-4f || std::fabs(now.y - target.y) > 1e-4f) child->SetLocalPosition(target);
}

// ---------------------------------------------------------------- horizontal / vertical

float HorizontalOrVerticalLayoutGroup::ContentSizeIn(const Rect& own, int axis, bool preferred) const {
    auto kids = LayoutChildren();
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float total = 0;
    for (RectTransform* k : kids) {
        Rect kr = RectIn(k, own);
        float s;
        if (control) {
            Sizes m = Measure(k, kr, axis);
            s = preferred ? m.pref : m.min;
        } else {
            s = OwnSize(k, kr, axis);
        }
        // Sizes add up along the group's main axis; across it the largest child decides.
        total = axis == axis_ ? total + s : std::max(total, s);
    }
    if (axis == axis_ && kids.size() > 1) total += spacing * static_cast<float>(kids.size() - 1);
    return total + (axis == 0 ? padding.horizontal() : padding.vertical());
}

void HorizontalOrVerticalLayoutGroup::ArrangeIn(const Rect& own) {
    auto kids = LayoutChildren();
    if (kids.empty()) return;
    // Only this local list is reversed, so the hierarchy and its drawing order stay as they are.
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());
    size_t n = kids.size();
    std::vector<Rect> kidRects(n);
    // Rects are captured before anything is placed, so both axes are measured against the same
    // starting state.
    for (size_t i = 0; i < n; ++i) kidRects[i] = RectIn(kids[i], own);
    std::vector<float> pos[2], size[2];
    for (int axis = 0; axis < 2; ++axis) {
        pos[axis].assign(n, 0);
        size[axis].assign(n, 0);
        bool control = axis == 0 ? childControlWidth : childControlHeight;
        bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
        float inner = Along(own, axis) - (axis == 0 ? padding.horizontal() : padding.vertical());
        float start = axis == 0 ? padding.left : padding.top;
        float frac = axis == 0 ? AnchorFractionX(childAlignment) : AnchorFractionY(childAlignment);

        if (axis != axis_) {
            for (size_t i = 0; i < n; ++i) {
                float s;
                if (control) {
                    Sizes m = Measure(kids[i], kidRects[i], axis);
                    float flex = expand ? std::max(m.flex, 1.0f) : m.flex;
                    // A flexible child fills the inner size but never drops below its minimum.
                    // Without flex it stops at its preferred size: inner 100, min 20 and pref 60
                    // give 60.
                    s = flex > 0 ? std::max(inner, m.min) : Mathf::Clamp(inner, m.min, m.pref);
                } else {
                    s = OwnSize(kids[i], kidRects[i], axis);
                }
                size[axis][i] = s;
                // A child larger than the inner size gets a negative offset, so a centred one
                // overflows equally on both sides.
                pos[axis][i] = start + (inner - s) * frac;
            }
            continue;
        }

        float gaps = spacing * static_cast<float>(n - 1);
        float used = gaps;
        float slotExtra = 0;
        if (control) {
            std::vector<Sizes> m(n);
            float sumMin = 0, sumPref = 0, sumFlex = 0;
            for (size_t i = 0; i < n; ++i) {
                m[i] = Measure(kids[i], kidRects[i], axis);
                if (expand) m[i].flex = std::max(m[i].flex, 1.0f);
                sumMin += m[i].min;
                sumPref += m[i].pref;
                sumFlex += m[i].flex;
            }
            float avail = inner - gaps;
            if (avail < sumPref) {
                // Too little room: all children shrink by the same fraction between preferred and
                // minimum. Two children with min 20 and pref 70 in 90 give t = (90 - 40) / (140 -
                // 40) = 0.5, so 45 each. Below the summed minimums t is 0 and the row overflows.
                float t = sumPref > sumMin ? Mathf::Clamp01((avail - sumMin) / (sumPref - sumMin)) : 0.0f;
                for (size_t i = 0; i < n; ++i) size[axis][i] = Mathf::Lerp(m[i].min, m[i].pref, t);
            } else {
                // Spare room is split by weight: 100 extra with weights 1 and 3 adds 25 and 75.
                // With no weights it stays unused and the alignment below takes it up.
                float extra = avail - sumPref;
                for (size_t i = 0; i < n; ++i)
                    size[axis][i] = m[i].pref + (sumFlex > 0 ? extra * m[i].flex / sumFlex : 0.0f);
            }
        } else {
            for (size_t i = 0; i < n; ++i) size[axis][i] = OwnSize(kids[i], kidRects[i], axis);
        }
        for (size_t i = 0; i < n; ++i) used += size[axis][i];
        float x = start;
        if (used < inner) {
            // Children that keep their own size get wider slots instead of growing. With inner
            // 300, used 240 and three children, each slot gains 20, and a centred child sits 10
            // into its slot.
            if (!control && expand)
                slotExtra = (inner - used) / static_cast<float>(n);
            else
                x += (inner - used) * frac;
        }
        for (size_t i = 0; i < n; ++i) {
            pos[axis][i] = x + slotExtra * frac;
            x += size[axis][i] + slotExtra + spacing;
        }
    }
    for (size_t i = 0; i < n; ++i) Place(kids[i], own, pos[0][i], pos[1][i], size[0][i], size[1][i]);
}

// ---------------------------------------------------------------- grid

void GridLayoutGroup::Grid(int n, const Rect& own, int& columns, int& rows) const {
    columns = rows = 0;
    if (n <= 0) return;
    float innerW = own.width - padding.horizontal();
    float innerH = own.height - padding.vertical();
    auto fits = [](float inner, float cell, float gap) {
        // n cells need only n - 1 gaps, hence the added gap: inner 320, cell 100 and gap 10 give
        // 330 / 110 = 3. The small constant keeps an exact fit from rounding down, and a step of
        // zero or less yields one cell instead of a bad division.
        float step = cell + gap;
        return step > 0 ? std::max(1, static_cast<int>(std::floor((inner + gap + 0.001f) / step))) : 1;
    };
    // At least 1, since the count is used as a divisor.
    int count = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        columns = count;
        // Division rounded up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
        rows = (n + columns - 1) / columns;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count;
        columns = (n + rows - 1) / rows;
    } else if (startAxis == Axis::Horizontal) {
        columns = std::min(n, fits(innerW, cellSize.x, spacing.x));
        rows = (n + columns - 1) / columns;
    } else {
        rows = std::min(n, fits(innerH, cellSize.y, spacing.y));
        columns = (n + rows - 1) / rows;
    }
}

float GridLayoutGroup::ContentSizeIn(const Rect& own, int axis, bool preferred) const {
    int n = static_cast<int>(LayoutChildren().size());
    int columns, rows;
    Grid(n, own, columns, rows);
    bool free = constraint == Constraint::Flexible;
    int cells;
    if (axis == 0) {
        cells = columns;
        // Along the start axis a flexible grid can wrap freely, so it asks for one cell at minimum
        // and a near-square block when preferred: 10 children ask for 4. The other axis keeps the
        // count that follows from the current rect.
        if (free && startAxis == Axis::Horizontal) cells = preferred ? static_cast<int>(std::ceil(std::sqrt(n))) : 1;
    } else {
        cells = rows;
        if (free && startAxis == Axis::Vertical) cells = preferred ? static_cast<int>(std::ceil(std::sqrt(n))) : 1;
    }
    // Overrides the minimum of one cell chosen above, so an empty grid asks for its padding alone.
    if (n == 0) cells = 0;
    float cell = axis == 0 ? cellSize.x : cellSize.y;
    float gap = axis == 0 ? spacing.x : spacing.y;
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    return pad + (cells > 0 ? static_cast<float>(cells) * cell + static_cast<float>(cells - 1) * gap : 0.0f);
}

void GridLayoutGroup::ArrangeIn(const Rect& own) {
    auto kids = LayoutChildren();
    int n = static_cast<int>(kids.size());
    if (n == 0) return;
    int columns, rows;
    Grid(n, own, columns, rows);
    bool byRow = startAxis == Axis::Horizontal;
    // A fixed count can exceed the number of children. Two children in a five-column grid use 2
    // columns, so the alignment centres those two and not five.
    int usedCols = byRow ? std::min(columns, n) : columns;
    int usedRows = byRow ? rows : std::min(rows, n);
    float blockW = static_cast<float>(usedCols) * cellSize.x + static_cast<float>(usedCols - 1) * spacing.x;
    float blockH = static_cast<float>(usedRows) * cellSize.y + static_cast<float>(usedRows - 1) * spacing.y;
    float innerW = own.width - padding.horizontal();
    float innerH = own.height - padding.vertical();
    float x0 = padding.left + (innerW - blockW) * AnchorFractionX(childAlignment);
    float y0 = padding.top + (innerH - blockH) * AnchorFractionY(childAlignment);
    bool right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool lower = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int c = byRow ? i % columns : i / rows;
        int r = byRow ? i / columns : i % rows;
        // Mirrors the index inside the used block, so another start corner changes the filling
        // order but not where the block sits.
        if (right) c = usedCols - 1 - c;
        if (lower) r = usedRows - 1 - r;
        Place(kids[static_cast<size_t>(i)], own, x0 + static_cast<float>(c) * (cellSize.x + spacing.x),
              y0 + static_cast<float>(r) * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
    }
}

// ---------------------------------------------------------------- safe area, rebuilder

void SafeArea::SetScreenSafeArea(const Rect& pixels) {
    if (pixels.width < 0 || pixels.height < 0) {
        Log::Warning("SafeArea: negative size; using the whole screen");
        SafeRect() = Rect();
        return;
    }
    SafeRect() = pixels;
}

Rect SafeArea::screenSafeArea() {
    Rect r = SafeRect();
    // A stored area without positive width and height counts as unset, and the full screen stands
    // in for it.
    if (r.width <= 0 || r.height <= 0) {
        Vector2 s = Canvas::screenSize();
        return Rect(0, 0, s.x, s.y);
    }
    return r;
}

// Runs the walk before returning, so callers can read the new rects at once. It starts at the
// given rect; ancestors are not rearranged.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!Alive(rect)) {
        Log::Warning("LayoutRebuilder: no rect to rebuild");
        return;
    }
    engine::detail::LayoutTree(rect);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform*) {}

float LayoutRebuilder::GetMinSize(RectTransform* rect, int axis) {
    // Measured from the current hierarchy on each call; a null or destroyed rect gives 0.
    return Alive(rect) ? Measure(rect, rect->rect(), axis & 1).min : 0.0f;
}
float LayoutRebuilder::GetPreferredSize(RectTransform* rect, int axis) {
    return Alive(rect) ? Measure(rect, rect->rect(), axis & 1).pref : 0.0f;
}
float LayoutRebuilder::GetFlexibleSize(RectTransform* rect, int axis) {
    return Alive(rect) ? Measure(rect, rect->rect(), axis & 1).flex : 0.0f;
}
