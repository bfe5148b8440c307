#pragma once
// A colour that changes along 0..1: colour keys and alpha keys, blended linearly between neighbours (or
// held until the next key in the fixed mode). No keys give white, fully opaque.
#include <vector>

#include "engine/math/Color.h"

struct GradientColorKey {
    Color color;
    float time = 0;
};
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};
enum class GradientMode { Blend, Fixed };

class Gradient {
public:
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    GradientMode mode = GradientMode::Blend;

    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
        colorKeys = std::move(colors);
        alphaKeys = std::move(alphas);
    }
    // t is clamped to 0..1; keys need not be sorted.
    Color Evaluate(float t) const;
};
