#pragma once
// Easing curves: each maps progress 0..1 to eased progress (0 at 0, 1 at 1; Back and Elastic overshoot).
#include <string_view>

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Every tween starts with this ease unless told otherwise; sequences run their timeline linearly.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float EaseEvaluate(Ease ease, float t);
const char* ToString(Ease ease);
// Case-sensitive name as ToString gives it; fallback (logged) for an unknown name.
Ease EaseFromString(std::string_view name, Ease fallback = kDefaultEase);
