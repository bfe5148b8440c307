/*
 * Produces the game's random numbers from one shared state, so the same seed and the same sequence
 * of calls give the same results. Seed expands 32 bits into the two state words, NextUInt advances
 * them, and the ranges and shapes are built on its output. Nothing here locks the state.
 */
#include "engine/core/Random.h"

namespace {
struct State {
    uint32_t seed = 5489u;
    uint64_t s[2] = {0, 0};
};
State& S() {
    static State st = [] {
        State s;
        return s;
    }();
    return st;
}
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
void Seed(uint32_t seed) {
    auto& st = S();
    st.seed = seed;
    uint64_t x = seed;
    st.s[0] = SplitMix(x);
    st.s[1] = SplitMix(x);
}
struct Init {
    // Until this runs both words are zero, and the xorshift step would return 0 every time.
    Init() { Seed(5489u); }
} init;
}  // namespace

void Random::InitState(uint32_t seed) { Seed(seed); }
uint32_t Random::seed() { return S().seed; }

uint32_t Random::NextUInt() {
    // xorshift128+
    auto& st = S();
    uint64_t s1 = st.s[0];
    const uint64_t s0 = st.s[1];
    st.s[0] = s0;
    s1 ^= s1 << 23;
    st.s[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return static_cast<uint32_t>((st.s[1] + s0) >> 32);
}

// Range(5, 2) has lo 2, hi 5 and span 3; draws of 2, 3 and 4 become 5, 4 and 3.
int Random::Range(int min, int max) {
    if (min == max) return min;
    bool swapped = min > max;
    int64_t lo = swapped ? max : min, hi = swapped ? min : max;
    uint64_t span = static_cast<uint64_t>(hi - lo);
    // Rejection keeps every value equally likely.
    uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t r;
    do r = NextUInt();
    while (r >= limit);
    int64_t v = lo + static_cast<int64_t>(r % span);
    // A reversed range counts down from min, excluding max, as the platform does.
    if (swapped) v = hi - (v - lo);
    return static_cast<int>(v);
}

float Random::value() { return static_cast<float>(NextUInt() / 4294967295.0); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

Vector2 Random::insideUnitCircle() {
    // Area grows with the square of the radius, so the square root keeps points from crowding the
    // centre.
    float a = value() * 2 * Mathf::PI, r = std::sqrt(value());
    return {std::cos(a) * r, std::sin(a) * r};
}

Vector3 Random::onUnitSphere() {
    // Equal slices of height cover equal areas of a sphere, so a uniform z gives uniform points.
    float z = Range(-1.0f, 1.0f), a = value() * 2 * Mathf::PI;
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

Vector3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

Quaternion Random::rotation() {
    return Quaternion::Euler(Range(0.0f, 360.0f), Range(0.0f, 360.0f), Range(0.0f, 360.0f));
}
