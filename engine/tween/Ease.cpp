/*
 * Turns linear progress into eased progress and converts between eases and their names. Most
 * curves are built from an "in" shape: turning it around gives the "out" form, and InOut joins two
 * half-size copies. Progress at or beyond either end is answered before a curve is chosen, so the
 * formulas only see values strictly between 0 and 1. Name lookup in both directions rests on one
 * table indexed by the enum's value.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

float OutBounce(float t) {
    // Since n equals d squared, the first parabola reaches exactly 1 at t = 1/d. Each later arc is
    // shifted to its own lowest point and raised so that it meets 1 at both ends: the second
    // bottoms out at 0.75.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In-out from an in-curve: the first half runs it, the second half mirrors it.
template <class F>
float InOut(F in, float t) {
    // Both halves hand the curve a value from 0 to 1. With a square at t = 0.75, in(0.5) is 0.25
    // and the result 0.875.
    return t < 0.5f ? in(2 * t) * 0.5f : 1 - in(2 - 2 * t) * 0.5f;
}

float Pow(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

// The order must match enum Ease, because ToString indexes by the enum's value and EaseFromString
// casts the index back.
constexpr const char* kNames[] = {
    "Linear",    "InSine",     "OutSine",      "InOutSine",  "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",    "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",      "InOutBack",  "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce",
};
constexpr int kCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
}  // namespace

float EaseEvaluate(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    auto power = [](int n) { return [n](float x) { return Pow(x, n); }; };
    // Without the case for 0 the curve would start at 2^-10, about 0.001.
    auto expoIn = [](float x) { return x <= 0 ? 0.0f : std::pow(2.0f, 10 * x - 10); };
    auto circIn = [](float x) { return 1 - std::sqrt(1 - x * x); };
    // Negative below x of about 0.63, which is the pull back; at 1 the two terms differ by exactly
    // 1.
    auto backIn = [](float x) { return (kBack + 1) * x * x * x - kBack * x * x; };
    auto elasticIn = [](float x) {
        if (x <= 0) return 0.0f;
        if (x >= 1) return 1.0f;
        return -std::pow(2.0f, 10 * x - 10) * std::sin((10 * x - 10.75f) * (2 * kPi / 3));
    };
    auto bounceIn = [](float x) { return 1 - OutBounce(1 - x); };
    auto sineIn = [](float x) { return 1 - std::cos(x * kPi / 2); };
    auto out = [](auto in, float x) { return 1 - in(1 - x); };

    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return sineIn(t);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return InOut(power(2), t);
        case Ease::InCubic: return Pow(t, 3);
        case Ease::OutCubic: return out(power(3), t);
        case Ease::InOutCubic: return InOut(power(3), t);
        case Ease::InQuart: return Pow(t, 4);
        case Ease::OutQuart: return out(power(4), t);
        case Ease::InOutQuart: return InOut(power(4), t);
        case Ease::InQuint: return Pow(t, 5);
        case Ease::OutQuint: return out(power(5), t);
        case Ease::InOutQuint: return InOut(power(5), t);
        case Ease::InExpo: return expoIn(t);
        case Ease::OutExpo: return out(expoIn, t);
        case Ease::InOutExpo: return InOut(expoIn, t);
        case Ease::InCirc: return circIn(t);
        case Ease::OutCirc: return out(circIn, t);
        case Ease::InOutCirc: return InOut(circIn, t);
        case Ease::InBack: return backIn(t);
        case Ease::OutBack: return out(backIn, t);
        case Ease::InOutBack: return InOut(backIn, t);
        case Ease::InElastic: return elasticIn(t);
        case Ease::OutElastic: return out(elasticIn, t);
        case Ease::InOutElastic: return InOut(elasticIn, t);
        case Ease::InBounce: return bounceIn(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return InOut(bounceIn, t);
    }
    // Reached only by a value outside the enum, which then moves linearly.
    return t;
}

const char* ToString(Ease ease) {
    int i = static_cast<int>(ease);
    return i >= 0 && i < kCount ? kNames[i] : "Linear";
}

Ease EaseFromString(std::string_view name, Ease fallback) {
    for (int i = 0; i < kCount; ++i)
        if (name == kNames[i]) return static_cast<Ease>(i);
    Log::Warning("Unknown ease '" + std::string(name) + "', using " + ToString(fallback));
    return fallback;
}
