#pragma once
// Colour helpers on colour values and rich-text colouring.
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/ui/Graphic.h"

class ColorExtend {
public:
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
