#pragma once
// Menu widgets placed in scenes: a tab bar with a sliding marker, a horizontal carousel that settles on
// whole columns and shrinks items near its edges, and a helper that re-runs a size fitter when its text
// changes.
#include <functional>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"

class UITabView : public MonoBehaviour {
public:
    // Each header carries a canvas group.
    std::vector<Handle<Button>> tabButtonHeaders;
    Handle<Transform> imgSlider;
    float animTime = 0.5f;
    int tabSelectedIndex = 0;
    // Only when the selection changes.
    std::function<void(int)> OnTabSelected;

    // Selects the current tab again, without animation.
    void FillData();
    void Select(int index, bool animate);

protected:
    void Awake() override;
};

class UIScrollSnapHorizontalGrip : public MonoBehaviour, public IBeginDragHandler, public IEndDragHandler {
public:
    // The object's own when not set.
    Handle<ScrollRect> scrollRect;
    // Its direct children are the items.
    Handle<RectTransform> contentView;
    // Left and right edges of the visible band.
    Handle<RectTransform> startPos, endPos;
    float scaleExtra = 1.5f;
    // Distance between two columns.
    float itemWidth = 0;
    bool isChanging = false;
    std::vector<Handle<Transform>> rectTransforms;
    std::vector<Handle<Transform>> itemChilds;
    std::vector<Handle<CanvasGroup>> itemCancasChilds;
    // Columns: the items that share one world x, in order of first appearance.
    std::vector<std::vector<Handle<Transform>>> rectTransformGroups;
    Event<int> OnChanged;
    int lastScrollPos = 0;
    int indexToSnap = 0;

    int CurrentIndex() const { return currentIndex_; }
    void ScrollTo(int index, bool force, std::function<void()> onDone = nullptr, float animationTime = 0.01f,
                  float delayTime = 0.25f);
    // The column that holds the object, minus one; extraIndex is not used.
    void ScrollTo(GameObject* item, int extraIndex);
    // Builds the item lists when one is empty, then rescales the items.
    void UpdateLayout();
    void UpdateScale();
    int ColumnCount() const { return static_cast<int>(rectTransformGroups.size()); }

    void OnBeginDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void OnScroll(Vector2 p);
    Routine SnapLoop();
    // Without a width or columns there is nothing to snap to.
    bool CanSnap() const { return itemWidth > 0 && ColumnCount() > 0; }
    int currentIndex_ = -1;
};

class ContentSizeHelper : public MonoBehaviour {
public:
    Handle<ContentSizeFitter> contentSizeFitter;
    Handle<Text> contentText;

    // Switches the fitter off at the end of this frame and on again at the end of the next.
    void UpdateLayout();
    void DOUpdateLayout() { UpdateLayout(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnTextDirty();
    Routine Refit();
};
