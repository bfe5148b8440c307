#pragma once
// The base of the widget components. Widgets are retained state only: nothing here draws. They live on
// objects made with GameObject::CreateUI (which carry a RectTransform) under a Canvas.
#include <cstdint>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"

// Where content sits inside a rectangle (text alignment, layout child alignment).
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
// 0, 0.5 or 1 across (left to right) and down (top to bottom).
inline float AnchorFractionX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
inline float AnchorFractionY(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

class Graphic;
class CanvasGroup;
class Canvas;
class RectMask2D;
class LayoutGroup;
class ContentSizeFitter;
class AspectRatioFitter;
class SafeArea;
class LayoutElement;

namespace engine::detail {
// The widget parts of one object, found in one pass over its components (enabled ones only, except the
// canvas, which is returned either way).
struct UiParts {
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    Canvas* canvas = nullptr;
    RectMask2D* mask = nullptr;
    LayoutGroup* layout = nullptr;
    ContentSizeFitter* fitter = nullptr;
    AspectRatioFitter* aspect = nullptr;
    SafeArea* safeArea = nullptr;
    LayoutElement* element = nullptr;
};
UiParts CollectUiParts(const GameObject* go);
}  // namespace engine::detail

class UIBehaviour : public MonoBehaviour {
public:
    ~UIBehaviour() override;
    // The object's RectTransform; null on an object made without one.
    RectTransform* rectTransform() const;
    // Enabled and active in the hierarchy.
    bool IsActive() const { return isActiveAndEnabled(); }

protected:
    enum Part : uint32_t {
        kNone = 0,
        kGraphic = 1,
        kCanvasGroup = 2,
        kCanvas = 4,
        kMask = 8,
        kLayoutGroup = 16,
        kFitter = 32,
        kAspect = 64,
        kSafeArea = 128,
        kLayoutElement = 256,
    };
    // Which part this component plays for hit tests and layout.
    virtual Part UiPart() const { return kNone; }
    // Subclasses overriding this call it first.
    void EngineAwake() override;

private:
    friend engine::detail::UiParts engine::detail::CollectUiParts(const GameObject* go);
    mutable RectTransform* rect_ = nullptr;
    mutable bool rectKnown_ = false;
    bool registered_ = false;
};
