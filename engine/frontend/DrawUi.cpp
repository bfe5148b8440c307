// The widget trees: images as the art of their sprite names (shapes, icons, pictures) or as coloured,
// alpha-blended rectangles with their fill amounts, texts in real fonts with their rich-text tags, in the
// order the event system hits them.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/frontend/Draw.h"
#include "engine/frontend/Sprites.h"
#include "engine/frontend/UiReport.h"
#include "engine/frontend/Text.h"
#include "engine/frontend/WidgetList.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace frontend {
namespace {

UiReport& Report() {
    static UiReport r;
    return r;
}
bool& TextsHidden() {
    static bool hidden = false;
    return hidden;
}

// The part of the rect a bar-filled image shows.
Rect FilledPart(const Image& image, Rect r) {
    float f = image.fillAmount();
    if (image.fillMethod == Image::FillMethod::Horizontal) {
        if (image.fillOrigin == 1) r.x += r.width * (1 - f);  // from the right
        r.width *= f;
    } else if (image.fillMethod == Image::FillMethod::Vertical) {
        if (image.fillOrigin == 1) r.y += r.height * (1 - f);  // from the top
        r.height *= f;
    }
    return r;
}

// Where an image lies in window pixels: its box, its turned corners and its parent's centre.
ArtPlace PlaceOf(const WidgetItem& item, float height) {
    ArtPlace at;
    PixelRect px = ScreenToWindow(item.screen, height);
    at.x = static_cast<float>(px.x);
    at.y = static_cast<float>(px.y);
    at.w = static_cast<float>(px.w);
    at.h = static_cast<float>(px.h);
    Vector3 corners[4];
    item.rect->GetWorldCorners(corners);
    for (int i = 0; i < 4; ++i) at.corners[i] = {corners[i].x, height - corners[i].y};
    Vector3 parent = item.rect->parent() ? item.rect->parent()->position() : item.rect->position();
    at.parentCentre = {parent.x, height - parent.y};
    return at;
}

// A turned rect's own size and centre: its axis-aligned box grows as it turns, its picture does not.
bool Turned(const ArtPlace& at) { return std::fabs(at.corners[1].x - at.corners[0].x) > 0.5f; }
void Untilt(ArtPlace& at) {
    const Vector2* c = at.corners;
    float w = std::hypot(c[3].x - c[0].x, c[3].y - c[0].y), h = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
    Vector2 mid{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    at.x = mid.x - w / 2;
    at.y = mid.y - h / 2;
    at.w = w;
    at.h = h;
}

void DrawImage(Painter& p, const Image& image, const WidgetItem& item) {
    Color c = image.color;
    c.a *= item.alpha;
    if (c.a <= 0) return;
    ArtPlace at = PlaceOf(item, static_cast<float>(p.height()));
    const bool filled = image.type == Image::Type::Filled;
    const bool radial = filled && image.fillMethod != Image::FillMethod::Horizontal &&
                        image.fillMethod != Image::FillMethod::Vertical;
    const SpriteArt* art = nullptr;
    if (!image.sprite.empty()) {
        art = FindSpriteArt(image.sprite);
        if (!art) {
            auto& unknown = Report().unknownSprites;
            if (std::find(unknown.begin(), unknown.end(), image.sprite) == unknown.end())
                unknown.push_back(image.sprite);
            // Marked, never passed off as a picture.
            p.OutlineRect(at.x, at.y, at.w, at.h, Color(1, 0.2f, 0.6f, c.a));
            return;
        }
    }
    if (art && art->kind != ArtKind::WheelSlice && Turned(at)) Untilt(at);
    // A slice's box is not its shape; a screen-wide backdrop hides what is under it on purpose.
    const bool wide = at.w * at.h >= 0.95f * static_cast<float>(p.width() * p.height());
    if (c.a >= 0.6f && !wide && !(art && art->kind == ArtKind::WheelSlice))
        Report().images.push_back({&image, Rect(at.x, at.y, at.w, at.h), Report().drawn++});
    if (radial) {
        float f = image.fillAmount();
        if (art) DrawArt(p, *art, at, c, f);
        else Pie(p, at.x, at.y, at.w, at.h, f, c);
        return;
    }
    if (filled) {
        Rect part = FilledPart(image, item.screen);
        PixelRect px = ScreenToWindow(part, static_cast<float>(p.height()));
        at.x = static_cast<float>(px.x);
        at.y = static_cast<float>(px.y);
        at.w = static_cast<float>(px.w);
        at.h = static_cast<float>(px.h);
    }
    if (art) DrawArt(p, *art, at, c);
    else p.FillRect(at.x, at.y, at.w, at.h, c);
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
        // Never so small beside the rest that it stops reading as a character.
        if (run.size != size) run.size = std::max(run.size * (unit > 0 ? unit : 1.0f), size * 0.6f);
        run.color.a *= item.alpha;
    }
    const Rect& r = item.screen;
    Rect box(r.x, static_cast<float>(p.height()) - r.yMax(), r.width, r.height);
    // A text longer than its box (a long translation) shrinks until it fits, to half its size at most.
    Vector2 needed = Fonts::Measure(runs, box.width, text.lineSpacing, true);
    float scale = 1;
    auto fits = [&] { return needed.x <= box.width + 1 && needed.y <= box.height + 1; };
    while (!fits() && scale > 0.5f) {
        scale = std::max(0.5f, scale * 0.92f);
        auto smaller = runs;
        for (auto& run : smaller) run.size = std::max(1.0f, std::floor(run.size * scale));
        needed = Fonts::Measure(smaller, box.width, text.lineSpacing, true);
        if (fits() || scale <= 0.5f) runs = std::move(smaller);
    }
    const float ax = AnchorFractionX(text.alignment), ay = AnchorFractionY(text.alignment);
    Rect ink(box.x + (box.width - needed.x) * ax, box.y + (box.height - needed.y) * ay, needed.x, needed.y);
    Report().texts.push_back(
        {&text, box, runs.empty() ? size : runs.front().size, bold, needed, ink, fits(), c, Report().drawn++});
    if (TextsHidden()) return;
    Fonts::Draw(p, runs, box, AnchorFractionX(text.alignment), AnchorFractionY(text.alignment), text.lineSpacing,
                true);
}

}  // namespace

const UiReport& LastUiReport() { return Report(); }
void SetTextsHidden(bool hidden) { TextsHidden() = hidden; }

void DrawCanvases(Painter& p) {
    Report() = {};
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
    // The camera may have been given another pixel size than the picture being painted, so its
    // screen points are rescaled; the lower bound of 1 keeps the division valid.
    float scaleX = static_cast<float>(p.width()) / static_cast<float>(std::max(1, camera->pixelWidth()));
    float scaleY = static_cast<float>(p.height()) / static_cast<float>(std::max(1, camera->pixelHeight()));
    auto at = [&](const Vector3& world, Vector2& out) {
        Vector3 s = camera->WorldToScreenPoint(world);
        // Points at or before the near plane are refused, since something behind the camera could
        // otherwise project onto the picture. The output is then left unset, so callers must test
        // the result first.
        if (s.z <= camera->nearClipPlane) return false;
        out = {s.x * scaleX, static_cast<float>(p.height()) - s.y * scaleY};
        return true;
    };
    // In a picture 960 high this is 15 pixels; below a height of 640 the floor of 10 takes over.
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
        // A text without a font size of its own gets one and a half times the label size, 22.5
        // pixels at a height of 960.
        float size = t->fontSize > 0 ? static_cast<float>(t->fontSize) : small * 1.5f;
        auto runs = ParseRichText(t->text, t->color, size, false, false, t->richText);
        // The box is centred on the projected point, and the two 0.5 anchors centre the text in
        // it.
        Fonts::Draw(p, runs, Rect(pos.x - 1000, pos.y - size, 2000, 2 * size), 0.5f, 0.5f, 1, false);
    }
}

}  // namespace frontend
