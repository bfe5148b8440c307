/*
 * Fits a banner placeholder to its parent: Awake fills in handles left unset, then Start lets the
 * parent's shape decide which side drives the aspect ratio.
 */
#include "ads/AdsBannerObj.h"

void AdsBannerObj::SetActive(bool on) { gameObject()->SetActive(on); }

void AdsBannerObj::Awake() {
    if (!aspectRatioFitter) aspectRatioFitter = GetComponent<AspectRatioFitter>();
    if (!rectTransform) rectTransform = GetComponent<RectTransform>();
}

void AdsBannerObj::Start() {
    Transform* parent = transform()->parent();
    auto* parentRect = dynamic_cast<RectTransform*>(parent);
    AspectRatioFitter* fitter = aspectRatioFitter.get();
    if (!parentRect || !fitter) return;
    const Rect r = parentRect->rect();
    float reference = kReferenceTall;
    if (r.width > r.height) {
        fitter->aspectMode = AspectRatioFitter::AspectMode::WidthControlsHeight;
        reference = kReferenceWide;
    } else {
        fitter->aspectMode = AspectRatioFitter::AspectMode::HeightControlsWidth;
    }
    // A parent 960 wide and 540 high gives 960 / 480 = 2; one 640 wide and 960 high gives 640 /
    // 320 = 2.
    scaleDelta = r.width / reference;
}
