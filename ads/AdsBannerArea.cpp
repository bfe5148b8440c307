#include "ads/AdsBannerArea.h"

#include <algorithm>

#include "ads/AdsManager.h"

void AdsBannerArea::SetArea(float fraction, BannerPos position) {
    fraction_ = fraction;
    position_ = position;
}

void AdsBannerArea::Awake() { AdsManager::AdsBannerAreaList().push_back(Handle<AdsBannerArea>(this)); }

void AdsBannerArea::OnEnable() { AdsManager::UpdateBannerArea(); }

void AdsBannerArea::OnDestroy() {
    auto& list = AdsManager::AdsBannerAreaList();
    std::erase_if(list, [this](const Handle<AdsBannerArea>& h) { return !h || h.get() == this; });
}
