#pragma once
// Colour helpers on colour values and rich-text colouring.
#include <string>
#include <string_view>

#include "engine/math/Gradient.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"

class ColorExtend {
public:
    // Sprite drawings, materials and mesh drawings. A null target changes nothing and gives clear.
    static Color GetColor(const SpriteRenderer* s) { return s ? s->color : Color::clear(); }
    static Color SetColor(SpriteRenderer* s, const Color& c);
    static Color SetAlpha(SpriteRenderer* s, float alpha);
    static Color GetColor(const Material* m) { return m ? m->color : Color::clear(); }
    static Color SetColor(Material* m, const Color& c);
    static Color SetAlpha(Material* m, float alpha);
    // The colour of its shared material: every drawing sharing the material changes (one without a
    // material gets a new one of its own).
    static Color SetColor(MeshRenderer* r, const Color& c);
    // The drawing first gets its own copy of its material, so only it fades.
    static Color SetAlpha(MeshRenderer* r, float alpha);
    // Gives the drawing its own material at the gradient's colour at `from`, then tweens a number from
    // `from` to `to` over duration, colouring the material at the gradient's value at every step; the tween
    // dies with the drawing. The colour at `from`.
    static Color DOColor(MeshRenderer* r, const Gradient& gradient, float duration, float from = 0, float to = 1);

    // Interface graphics (images, texts); each setter returns the colour it set.
    static Color GetColor(const Graphic* g) { return g->color; }
    static Color SetColor(Graphic* g, const Color& c) {
        g->color = c;
        return c;
    }
    // Keeps red, green and blue.
    static Color SetAlpha(Graphic* g, float alpha) {
        Color c = g->color;
        c.a = alpha;
        g->color = c;
        return c;
    }

    // The colour with alpha / 255; alpha 1 when the given alpha is negative.
    static Color SetAlpha(Color c, int alpha);
    // The colour with alpha; 1 when it is negative.
    static Color SetAlpha(Color c, float alpha);

    // "RRGGBBAA" (no "#") of the colour with its alpha replaced by alpha / 255; "#BE0A00" on an error.
    static std::string ConverterColor(const Color& c, int alpha);
    // "<color=#RRGGBBAA>text</color>".
    static std::string ConvertStringColor(std::string_view text, const Color& c);
};
