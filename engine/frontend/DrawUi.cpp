// The widget trees: images as filled rectangles, texts in the bitmap font, in the order the event system
// hits them (later siblings and higher canvases on top).
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/frontend/Coords.h"
#include "engine/frontend/Draw.h"
#include "engine/frontend/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace frontend {
namespace {

// Sprites have no pixels here. A sprite image is drawn in the colour its name says (btn_green), else a
// muted tone of its own, so white labels on white-tinted buttons stay readable.
Color SpriteTone(const std::string& sprite) {
    struct Named {
        const char* word;
        Color color;
    };
    static const Named kNames[] = {
        {"green", {0.25f, 0.70f, 0.30f, 1}}, {"red", {0.80f, 0.25f, 0.25f, 1}},
        {"blue", {0.25f, 0.45f, 0.85f, 1}},  {"yellow", {0.90f, 0.78f, 0.20f, 1}},
        {"orange", {0.92f, 0.55f, 0.18f, 1}}, {"purple", {0.58f, 0.32f, 0.78f, 1}},
        {"pink", {0.90f, 0.45f, 0.65f, 1}},  {"gray", {0.45f, 0.45f, 0.48f, 1}},
        {"grey", {0.45f, 0.45f, 0.48f, 1}},  {"black", {0.08f, 0.08f, 0.08f, 1}},
        {"white", {0.92f, 0.92f, 0.92f, 1}},
    };
    std::string lower = sprite;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const Named& n : kNames)
        if (lower.find(n.word) != std::string::npos) return n.color;
    size_t h = std::hash<std::string>{}(sprite);
    return {0.22f + 0.25f * static_cast<float>(h & 0xFF) / 255.0f,
            0.22f + 0.25f * static_cast<float>((h >> 8) & 0xFF) / 255.0f,
            0.22f + 0.25f * static_cast<float>((h >> 16) & 0xFF) / 255.0f, 1};
}

// The part of the rect a filled image shows.
Rect FilledPart(const Image& image, Rect r) {
    if (image.type != Image::Type::Filled) return r;
    float f = image.fillAmount();
    switch (image.fillMethod) {
        case Image::FillMethod::Horizontal:
            if (image.fillOrigin == 1) r.x += r.width * (1 - f);  // from the right
            r.width *= f;
            break;
        case Image::FillMethod::Vertical:
            if (image.fillOrigin == 1) r.y += r.height * (1 - f);  // from the top
            r.height *= f;
            break;
        default:
            // Radial fills are drawn whole while anything of them shows.
            if (f <= 0) r.width = 0;
            break;
    }
    return r;
}

class UiPainter {
public:
    explicit UiPainter(Painter& p) : p_(p), full_{0, 0, p.width(), p.height()} {}

    void Tree(Transform* t, const PixelRect& clip) {
        GameObject* go = t->gameObject();
        if (!go->activeSelf()) return;
        if (auto* nested = go->GetComponent<Canvas>(); nested && !nested->enabled()) return;
        RectTransform* rt = engine::detail::AsRect(t);
        PixelRect inner = clip;
        if (rt) {
            if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->IsActive())
                inner = Intersect(clip, ScreenToWindow(rt->WorldRect(), static_cast<float>(p_.height())));
            if (inner.w <= 0 || inner.h <= 0) return;
            SetClip(inner);
            Graphics(go, rt);
        }
        for (Transform* child : t->children()) Tree(child, inner);
        SetClip(clip);
    }

private:
    void SetClip(const PixelRect& r) {
        if (r == current_) return;
        current_ = r;
        if (r == full_) {
            SDL_RenderSetClipRect(p_.renderer(), nullptr);
        } else {
            SDL_Rect rect{r.x, r.y, r.w, r.h};
            SDL_RenderSetClipRect(p_.renderer(), &rect);
        }
    }

    void Graphics(GameObject* go, RectTransform* rt) {
        float alpha = -1;  // looked up once, for the first graphic that needs it
        for (auto& c : go->components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->IsActive()) continue;
            if (alpha < 0) alpha = CanvasGroup::EffectiveAlpha(go);
            if (alpha <= 0) return;
            if (auto* image = dynamic_cast<Image*>(g)) DrawImage(*image, rt, alpha);
            else if (auto* text = dynamic_cast<Text*>(g)) DrawText(*text, rt, alpha);
        }
    }

    void DrawImage(const Image& image, RectTransform* rt, float alpha) {
        Color c = image.color;
        if (!image.sprite.empty()) {
            Color tone = SpriteTone(image.sprite);
            c = {tone.r * c.r, tone.g * c.g, tone.b * c.b, c.a};
        }
        c.a *= alpha;
        if (c.a <= 0) return;
        PixelRect px = ScreenToWindow(FilledPart(image, rt->WorldRect()), static_cast<float>(p_.height()));
        p_.FillRect(static_cast<float>(px.x), static_cast<float>(px.y), static_cast<float>(px.w),
                    static_cast<float>(px.h), c);
        if (!image.sprite.empty())
            p_.OutlineRect(static_cast<float>(px.x), static_cast<float>(px.y), static_cast<float>(px.w),
                           static_cast<float>(px.h), Color(1, 1, 1, 0.25f * c.a));
    }

    void DrawText(const Text& text, RectTransform* rt, float alpha) {
        Color c = text.color;
        c.a *= alpha;
        if (c.a <= 0 || text.text().empty()) return;
        Rect r = rt->WorldRect();
        // The font size is in canvas units; the rect's world scale turns it into pixels. Whole window pixels
        // per font pixel keep the glyphs crisp, and never below one keeps small print legible.
        float unit = std::fabs(rt->lossyScale().x);
        float pixel = std::max(1.0f, std::round(static_cast<float>(text.fontSize()) * (unit > 0 ? unit : 1.0f) /
                                                kCellHeight));
        float cell = kCellWidth * pixel;
        int columns = static_cast<int>(std::floor((r.width + pixel) / cell));
        auto lines = BreakLines(text.plainText(), std::max(columns, 0));
        float lineHeight = kCellHeight * pixel * (text.lineSpacing > 0 ? text.lineSpacing : 1.0f);
        float blockHeight = lineHeight * static_cast<float>(lines.size()) - pixel;
        float top = static_cast<float>(p_.height()) - r.yMax();
        float y = top + (r.height - blockHeight) * AnchorFractionY(text.alignment);
        for (auto& line : lines) {
            float width = static_cast<float>(line.size()) * cell - pixel;
            float x = r.x + (r.width - width) * AnchorFractionX(text.alignment);
            p_.Text(line, std::round(x), std::round(y), pixel, c);
            y += lineHeight;
        }
    }

    Painter& p_;
    PixelRect full_;
    PixelRect current_{0, 0, -1, -1};
};

}  // namespace

void DrawCanvases(Painter& p) {
    UiPainter ui(p);
    PixelRect full{0, 0, p.width(), p.height()};
    for (Canvas* canvas : Canvas::RootCanvases()) ui.Tree(canvas->transform(), full);
    SDL_RenderSetClipRect(p.renderer(), nullptr);
}

}  // namespace frontend
