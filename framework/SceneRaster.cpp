/*
 * Draws the loaded scenes into an image in two passes. Plain transforms are projected through a
 * simple perspective view and marked as small squares, while widget roots are set aside. Each
 * widget tree is then drawn over those marks, scaled from its root rectangle to the image.
 */
#include "framework/SceneRaster.h"

#include <cmath>
#include <functional>

#include "engine/ui/UI.h"

Color32 SceneRaster::ColorOf(const std::string& name, uint8_t alpha) {
    size_t h = std::hash<std::string>{}(name);
    // Keeps each channel between 64 and 255, so no colour is near black: a hash byte of 200 gives
    // 64 + 8 = 72.
    auto channel = [&](int shift) { return static_cast<uint8_t>(64 + ((h >> shift) & 0xFF) % 192); };
    return {channel(0), channel(8), channel(16), alpha};
}

std::optional<RasterImage> SceneRaster::Render(const View& view, int width, int height) {
    auto image = RasterImage::Make(width, height, view.background);
    if (!image) return std::nullopt;
    RasterImage& img = *image;

    float tanHalf = std::tan(view.fieldOfView * 0.5f * Mathf::Deg2Rad);
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    int mark = std::max(2, width / 200);

    std::vector<RectTransform*> uiRoots;
    for (Transform* t : Object::FindObjectsOfType<Transform>()) {
        if (auto* rt = dynamic_cast<RectTransform*>(t)) {
            // The cast of a null parent is null too, so a widget without a parent also counts as a
            // root.
            if (!dynamic_cast<RectTransform*>(t->parent())) uiRoots.push_back(rt);
            continue;
        }
        Vector3 p = t->position();
        Vector3 v = view.eye ? view.eye->InverseTransformPoint(p) : p;
        // Points behind the eye or almost at it are dropped, which also keeps the divisions by
        // depth sound.
        if (v.z <= 0.01f) continue;
        float nx = v.x / (v.z * tanHalf * aspect);
        float ny = v.y / (v.z * tanHalf);
        // The visible range is -1 to 1; the margin keeps marks centred slightly outside.
        if (std::fabs(nx) > 1.2f || std::fabs(ny) > 1.2f) continue;
        int px = static_cast<int>((nx + 1) * 0.5f * static_cast<float>(width));
        // Image rows run downwards, so ny = 1 lands on row 0.
        int py = static_cast<int>((1 - (ny + 1) * 0.5f) * static_cast<float>(height));
        img.FillRect(px - mark / 2, py - mark / 2, px + mark - mark / 2, py + mark - mark / 2,
                     ColorOf(t->gameObject()->name));
    }

    // Each widget tree covers the whole image: its root rectangle is the screen.
    for (RectTransform* root : uiRoots) {
        Rect screen = root->WorldRect();
        if (screen.width <= 0 || screen.height <= 0) continue;
        float sx = static_cast<float>(width) / screen.width;
        float sy = static_cast<float>(height) / screen.height;
        int stroke = std::max(1, width / 540);
        // A std::function, because the lambda has to call itself by name.
        std::function<void(RectTransform*)> draw = [&](RectTransform* rt) {
            if (!rt->gameObject()->activeInHierarchy()) return;
            if (rt != root) {
                Rect r = rt->WorldRect();
                int x0 = static_cast<int>((r.x - screen.x) * sx);
                int x1 = static_cast<int>((r.xMax() - screen.x) * sx);
                // Flipped vertically: on a screen 1080 high drawn at 540, a widget from y 0 to 216
                // covers rows 432 to 540.
                int y0 = static_cast<int>((screen.yMax() - r.yMax()) * sy);
                int y1 = static_cast<int>((screen.yMax() - r.y) * sy);
                Color32 c = ColorOf(rt->gameObject()->name);
                // An image is drawn in its colour, faded by its canvas groups; other widgets as outlines.
                if (auto* image = rt->gameObject()->GetComponent<Image>(); image && image->isActiveAndEnabled()) {
                    Color fill = image->color;
                    fill.a *= CanvasGroup::EffectiveAlpha(rt->gameObject());
                    img.FillRect(x0, y0, x1, y1, Color32(fill));
                } else {
                    img.FillRect(x0, y0, x1, y1, {c.r, c.g, c.b, 48});
                }
                img.StrokeRect(x0, y0, x1, y1, stroke, c);
            }
            // Children come after their parent and so cover it. A widget below a plain transform
            // is not reached here, being a root itself.
            for (Transform* child : rt->children())
                if (auto* crt = dynamic_cast<RectTransform*>(child)) draw(crt);
        };
        draw(root);
    }
    return image;
}
