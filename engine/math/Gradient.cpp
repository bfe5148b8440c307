/*
 * Evaluates a gradient by sampling its colour keys and alpha keys separately and joining the two
 * results.
 */
#include "engine/math/Gradient.h"

#include <algorithm>
#include <cmath>

namespace {
// Blends a value over keys sorted by time.
template <class Key, class Get, class Mix>
auto Sample(std::vector<Key> keys, float t, GradientMode mode, Get get, Mix mix) {
    // keys is a copy, so sorting leaves the gradient untouched; it must not be empty, as front()
    // is read next.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    if (t <= keys.front().time) return get(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        // With keys at 0.25 and 0.75, t = 0.5 takes the 0.75 key here.
        if (mode == GradientMode::Fixed) return get(keys[i]);
        float span = keys[i].time - keys[i - 1].time;
        float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
        return mix(get(keys[i - 1]), get(keys[i]), f);
    }
    return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    t = std::isfinite(t) ? Mathf::Clamp01(t) : 0.0f;
    Color out = Color::white();
    if (!colorKeys.empty())
        out = Sample(colorKeys, t, mode, [](const GradientColorKey& k) { return k.color; },
                     [](const Color& a, const Color& b, float f) { return Color::Lerp(a, b, f); });
    // Replaces the alpha held in the colour keys, which therefore has no effect.
    out.a = alphaKeys.empty() ? 1.0f
                              : Sample(alphaKeys, t, mode, [](const GradientAlphaKey& k) { return k.alpha; },
                                       [](float a, float b, float f) { return Mathf::Lerp(a, b, f); });
    return out;
}
