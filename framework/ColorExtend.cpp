/*
 * Changes colour or alpha on sprites, materials and meshes, and builds rich-text colour tags. The
 * mesh functions differ in reach: writing through sharedMaterial affects other users of that
 * material, while going through material() keeps the change to one drawing.
 */
#include "framework/ColorExtend.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

Color ColorExtend::SetColor(SpriteRenderer* s, const Color& c) {
    if (s) s->color = c;
    return c;
}

Color ColorExtend::SetAlpha(SpriteRenderer* s, float alpha) {
    if (!s) return Color::clear();
    s->color.a = alpha;
    return s->color;
}

Color ColorExtend::SetColor(Material* m, const Color& c) {
    if (m) m->color = c;
    return c;
}

Color ColorExtend::SetAlpha(Material* m, float alpha) {
    if (!m) return Color::clear();
    m->color.a = alpha;
    return m->color;
}

Color ColorExtend::SetColor(MeshRenderer* r, const Color& c) {
    if (!r) return c;
    // Ensures there is a material to write to, named after the drawing.
    if (!r->sharedMaterial) r->sharedMaterial = Material::Create(r->GetName(), c);
    r->sharedMaterial->color = c;
    return c;
}

Color ColorExtend::SetAlpha(MeshRenderer* r, float alpha) {
    if (!r) return Color::clear();
    return SetAlpha(r->material(), alpha);
}

Color ColorExtend::DOColor(MeshRenderer* r, const Gradient& gradient, float duration, float from, float to) {
    Color start = gradient.Evaluate(from);
    if (!r) return start;
    r->material()->color = start;
    // The number lives on the heap because both tween lambdas share it and keep running after this
    // function returns.
    auto value = std::make_shared<float>(from);
    Handle<MeshRenderer> target(r);
    Tween::To([value] { return *value; },
              [value, target, gradient](float v) {
                  *value = v;
                  // The drawing may have swapped materials since; colour the one it has now.
                  if (MeshRenderer* mr = target.get()) mr->material()->color = gradient.Evaluate(v);
              },
              to, duration)
        ->SetTarget(r);
    return start;
}

// The argument's type picks the scale: SetAlpha(c, 1) lands here and gives 1/255, nearly
// invisible, while SetAlpha(c, 1.0f) is opaque. Values above 255 are not clamped.
Color ColorExtend::SetAlpha(Color c, int alpha) {
    c.a = alpha < 0 ? 1.0f : static_cast<float>(alpha) / 255.0f;
    return c;
}

Color ColorExtend::SetAlpha(Color c, float alpha) {
    c.a = alpha < 0 ? 1.0f : alpha;
    return c;
}

std::string ColorExtend::ConverterColor(const Color& c, int alpha) {
    try {
        Color withAlpha = c;
        withAlpha.a = static_cast<float>(alpha) / 255.0f;
        return Color::ToHtmlRGBA(withAlpha);
    } catch (const std::exception& e) {
        Log::Error(std::string("RGBConverter: ") + e.what() + "\n");
        return "#BE0A00";
    }
}

std::string ColorExtend::ConvertStringColor(std::string_view text, const Color& c) {
    // The colour's own alpha is ignored: text is always tagged opaque, so red around "Hi" gives
    // "<color=#FF0000FF>Hi</color>".
    std::string hex = ConverterColor(c, 255);
    // The fall-back carries its own "#"; do not double it.
    if (!hex.empty() && hex.front() == '#') hex.erase(0, 1);
    return "<color=#" + hex + ">" + std::string(text) + "</color>";
}
