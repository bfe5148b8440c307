#pragma once
// Canvases (roots of widget trees), canvas groups and rectangular clipping.
//
// A screen-space canvas on a root object drives its own RectTransform so that its world space is the
// screen's pixel space: size = screen / scale factor, scaled by the scale factor, centred on the screen.
// Every widget's RectTransform::WorldRect() is therefore its rectangle in screen pixels (origin bottom-left),
// which is what hit tests, a front end and the autoplay use. World-space canvases are left where they are
// placed and take no pointer input (there is no camera to cast from).
#include <vector>

#include "engine/ui/UIBehaviour.h"

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public UIBehaviour {
public:
    Canvas();
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    // The layout's design size; the root rect keeps this size when the screen has the same aspect.
    Vector2 referenceResolution{1080, 1920};
    // 0 matches the screen width, 1 the height, in between a blend (as a log-space average).
    float matchWidthOrHeight = 0;
    // For ConstantPixelSize.
    float constantScaleFactor = 1;
    // Root canvases are drawn (and hit) in this order, higher on top; ties by creation, later on top.
    int sortingOrder = 0;

    // On an object without a parent: drives its rect. Nested canvases are parts of their parent's tree.
    bool isRootCanvas() const;
    float scaleFactor() const;
    // The root rect's size in canvas units (the reference size, stretched to the screen's aspect).
    Vector2 size() const;
    // Re-applies the screen to the root rect (done every frame and before hit tests; call it after
    // changing the fields above when the new rect is needed at once).
    void Refresh();
    // A screen pixel point in the root rect's local space (origin at the canvas centre).
    Vector2 ScreenToCanvas(Vector2 screen) const;
    Vector2 CanvasToScreen(Vector2 local) const;

    // The screen in pixels (the window or device sets it; 1080x1920 until then). Applies to all canvases.
    static void SetScreenSize(Vector2 pixels);
    static Vector2 screenSize();
    // Enabled, active screen-space root canvases, back to front.
    static std::vector<Canvas*> RootCanvases();
    // Every canvas alive, in creation order.
    static const std::vector<Canvas*>& All();

protected:
    Part UiPart() const override { return kCanvas; }
    void EngineAwake() override;

private:
    friend struct CanvasOrder;
    int serial_ = 0;
};

// Fades and gates a subtree: alpha multiplies down the tree, interactable and blocksRaycasts combine with
// "and", up to a group that ignores its parents. A disabled group has no effect.
class CanvasGroup : public UIBehaviour {
public:
    float alpha = 1;
    // Off: selectables below do not react to clicks (they still catch the pointer).
    bool interactable = true;
    // Off: graphics below are not hit; the pointer falls through to what lies beneath.
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Combined over the groups on the object and above it.
    static float EffectiveAlpha(const GameObject* go);
    static bool AllowsInteraction(const GameObject* go);
    static bool AllowsRaycasts(const GameObject* go);

protected:
    Part UiPart() const override { return kCanvasGroup; }
};

// Clips its subtree to its rectangle: points outside it hit nothing below (scroll viewports).
class RectMask2D : public UIBehaviour {
protected:
    Part UiPart() const override { return kMask; }
};
