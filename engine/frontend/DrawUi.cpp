// The widget trees: images as coloured, alpha-blended rectangles with their fill amounts, texts in real
// fonts with their rich-text tags, in the order the event system hits them.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/frontend/Draw.h"
#include "engine/frontend/Text.h"
#include "engine/frontend/WidgetList.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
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

void DrawImage(Painter& p, const Image& image, const WidgetItem& item) {
    Color c = image.color;
    if (!image.sprite.empty()) {
        Color tone = SpriteTone(image.sprite);
        c = {tone.r * c.r, tone.g * c.g, tone.b * c.b, c.a};
    }
    c.a *= item.alpha;
    if (c.a <= 0) return;
    PixelRect px = ScreenToWindow(FilledPart(image, item.screen), static_cast<float>(p.height()));
    auto f = [](int v) { return static_cast<float>(v); };
    p.FillRect(f(px.x), f(px.y), f(px.w), f(px.h), c);
    if (!image.sprite.empty()) p.OutlineRect(f(px.x), f(px.y), f(px.w), f(px.h), Color(1, 1, 1, 0.25f * c.a));
}

void DrawText(Painter& p, const Text& text, const WidgetItem& item) {
    Color c = text.color;
    c.a *= item.alpha;
    if (c.a <= 0 || text.text().empty()) return;
    // The font size is in canvas units; the rect's world scale turns it into pixels.
    float unit = std::fabs(item.rect->lossyScale().x);
    float size = static_cast<float>(text.fontSize()) * (unit > 0 ? unit : 1.0f);
    bool bold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
    bool italic = text.fontStyle == FontStyle::Italic || text.fontStyle == FontStyle::BoldAndItalic;
    auto runs = ParseRichText(text.text(), c, size, bold, italic, text.richText);
    // Sizes in tags are canvas units too.
    for (auto& run : runs) {
        if (run.size != size) run.size *= (unit > 0 ? unit : 1.0f);
        run.color.a *= item.alpha;
    }
    const Rect& r = item.screen;
    Rect box(r.x, static_cast<float>(p.height()) - r.yMax(), r.width, r.height);
    Fonts::Draw(p, runs, box, AnchorFractionX(text.alignment), AnchorFractionY(text.alignment), text.lineSpacing,
                true);
}

}  // namespace

void DrawCanvases(Painter& p) {
    for (const WidgetItem& item : CollectWidgets(p.width(), p.height())) {
        if (item.clip == PixelRect{0, 0, p.width(), p.height()}) p.ClearClip();
        else p.SetClip(item.clip);
        if (auto* image = dynamic_cast<Image*>(item.graphic)) DrawImage(p, *image, item);
        else if (auto* text = dynamic_cast<Text*>(item.graphic)) DrawText(p, *text, item);
    }
    p.ClearClip();
}

void DrawSceneLabels(Painter& p, const Camera* camera) {
    if (!camera) return;
    float scaleX = static_cast<float>(p.width()) / static_cast<float>(std::max(1, camera->pixelWidth()));
    float scaleY = static_cast<float>(p.height()) / static_cast<float>(std::max(1, camera->pixelHeight()));
    auto at = [&](const Vector3& world, Vector2& out) {
        Vector3 s = camera->WorldToScreenPoint(world);
        if (s.z <= camera->nearClipPlane) return false;
        out = {s.x * scaleX, static_cast<float>(p.height()) - s.y * scaleY};
        return true;
    };
    float small = std::max(10.0f, static_cast<float>(p.height()) / 64.0f);
    for (Renderer* r : Renderer::all()) {
        auto* sprite = dynamic_cast<SpriteRenderer*>(r);
        Vector2 pos;
        if (!sprite || sprite->sprite.empty() || !at(sprite->transform()->position(), pos)) continue;
        Fonts::Label(p, sprite->sprite, pos.x, pos.y, small, {0.05f, 0.05f, 0.08f, sprite->color.a});
    }
    for (WorldText* t : Object::FindObjectsOfType<WorldText>()) {
        Vector2 pos;
        if (!t->gameObject()->activeInHierarchy() || t->text.empty() || !at(t->transform()->position(), pos)) continue;
        float size = t->fontSize > 0 ? static_cast<float>(t->fontSize) : small * 1.5f;
        auto runs = ParseRichText(t->text, t->color, size, false, false, t->richText);
        // A dark rim of two pixels, so the text reads over whatever the scene shows behind it.
        auto rim = runs;
        for (TextRun& r : rim) r.color = {0.1f, 0.07f, 0.02f, r.color.a};
        for (const auto& [dx, dy] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}})
            Fonts::Draw(p, rim, Rect(pos.x - 1000 + static_cast<float>(dx), pos.y - size + static_cast<float>(dy), 2000, 2 * size),
                        0.5f, 0.5f, 1, false);
        Fonts::Draw(p, runs, Rect(pos.x - 1000, pos.y - size, 2000, 2 * size), 0.5f, 0.5f, 1, false);
    }
}

}  // namespace frontend
