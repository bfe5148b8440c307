/*
 * Flattens the widget trees of the root canvases by a depth-first walk: an object's graphics come
 * before its children's, and earlier siblings before later ones. The clip is handed down and
 * narrowed by each active mask.
 */
#include "engine/frontend/WidgetList.h"

#include "engine/core/Core.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace frontend {
namespace {
void Walk(Transform* t, const PixelRect& clip, int height, std::vector<WidgetItem>& out) {
    GameObject* go = t->gameObject();
    if (!go->activeSelf()) return;
    // A disabled nested canvas hides its whole subtree even while its object is active.
    if (auto* nested = go->GetComponent<Canvas>(); nested && !nested->enabled()) return;
    RectTransform* rt = engine::detail::AsRect(t);
    PixelRect inner = clip;
    if (rt) {
        if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->IsActive())
            inner = Intersect(clip, ScreenToWindow(rt->WorldRect(), static_cast<float>(height)));
        // Children can only narrow the clip further, so an empty one ends the branch.
        if (inner.w <= 0 || inner.h <= 0) return;
        float alpha = -1;  // looked up once, for the first graphic
        for (auto& c : go->components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->IsActive()) continue;
            if (alpha < 0) alpha = CanvasGroup::EffectiveAlpha(go);
            // Stops only this object's graphics; the children are still walked and look up their
            // own alpha.
            if (alpha <= 0) break;
            out.push_back({g, rt, rt->WorldRect(), inner, alpha});
        }
    }
    for (Transform* child : t->children()) Walk(child, inner, height, out);
}
}  // namespace

std::vector<WidgetItem> CollectWidgets(int width, int height) {
    std::vector<WidgetItem> out;
    PixelRect full{0, 0, width, height};
    for (Canvas* canvas : Canvas::RootCanvases()) Walk(canvas->transform(), full, height, out);
    return out;
}

}  // namespace frontend
