/*
 * Computes the offsets that punches, shakes and jumps add to a value. Segment cuts eased time into
 * equal swings or hops. Punch and shake then blend between neighbouring points that weaken and are
 * zero at both ends, while a hop is a parabola. Nothing is stored, so equal inputs give equal
 * results.
 */
#include "engine/tween/TweenShapes.h"

#include <algorithm>
#include <cmath>

namespace vorlin::tween_detail {

namespace {

constexpr float kPi = 3.14159265358979f;

// Decay of swing i of n (i in 1..n-1): 1 for the first, down to 1/(n-1).
float Decay(int i, int n) {
    return float(n - i) / float(n - 1);
}

float Smooth(float s) {
    // The slope is zero at both ends, so neighbouring swings join without a kink.
    return 0.5f - 0.5f * std::cos(kPi * s);
}

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

float SignedUnit(uint32_t seed, uint32_t index) {
    return float(Hash(seed * 0x9E3779B9u + index * 0x85EBCA6Bu + 0x632BE5ABu)) / 4294967295.0f * 2.0f - 1.0f;
}

// Segment k and the progress within it, for n segments.
void Segment(int n, float e, int& k, float& s) {
    const float u = std::clamp(e, 0.0f, 1.0f) * float(n);
    // At e = 1 with 4 segments, u is 4; the cap gives segment 3 with progress 1.
    k = std::min(int(u), n - 1);
    s = u - float(k);
}

}  // namespace

int SwingCount(int vibrato, float duration) {
    const float swings = float(std::max(vibrato, 0)) * std::max(duration, 0.0f);
    return std::clamp(int(swings), 2, 1000);
}

glm::vec3 PunchOffset(const glm::vec3& punch, int n, float elasticity, float e) {
    auto point = [&](int i) -> glm::vec3 {
        if (i <= 0 || i >= n) return glm::vec3(0.0f);
        const float a = Decay(i, n);
        // With n = 4 the points are 0, punch, -2/3 punch times elasticity, 1/3 punch, 0.
        return (i & 1) ? punch * a : -punch * (a * elasticity);
    };
    int k;
    float s;
    Segment(n, e, k, s);
    return glm::mix(point(k), point(k + 1), Smooth(s));
}

glm::vec3 ShakeOffset(const glm::vec3& strength, int n, uint32_t seed, float e) {
    auto point = [&](int i) -> glm::vec3 {
        if (i <= 0 || i >= n) return glm::vec3(0.0f);
        // Three indices per point give the axes separate values.
        const uint32_t base = uint32_t(i) * 3u;
        const glm::vec3 r(SignedUnit(seed, base), SignedUnit(seed, base + 1), SignedUnit(seed, base + 2));
        return strength * r * Decay(i, n);
    };
    int k;
    float s;
    Segment(n, e, k, s);
    return glm::mix(point(k), point(k + 1), Smooth(s));
}

float HopHeight(int hops, float e) {
    int k;
    float s;
    Segment(std::max(hops, 1), e, k, s);
    // Peaks at 1 when s is 0.5.
    return 4.0f * s * (1.0f - s);
}

}  // namespace vorlin::tween_detail
