/*
 * Draws integers, floats and points from one 128-bit state. Every kind of draw goes through
 * NextU32, so equal seeds and equal call sequences give equal results.
 */
#include "engine/core/Random.h"

namespace vorlin {
namespace {
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
uint32_t SplitMix32(uint32_t& state) {
    uint32_t z = (state += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}
}  // namespace

void Rng::Seed(uint32_t seed) {
    uint32_t st = seed;
    for (uint32_t& s : s_) s = SplitMix32(st);
    // An all-zero state would yield zeros forever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Rng::NextU32() {
    const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

// 24 bits fit a float exactly, so the conversion does not round.
float Rng::Value() { return float(NextU32() >> 8) / float((1u << 24) - 1); }

int Rng::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the distance between two ints can exceed an int.
    const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    // With a span of 10, a draw of 0x80000000 gives 5.
    const uint64_t r = (uint64_t(NextU32()) * span) >> 32;
    return int(int64_t(minInclusive) + int64_t(r));
}

float Rng::Range(float minInclusive, float maxInclusive) {
    return minInclusive + Value() * (maxInclusive - minInclusive);
}

glm::vec3 Rng::InsideUnitSphere() {
    // Points outside are redrawn, so the number of outputs used varies from call to call.
    for (;;) {
        glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec2 Rng::InsideUnitCircle() {
    for (;;) {
        glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Rng& Random::Global() {
    static Rng rng(0x5EED);
    return rng;
}

}  // namespace vorlin
