#pragma once
// Re-runs the layout of a panel's subtree when it is enabled and whenever its text changes size.
#include "engine/core/Core.h"
#include "engine/ui/UI.h"

class ContentFitterRefresh : public MonoBehaviour {
public:
    Handle<Text> contentText;
    Handle<RectTransform> rectTransform;

    // Depth first, children before parents, skipping inactive objects: layout groups arrange again and
    // rectangles with a size fitter are rebuilt at once.
    void RefreshContentFitters();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

private:
    void RefreshContentFitter(RectTransform* rect);
    void OnTextDirty();
};
