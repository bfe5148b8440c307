#pragma once
// A placeholder shown only while banners show; the ad manager switches it with the player's ad status.
#include "engine/core/Core.h"
#include "engine/ui/Layout.h"

class AdsBannerObj : public MonoBehaviour {
public:
    // The banner's reference sizes: its width on a wide parent, its height otherwise.
    static constexpr float kReferenceWide = 480;
    static constexpr float kReferenceTall = 320;

    Handle<AspectRatioFitter> aspectRatioFitter;
    Handle<RectTransform> rectTransform;
    // The parent's width over the banner's reference size; nothing reads it.
    float scaleDelta = 1;

    void SetActive(bool on);

protected:
    void Awake() override;
    void Start() override;
};
