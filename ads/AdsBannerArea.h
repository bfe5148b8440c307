#pragma once
// A screen area that gives up the banner's band, and a banner placeholder shown while ads are on.
// Areas register themselves with the ad manager and ask it for their share when enabled; the manager
// tells each the band's fraction of the interface root's height and the banner's edge (None frees it).
#include "ads/AdTypes.h"
#include "engine/core/MonoBehaviour.h"

class AdsBannerArea : public MonoBehaviour {
public:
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

// Switched on and off by the ad manager with the player's ad status.
class AdsBannerObj : public MonoBehaviour {};
