/*
 * Moves a tab marker, snaps a carousel to columns and refits content to its text. In the carousel,
 * drags and scroll events set isChanging, LateUpdate keeps indexToSnap at the nearest column, and
 * SnapLoop hands that index to ScrollTo, which tweens the content there. Nothing snaps until
 * rectTransformGroups is filled, which UpdateLayout does, at the latest on the first drag.
 * ContentSizeHelper answers a text change by switching its fitter off and on over two frame ends.
 */
#include "ui/UILayoutWidgets.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/tween/Tweens.h"
#include "framework/TransformExtend.h"

// ---- tab bar

void UITabView::Awake() {
    Handle<UITabView> self(this);
    for (size_t i = 0; i < tabButtonHeaders.size(); ++i)
        if (Button* b = tabButtonHeaders[i].get())
            b->onClick.AddListener([self, i] {
                if (self) self->Select(static_cast<int>(i), true);
            });
}

void UITabView::FillData() { Select(tabSelectedIndex, false); }

void UITabView::Select(int index, bool animate) {
    // Runs before tabSelectedIndex changes, so a callback that reads the field still sees the old
    // tab.
    if (index != tabSelectedIndex && OnTabSelected) OnTabSelected(index);
    tabSelectedIndex = index;
    // An index outside the headers, such as -1, selects nothing: the marker stays where it is and
    // every header dims to 0.5.
    Button* selected = index >= 0 && index < static_cast<int>(tabButtonHeaders.size())
                           ? tabButtonHeaders[static_cast<size_t>(index)].get()
                           : nullptr;
    if (Transform* marker = imgSlider.get()) {
        Tweens::Kill(marker);
        if (selected) {
            const float x = selected->transform()->localPosition().x;
            if (animate)
                Tweens::DOLocalMoveX(marker, x, animTime);
            else
                TransformExtend::SetLocalX(marker, x);
        }
    }
    for (auto& h : tabButtonHeaders)
        if (Button* b = h.get())
            if (auto* group = b->GetComponent<CanvasGroup>()) group->alpha = b == selected ? 1.0f : 0.5f;
}

// ---- carousel

void UIScrollSnapHorizontalGrip::Awake() {
    if (!scrollRect) scrollRect = GetComponent<ScrollRect>();
    if (ScrollRect* s = scrollRect.get()) {
        Handle<UIScrollSnapHorizontalGrip> self(this);
        s->onValueChanged.AddListener([self](Vector2 p) {
            if (self) self->OnScroll(p);
        });
    }
    // currentIndex_ starts at -1, so listeners get -1 here unless a scroll came first.
    Engine::Guard("UIScrollSnapHorizontalGrip.OnChanged", [&] { OnChanged.Invoke(currentIndex_); });
}

void UIScrollSnapHorizontalGrip::OnEnable() { StartCoroutine(SnapLoop()); }

void UIScrollSnapHorizontalGrip::OnDisable() { StopAllCoroutines(); }

void UIScrollSnapHorizontalGrip::OnScroll(Vector2 p) {
    // Positions are compared in steps of 1/10000: 0.25 becomes 2500. An event that stays within
    // the same step counts as standing still, which clears isChanging and lets the snap loop act.
    const int pos = static_cast<int>(std::floor(p.x * 10000.0f));
    isChanging = pos != lastScrollPos;
    lastScrollPos = pos;
}

void UIScrollSnapHorizontalGrip::OnBeginDrag(const PointerEventData&) {
    if (RectTransform* c = contentView.get()) Tweens::Kill(c);
    isChanging = true;
    UpdateLayout();
}

void UIScrollSnapHorizontalGrip::OnEndDrag(const PointerEventData&) {
    if (RectTransform* c = contentView.get()) Tweens::Kill(c);
    // SnapLoop and ScrollTo both do nothing while isChanging is set, so the release has to clear
    // it.
    isChanging = false;
}

void UIScrollSnapHorizontalGrip::UpdateLayout() {
    RectTransform* content = contentView.get();
    // Filled lists are kept as they are, so items added later are taken in only after one of these
    // two lists is emptied.
    if (content && (rectTransforms.empty() || rectTransformGroups.empty())) {
        rectTransforms.clear();
        itemChilds.clear();
        rectTransformGroups.clear();
        std::vector<float> columnX;
        for (Transform* item : TransformExtend::GetChilds(content)) {
            if (!item->gameObject()->activeInHierarchy()) continue;
            rectTransforms.emplace_back(item);
            if (item->childCount() > 0) itemChilds.emplace_back(item->GetChild(0));
            const float x = item->position().x;
            // Columns match on exact equality of x: items at 0, 0 and 2 give two columns, the
            // first with two items.
            auto at = std::find(columnX.begin(), columnX.end(), x);
            if (at == columnX.end()) {
                columnX.push_back(x);
                rectTransformGroups.push_back({Handle<Transform>(item)});
            } else {
                rectTransformGroups[static_cast<size_t>(at - columnX.begin())].emplace_back(item);
            }
        }
    }
    UpdateScale();
}

void UIScrollSnapHorizontalGrip::UpdateScale() {
    const RectTransform* left = startPos.get();
    const RectTransform* right = endPos.get();
    if (!left || !right) return;
    const float leftX = left->position().x, rightX = right->position().x;
    for (auto& h : rectTransforms) {
        Transform* item = h.get();
        if (!item || item->childCount() == 0) continue;
        Transform* child = item->GetChild(0);
        const float x = item->position().x;
        if (x < leftX || x > rightX) {
            // Only the child is switched off; the item stays active, so UpdateLayout would still
            // count it.
            child->gameObject()->SetActive(false);
            continue;
        }
        // The sign of world x picks the edge, so the band is expected to span x = 0. With edges at
        // -5 and 5 and scaleExtra 1.5, an item at -4.8 gets 0.2 x 1.5 = 0.3, and one at 0 is
        // capped at 1.
        const float edge = x < 0 ? leftX : rightX;
        const float s = std::clamp(std::fabs(x - edge) * scaleExtra, 0.0f, 1.0f);
        child->SetLocalScale(Vector3(s, s, s));
        child->gameObject()->SetActive(true);
    }
}

void UIScrollSnapHorizontalGrip::LateUpdate() {
    UpdateScale();
    RectTransform* content = contentView.get();
    if (!content || !CanSnap()) return;
    // With itemWidth 200, content at x = -430 gives 2.15, so column 2. CanSnap has already ruled
    // out a zero divisor here and an upper bound of -1 in the clamp below.
    const float column = std::nearbyint(-content->anchoredPosition().x / itemWidth);  // halves to even
    indexToSnap = static_cast<int>(std::clamp(column, 0.0f, static_cast<float>(ColumnCount() - 1)));
}

Routine UIScrollSnapHorizontalGrip::SnapLoop() {
    while (true) {
        co_await WaitForSeconds(0.5f);
        RectTransform* content = contentView.get();
        if (isChanging || !content || !CanSnap()) continue;
        // Distance from the current column's resting place. A small drift is forced back although
        // the index is unchanged: with width 200 and column 1, content at -240 is 40 off, between
        // 20 and 100, so it returns to -200.
        const float d = std::fabs(content->anchoredPosition().x + itemWidth * static_cast<float>(currentIndex_));
        ScrollTo(indexToSnap, d > 0.1f * itemWidth && d < 0.5f * itemWidth, nullptr, 0.01f, 0.25f);
    }
}

void UIScrollSnapHorizontalGrip::ScrollTo(int index, bool force, std::function<void()> onDone, float animationTime,
                                          float delayTime) {
    RectTransform* content = contentView.get();
    if (!content || index < 0 || index >= ColumnCount() || isChanging || (index == currentIndex_ && !force)) return;
    Log::Info("Scroll to index = " + std::to_string(indexToSnap) + "/" + std::to_string(ColumnCount() - 1));
    currentIndex_ = index;
    isChanging = true;
    const Vector2 target(-static_cast<float>(index) * itemWidth, 0);
    // With animationTime 0.01, 100 units take 1 s; under 50 units the time is held at 0.5 s, over
    // 150 at 1.5 s.
    const float duration = std::clamp(std::fabs((content->anchoredPosition().x - target.x) * animationTime), 0.5f, 1.5f);
    Handle<UIScrollSnapHorizontalGrip> self(this);
    Tweens::DOAnchorPos(content, target, duration, /*snapping=*/true)
        ->SetDelay(std::max(delayTime, 0.0f))
        ->OnComplete([self, onDone] {
            if (self) self->isChanging = false;
            if (onDone) onDone();
        });
}

void UIScrollSnapHorizontalGrip::ScrollTo(GameObject* item, int) {
    if (!item) return;
    for (size_t c = 0; c < rectTransformGroups.size(); ++c)
        for (auto& h : rectTransformGroups[c])
            if (h.get() == item->transform()) {
                ScrollTo(static_cast<int>(c) - 1, true, nullptr, 0.01f, 0.25f);
                return;
            }
}

// ---- content sizing

void ContentSizeHelper::Start() {
    if (Text* t = contentText.get()) t->RegisterDirtyLayoutCallback(Delegate<>::Bind(this, &ContentSizeHelper::OnTextDirty));
}

void ContentSizeHelper::OnDestroy() {
    if (Text* t = contentText.get())
        t->UnregisterDirtyLayoutCallback(Delegate<>::Bind(this, &ContentSizeHelper::OnTextDirty));
}

void ContentSizeHelper::OnTextDirty() {
    if (isActiveAndEnabled() && contentSizeFitter) UpdateLayout();
}

void ContentSizeHelper::UpdateLayout() {
    if (isActiveAndEnabled() && contentSizeFitter) StartCoroutine(Refit());
}

// The fitter is looked up again after each wait, since it may be gone by then.
Routine ContentSizeHelper::Refit() {
    co_await WaitForEndOfFrame{};
    if (ContentSizeFitter* f = contentSizeFitter.get()) f->SetEnabled(false);
    co_await WaitForEndOfFrame{};
    if (ContentSizeFitter* f = contentSizeFitter.get()) f->SetEnabled(true);
}
