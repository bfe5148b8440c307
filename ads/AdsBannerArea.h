#pragma once
// A screen area that gives up the banner's band at its edge, so no button lies under the banner. Areas
// register themselves with the ad manager and ask it for their share when enabled; the manager tells each
// the band's fraction of the interface root's height and the banner's edge (any other edge frees it).
#include "game/data/AdTypes.h"
// The manager drives areas and placeholders together.
#include "ads/AdsBannerObj.h"
#include "engine/core/Core.h"

class AdsBannerArea : public MonoBehaviour {
public:
    Handle<RectTransform> rectTransform;
    // The anchors as they were when the area was created; every share is taken from these.
    Vector2 anchorMin{0, 0};
    Vector2 anchorMax{0, 0};

    // The last share the manager gave.
    float areaFraction() const { return fraction_; }
    BannerPos areaPosition() const { return position_; }

    void SetArea(float fraction, BannerPos position);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    float fraction_ = 0;
    BannerPos position_ = BannerPos::None;
};
