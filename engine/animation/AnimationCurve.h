#pragma once
// A curve of keyed values over time, read by linear interpolation between its keys and held flat before
// the first key and after the last. No keys reads as 0.
#include <algorithm>
#include <vector>

struct Keyframe {
    float time = 0;
    float value = 0;
};

struct AnimationCurve {
    std::vector<Keyframe> keys;  // in time order

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
        return AnimationCurve{{{timeStart, valueStart}, {timeEnd, valueEnd}}};
    }

    float Evaluate(float time) const {
        if (keys.empty()) return 0;
        if (time <= keys.front().time) return keys.front().value;
        if (time >= keys.back().time) return keys.back().value;
        auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
        const Keyframe& b = *next;
        const Keyframe& a = *(next - 1);
        const float span = b.time - a.time;
        return span > 0 ? a.value + (b.value - a.value) * (time - a.time) / span : b.value;
    }
};
