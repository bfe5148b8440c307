#include "framework/ColorExtend.h"

#include <exception>

#include "engine/core/Log.h"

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
    std::string hex = ConverterColor(c, 255);
    // The fall-back carries its own "#"; do not double it.
    if (!hex.empty() && hex.front() == '#') hex.erase(0, 1);
    return "<color=#" + hex + ">" + std::string(text) + "</color>";
}
