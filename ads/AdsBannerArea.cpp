/*
 * Takes the banner's share off a screen area's anchors and keeps the manager's list of areas
 * current. Awake records the original anchors and joins the list, OnEnable makes the manager hand
 * out the shares again, and OnDestroy leaves the list.
 */
#include "ads/AdsBannerArea.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "engine/device/Screen.h"

// Stores the share before any early return, so the getters report it even when banners are off or
// the rect is missing.
void AdsBannerArea::SetArea(float fraction, BannerPos position) {
    fraction_ = fraction;
    position_ = position;
    try {
        if (AdsManager::Settings().useBanner == AdMediation::NONE) return;
    } catch (const std::exception& e) {
        AdsManager::LogException(e);
        return;
    }
    if (!rectTransform) rectTransform = GetComponent<RectTransform>();
    RectTransform* rect = rectTransform.get();
    if (!rect) {
        Log::Error(GetName() + " AdsBannerArea rectTransform NULL");
        return;
    }
    const int w = Screen::width(), h = Screen::height();
    // Always from the remembered anchors, so repeated calls do not add up.
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    if (position == BannerPos::TopCenter) {
        // On a wide screen a top banner with fraction 0.1 turns an anchorMax.y of 1 into 0.9.
        rect->anchorMax = w >= h ? Vector2{anchorMax.x, anchorMax.y - fraction} : Vector2{anchorMax.x - fraction, anchorMax.y};
    } else if (position == BannerPos::BottomCenter) {
        rect->anchorMin = w > h ? Vector2{anchorMin.x, anchorMin.y + fraction} : Vector2{anchorMin.x + fraction, anchorMin.y};
    }
}

void AdsBannerArea::Awake() {
    if (!rectTransform) rectTransform = GetComponent<RectTransform>();
    if (RectTransform* rect = rectTransform.get()) {
        anchorMin = rect->anchorMin;
        anchorMax = rect->anchorMax;
    }
    AdsManager::AdsBannerAreaList().push_back(Handle<AdsBannerArea>(this));
}

void AdsBannerArea::OnEnable() { AdsManager::UpdateBannerArea(); }

void AdsBannerArea::OnDestroy() {
    auto& list = AdsManager::AdsBannerAreaList();
    // Drops dead handles along with this one, so the list does not gather areas that are gone.
    std::erase_if(list, [this](const Handle<AdsBannerArea>& h) { return !h || h.get() == this; });
}
