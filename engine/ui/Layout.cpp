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

struct Sizes {
    float min = 0, pref = 0, flex = 0;
};

Sizes Measure(RectTransform* r, int axis) {
    Sizes s;
    UiParts p = CollectUiParts(r->gameObject());
    if (p.layout) {
        s.min = p.layout->ContentSize(axis, false);
        s.pref = p.layout->ContentSize(axis, true);
    } else if (auto* t = dynamic_cast<Text*>(p.graphic)) {
        s.pref = axis == 0 ? t->preferredWidth() : t->preferredHeight();
    } else if (auto* im = dynamic_cast<Image*>(p.graphic)) {
        s.pref = im->preferredSize()[axis];
    }
    if (LayoutElement* e = p.element) {
        float mn = axis == 0 ? e->minWidth : e->minHeight;
        float pf = axis == 0 ? e->preferredWidth : e->preferredHeight;
        float fx = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        if (mn >= 0) s.min = mn;
        if (pf >= 0) s.pref = pf;
        if (fx >= 0) s.flex = fx;
    }
    s.pref = std::max(s.pref, s.min);
    return s;
}

float RectSize(const RectTransform* r, int axis) {
    Rect rc = r->rect();
    return axis == 0 ? rc.width : rc.height;
}

// A child's size when its parent does not set it: what its own fitter will give it, else its rect.
float OwnSize(RectTransform* child, int axis) {
    UiParts p = CollectUiParts(child->gameObject());
    if (p.fitter && p.fitter->fit(axis) != ContentSizeFitter::FitMode::Unconstrained) {
        Sizes s = Measure(child, axis);
        return p.fitter->fit(axis) == ContentSizeFitter::FitMode::MinSize ? s.min : s.pref;
    }
    return RectSize(child, axis);
}

void SetSize(RectTransform* r, int axis, float size) {
    if (std::fabs(RectSize(r, axis) - size) > 1e-4f) r->SetSizeWithCurrentAnchors(axis, size);
}

void SetAnchors(RectTransform* r, Vector2 mn, Vector2 mx) {
    r->anchorMin = mn;
    r->anchorMax = mx;
}

void ApplyFitter(RectTransform* r, const ContentSizeFitter* f) {
    for (int axis = 0; axis < 2; ++axis) {
        auto mode = f->fit(axis);
        if (mode == ContentSizeFitter::FitMode::Unconstrained) continue;
        Sizes s = Measure(r, axis);
        SetSize(r, axis, mode == ContentSizeFitter::FitMode::MinSize ? s.min : s.pref);
    }
}

void ApplyAspect(RectTransform* r, const AspectRatioFitter* a) {
    float ratio = a->aspectRatio;
    if (!(ratio > 0) || !std::isfinite(ratio)) return;
    using M = AspectRatioFitter::AspectMode;
    switch (a->aspectMode) {
        case M::None: return;
        case M::WidthControlsHeight: SetSize(r, 1, RectSize(r, 0) / ratio); return;
        case M::HeightControlsWidth: SetSize(r, 0, RectSize(r, 1) * ratio); return;
        case M::FitInParent:
        case M::EnvelopeParent: {
            auto* parent = dynamic_cast<RectTransform*>(r->parent());
            if (!parent) return;
            Rect pr = parent->rect();
            if (pr.width <= 0 || pr.height <= 0) return;
            bool wider = pr.width / pr.height > ratio;
            bool fit = a->aspectMode == M::FitInParent;
            float w, h;
            if (wider == fit) {
                h = pr.height;
                w = h * ratio;
            } else {
                w = pr.width;
                h = w / ratio;
            }
            SetAnchors(r, Vector2::zero(), Vector2::one());
            r->sizeDelta = Vector2(w - pr.width, h - pr.height);
            if (r->anchoredPosition() != Vector2::zero()) r->SetAnchoredPosition(Vector2::zero());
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
    Vector2 mn(safe.xMin() / screen.x, safe.yMin() / screen.y);
    Vector2 mx(safe.xMax() / screen.x, safe.yMax() / screen.y);
    SetAnchors(r, mn, mx);
    r->sizeDelta = Vector2::zero();
    if (r->anchoredPosition() != Vector2::zero()) r->SetAnchoredPosition(Vector2::zero());
}

void Visit(RectTransform* r) {
    GameObject* go = r->gameObject();
    UiParts p = CollectUiParts(go);
    if (p.safeArea) ApplySafeArea(r);
    if (p.aspect) ApplyAspect(r, p.aspect);
    if (p.fitter) ApplyFitter(r, p.fitter);
    if (p.layout) p.layout->Arrange();
    for (Transform* t : r->children()) {
        if (!t->gameObject()->activeSelf()) continue;
        if (auto* rc = dynamic_cast<RectTransform*>(t)) Visit(rc);
    }
}

}  // namespace

namespace engine::detail {
void LayoutTree(RectTransform* root) {
    if (root && root->gameObject()->activeInHierarchy()) Visit(root);
}
}  // namespace engine::detail

// ---------------------------------------------------------------- LayoutGroup

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    RectTransform* self = rectTransform();
    if (!self) return out;
    for (Transform* t : self->children()) {
        auto* rc = dynamic_cast<RectTransform*>(t);
        if (!rc || !t->gameObject()->activeSelf()) continue;
        UiParts p = CollectUiParts(t->gameObject());
        if (p.element && p.element->ignoreLayout) continue;
        out.push_back(rc);
    }
    return out;
}

void LayoutGroup::Place(RectTransform* child, float x, float y, float width, float height) const {
    SetAnchors(child, Vector2(0, 1), Vector2(0, 1));
    child->sizeDelta = Vector2(width, height);
    Vector2 target(x + child->pivot.x * width, -(y + (1 - child->pivot.y) * height));
    if (child->anchoredPosition() != target) child->SetAnchoredPosition(target);
}

// ---------------------------------------------------------------- horizontal / vertical

float HorizontalOrVerticalLayoutGroup::ContentSize(int axis, bool preferred) const {
    auto kids = LayoutChildren();
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float total = 0;
    for (RectTransform* k : kids) {
        float s = OwnSize(k, axis);
        if (control) {
            Sizes m = Measure(k, axis);
            s = preferred ? m.pref : m.min;
        }
        total = axis == axis_ ? total + s : std::max(total, s);
    }
    if (axis == axis_ && kids.size() > 1) total += spacing * static_cast<float>(kids.size() - 1);
    return total + (axis == 0 ? padding.horizontal() : padding.vertical());
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
    RectTransform* self = rectTransform();
    if (!self) return;
    auto kids = LayoutChildren();
    if (kids.empty()) return;
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());
    size_t n = kids.size();
    std::vector<float> pos[2], size[2];
    for (int axis = 0; axis < 2; ++axis) {
        pos[axis].assign(n, 0);
        size[axis].assign(n, 0);
        bool control = axis == 0 ? childControlWidth : childControlHeight;
        bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
        float inner = RectSize(self, axis) - (axis == 0 ? padding.horizontal() : padding.vertical());
        float start = axis == 0 ? padding.left : padding.top;
        float frac = axis == 0 ? AnchorFractionX(childAlignment) : AnchorFractionY(childAlignment);

        if (axis != axis_) {
            for (size_t i = 0; i < n; ++i) {
                float s = OwnSize(kids[i], axis);
                if (control) {
                    Sizes m = Measure(kids[i], axis);
                    float flex = expand ? std::max(m.flex, 1.0f) : m.flex;
                    s = flex > 0 ? std::max(inner, m.min) : Mathf::Clamp(inner, m.min, m.pref);
                }
                size[axis][i] = s;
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
                m[i] = Measure(kids[i], axis);
                if (expand) m[i].flex = std::max(m[i].flex, 1.0f);
                sumMin += m[i].min;
                sumPref += m[i].pref;
                sumFlex += m[i].flex;
            }
            float avail = inner - gaps;
            if (avail < sumPref) {
                float t = sumPref > sumMin ? Mathf::Clamp01((avail - sumMin) / (sumPref - sumMin)) : 0.0f;
                for (size_t i = 0; i < n; ++i) size[axis][i] = Mathf::Lerp(m[i].min, m[i].pref, t);
            } else {
                float extra = avail - sumPref;
                for (size_t i = 0; i < n; ++i)
                    size[axis][i] = m[i].pref + (sumFlex > 0 ? extra * m[i].flex / sumFlex : 0.0f);
            }
        } else {
            for (size_t i = 0; i < n; ++i) size[axis][i] = OwnSize(kids[i], axis);
        }
        for (size_t i = 0; i < n; ++i) used += size[axis][i];
        float x = start;
        if (used < inner) {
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
    for (size_t i = 0; i < n; ++i) Place(kids[i], pos[0][i], pos[1][i], size[0][i], size[1][i]);
}

// ---------------------------------------------------------------- grid

void GridLayoutGroup::Grid(int n, int& columns, int& rows) const {
    columns = rows = 0;
    if (n <= 0) return;
    RectTransform* self = rectTransform();
    float innerW = self ? RectSize(self, 0) - padding.horizontal() : 0;
    float innerH = self ? RectSize(self, 1) - padding.vertical() : 0;
    auto fits = [](float inner, float cell, float gap) {
        float step = cell + gap;
        return step > 0 ? std::max(1, static_cast<int>(std::floor((inner + gap + 0.001f) / step))) : 1;
    };
    int count = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        columns = count;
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

float GridLayoutGroup::ContentSize(int axis, bool preferred) const {
    int n = static_cast<int>(LayoutChildren().size());
    int columns, rows;
    Grid(n, columns, rows);
    bool free = constraint == Constraint::Flexible;
    int cells;
    if (axis == 0) {
        cells = columns;
        if (free && startAxis == Axis::Horizontal) cells = preferred ? static_cast<int>(std::ceil(std::sqrt(n))) : 1;
    } else {
        cells = rows;
        if (free && startAxis == Axis::Vertical) cells = preferred ? static_cast<int>(std::ceil(std::sqrt(n))) : 1;
    }
    if (n == 0) cells = 0;
    float cell = axis == 0 ? cellSize.x : cellSize.y;
    float gap = axis == 0 ? spacing.x : spacing.y;
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    return pad + (cells > 0 ? static_cast<float>(cells) * cell + static_cast<float>(cells - 1) * gap : 0.0f);
}

void GridLayoutGroup::Arrange() {
    RectTransform* self = rectTransform();
    if (!self) return;
    auto kids = LayoutChildren();
    int n = static_cast<int>(kids.size());
    if (n == 0) return;
    int columns, rows;
    Grid(n, columns, rows);
    bool byRow = startAxis == Axis::Horizontal;
    int usedCols = byRow ? std::min(columns, n) : columns;
    int usedRows = byRow ? rows : std::min(rows, n);
    float blockW = static_cast<float>(usedCols) * cellSize.x + static_cast<float>(usedCols - 1) * spacing.x;
    float blockH = static_cast<float>(usedRows) * cellSize.y + static_cast<float>(usedRows - 1) * spacing.y;
    float innerW = RectSize(self, 0) - padding.horizontal();
    float innerH = RectSize(self, 1) - padding.vertical();
    float x0 = padding.left + (innerW - blockW) * AnchorFractionX(childAlignment);
    float y0 = padding.top + (innerH - blockH) * AnchorFractionY(childAlignment);
    bool right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool lower = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int c = byRow ? i % columns : i / rows;
        int r = byRow ? i / columns : i % rows;
        if (right) c = usedCols - 1 - c;
        if (lower) r = usedRows - 1 - r;
        Place(kids[static_cast<size_t>(i)], x0 + static_cast<float>(c) * (cellSize.x + spacing.x),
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
    if (r.width <= 0 || r.height <= 0) {
        Vector2 s = Canvas::screenSize();
        return Rect(0, 0, s.x, s.y);
    }
    return r;
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!Alive(rect)) {
        Log::Warning("LayoutRebuilder: no rect to rebuild");
        return;
    }
    engine::detail::LayoutTree(rect);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform*) {}

float LayoutRebuilder::GetMinSize(RectTransform* rect, int axis) {
    return Alive(rect) ? Measure(rect, axis & 1).min : 0.0f;
}
float LayoutRebuilder::GetPreferredSize(RectTransform* rect, int axis) {
    return Alive(rect) ? Measure(rect, axis & 1).pref : 0.0f;
}
float LayoutRebuilder::GetFlexibleSize(RectTransform* rect, int axis) {
    return Alive(rect) ? Measure(rect, axis & 1).flex : 0.0f;
}
