#pragma once
// A scroll view: the content rect moves inside the viewport when dragged (or set by code).
// No inertia and no elastic spring: Elastic behaves as Clamped.
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"

class ScrollRect : public UIBehaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    ScrollRect();
    ~ScrollRect() override;

    // A child of the viewport: its anchored position is what scrolling moves.
    Handle<RectTransform> content;
    // Null: this object's own rect.
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    // Raised once per frame (after LateUpdate) when the content has moved, with normalizedPosition.
    UIEvent<Vector2> onValueChanged;

    // 0..1 per axis: 0 is the content's left / bottom edge at the viewport's, 1 its right / top edge.
    // An axis whose content fits the viewport reads 0 and does not move.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);
    bool isDragging() const { return dragging_; }

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

    // Raises onValueChanged if the content moved since the last check (the frame loop calls this).
    void CheckChanged();
    static const std::vector<ScrollRect*>& All();

private:
    RectTransform* View() const;
    // Content and viewport extents in the viewport's local space.
    bool Bounds(Rect& view, Rect& contentRect) const;
    void MoveContent(Vector2 delta);
    bool dragging_ = false;
    Vector2 dragStartLocal_;
    Vector2 contentStart_;
    bool hasLast_ = false;
    Vector2 last_;
};
