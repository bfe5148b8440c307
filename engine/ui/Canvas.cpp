/*
 * Keeps the RectTransform of a screen-space root canvas fitted to the screen, and combines the
 * canvas groups on and above an object. The canvases share one state: the screen size and a list
 * that the constructor adds to and the destructor removes from. SetScreenSize stores the new
 * pixels and refreshes the listed canvases; Refresh turns them into size, position and scale
 * through scaleFactor. The group queries store nothing and walk up the parents on each call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/UISystem.h"

namespace {
struct CanvasState {
    std::vector<Canvas*> all;
    int serial = 0;
    Vector2 screen{1080, 1920};
};
CanvasState& S() {
    static CanvasState s;
    return s;
}

// At a scale near 1 this ignores rounding noise; near 960 neighbouring floats are already about
// 6e-5 apart, so there any change counts.
bool Differs(float a, float b) { return std::fabs(a - b) > 1e-5f; }
}  // namespace

Canvas::Canvas() {
    engine::detail::EnsureUiSystem();
    serial_ = ++S().serial;
    S().all.push_back(this);
}

Canvas::~Canvas() {
    auto& all = S().all;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Canvas::EngineAwake() {
    UIBehaviour::EngineAwake();
    Refresh();
}

bool Canvas::isRootCanvas() const { return gameObject() && transform()->parent() == nullptr; }

float Canvas::scaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
    Vector2 screen = S().screen;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    // Blending logarithms makes a doubled width and a halved height cancel out at 0.5. A 2160x1920
    // screen with a 1080x1920 reference gives logW 1 and logH 0: match 0 scales by 2, match 1 by
    // 1, and 0.5 by about 1.41.
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(logW + (logH - logW) * m);
}

Vector2 Canvas::size() const {
    if (renderMode == RenderMode::WorldSpace || !isRootCanvas()) {
        RectTransform* r = rectTransform();
        if (!r) return Vector2::zero();
        Rect rc = r->rect();
        return {rc.width, rc.height};
    }
    float s = scaleFactor();
    return S().screen / s;
}

void Canvas::Refresh() {
    if (renderMode == RenderMode::WorldSpace || !isRootCanvas()) return;
    RectTransform* r = rectTransform();
    if (!r) return;
    float s = scaleFactor();
    Vector2 screen = S().screen;
    // With both anchors on one point, sizeDelta is the rect's full size rather than an offset from
    // a parent's.
    r->anchorMin = r->anchorMax = r->pivot = Vector2(0.5f, 0.5f);
    r->sizeDelta = screen / s;
    Vector3 pos(screen.x * 0.5f, screen.y * 0.5f, 0);
    Vector3 lp = r->localPosition();
    // The setters run only on a real change, so repeated refreshes of a settled canvas leave its
    // transform untouched.
    if (Differs(lp.x, pos.x) || Differs(lp.y, pos.y) || Differs(lp.z, pos.z)) r->SetLocalPosition(pos);
    Vector3 ls = r->localScale();
    if (Differs(ls.x, s) || Differs(ls.y, s) || Differs(ls.z, s)) r->SetLocalScale(Vector3(s, s, s));
    if (r->localRotation() != Quaternion::identity()) r->SetLocalRotation(Quaternion::identity());
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
    RectTransform* r = rectTransform();
    if (!r) return screen;
    Vector3 p = r->InverseTransformPoint(Vector3(screen.x, screen.y, 0));
    return {p.x, p.y};
}

Vector2 Canvas::CanvasToScreen(Vector2 local) const {
    RectTransform* r = rectTransform();
    if (!r) return local;
    Vector3 p = r->TransformPoint(Vector3(local.x, local.y, 0));
    return {p.x, p.y};
}

void Canvas::SetScreenSize(Vector2 pixels) {
    // Negated comparisons refuse NaN along with zero and negative sizes.
    if (!(pixels.x > 0) || !(pixels.y > 0)) {
        Log::Warning("Canvas::SetScreenSize: " + pixels.ToString() + " is not a screen size; ignored");
        return;
    }
    S().screen = pixels;
    for (Canvas* c : S().all) c->Refresh();
}

Vector2 Canvas::screenSize() { return S().screen; }

const std::vector<Canvas*>& Canvas::All() { return S().all; }

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : S().all)
        if (c->isRootCanvas() && c->renderMode != RenderMode::WorldSpace && c->isActiveAndEnabled() &&
            !c->gameObject()->isTemplate())
            out.push_back(c);
    // Canvases created with orders 0, 5, 0 come out as first, third, second.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->serial_ < b->serial_;
    });
    return out;
}

namespace engine::detail {
// Live canvases keep their old fit until their next Refresh.
void ResetCanvasState() { S().screen = Vector2(1080, 1920); }
}  // namespace engine::detail

// ---------------------------------------------------------------- CanvasGroup

namespace {
// Walks the groups from the object up, stopping after one that ignores its parents.
template <class F>
void ForGroups(const GameObject* go, F&& f) {
    for (const GameObject* g = go; g;) {
        bool stop = false;
        for (auto& c : g->components()) {
            auto* cg = dynamic_cast<CanvasGroup*>(c.get());
            if (!cg || !cg->enabled()) continue;
            f(*cg);
            // The walk ends only after this object's remaining components, so a second group on
            // the same object still counts.
            if (cg->ignoreParentGroups) stop = true;
        }
        if (stop) return;
        Transform* p = g->transform()->parent();
        g = p ? p->gameObject() : nullptr;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    // An alpha of 0.5 under a parent group of 0.5 gives 0.25; with no object or no groups the
    // result is 1.
    float a = 1;
    if (go) ForGroups(go, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    bool ok = true;
    if (go) ForGroups(go, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
    bool ok = true;
    if (go) ForGroups(go, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}
