#pragma once
// Automatic layout: layout groups place their children, fitters size their own rect, the safe area fits
// the notch-free part of the screen. Every frame (after LateUpdate) the layout of each screen-space canvas
// is rebuilt top-down; LayoutRebuilder::ForceRebuildLayoutImmediate does it at once for one subtree.
// A layout group owns its children's placement: a child it places ignores moves made by anything else
// (tweens included) unless it carries a LayoutElement with ignoreLayout.
//
// Sizes come, per axis, from: an enabled LayoutElement's values (those >= 0), else a layout group's content,
// else a Text's estimate or an Image's sprite size, else 0.
#include "engine/math/Math.h"
#include "engine/ui/UIBehaviour.h"

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

class LayoutElement : public UIBehaviour {
public:
    // Not placed or measured by the parent's layout group.
    bool ignoreLayout = false;
    // -1: not set.
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;

protected:
    Part UiPart() const override { return kLayoutElement; }
};

class LayoutGroup : public UIBehaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The content's size along an axis (0 x, 1 y): min or preferred.
    float ContentSize(int axis, bool preferred) const;
    // Places the children in this rect.
    void Arrange();

    // The same, given this group's rect (as rect() reads it): the layout pass knows it already.
    virtual float ContentSizeIn(const Rect& own, int axis, bool preferred) const = 0;
    virtual void ArrangeIn(const Rect& own) = 0;

protected:
    Part UiPart() const override { return kLayoutGroup; }
    // Active children not marked ignoreLayout, in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;
    // Puts a child at an inset from the top-left corner of `own` (this rect) with a size.
    static void Place(RectTransform* child, const Rect& own, float x, float y, float width, float height);
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    // On: the group sets the children's size (from their min / preferred / flexible sizes).
    bool childControlWidth = true;
    bool childControlHeight = true;
    // On: spare room is shared out (to the children's size when controlled, else to their slots).
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    float ContentSizeIn(const Rect& own, int axis, bool preferred) const override;
    void ArrangeIn(const Rect& own) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(int mainAxis) : axis_(mainAxis) {}

private:
    int axis_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

// Equal cells in rows and columns. Children get the cell size.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Corner startCorner = Corner::UpperLeft;
    // Horizontal: fill a row, then the next.
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    float ContentSizeIn(const Rect& own, int axis, bool preferred) const override;
    void ArrangeIn(const Rect& own) override;
    // Columns and rows for n children in a rect.
    void Grid(int n, const Rect& own, int& columns, int& rows) const;
};

// Sizes its own rect to its content's min or preferred size.
class ContentSizeFitter : public UIBehaviour {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    FitMode fit(int axis) const { return axis == 0 ? horizontalFit : verticalFit; }

protected:
    Part UiPart() const override { return kFitter; }
};

class AspectRatioFitter : public UIBehaviour {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    AspectMode aspectMode = AspectMode::None;
    // Width / height.
    float aspectRatio = 1;

protected:
    Part UiPart() const override { return kAspect; }
};

// Stretches its rect over the screen's safe area. Put it directly under a screen-space root canvas.
class SafeArea : public UIBehaviour {
public:
    // The safe area in screen pixels (origin bottom-left); the whole screen until set.
    static void SetScreenSafeArea(const Rect& pixels);
    static Rect screenSafeArea();

protected:
    Part UiPart() const override { return kSafeArea; }
};

class LayoutRebuilder {
public:
    // Rebuilds the layout of this rect and everything below it now.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    // The frame's rebuild covers every canvas; kept for callers that ask for a later rebuild.
    static void MarkLayoutForRebuild(RectTransform* rect);
    // A rect's layout sizes along an axis (0 x, 1 y).
    static float GetMinSize(RectTransform* rect, int axis);
    static float GetPreferredSize(RectTransform* rect, int axis);
    static float GetFlexibleSize(RectTransform* rect, int axis);
};
