#pragma once
// The one global seeded generator.
//
// Algorithm: xoshiro128** (Blackman and Vigna), 32-bit output, with its 128-bit state seeded from
// a 32-bit seed through splitmix32 (four successive outputs). value() maps the top 24 bits of one
// output to [0, 1] inclusive (x / (2^24 - 1)); Range(a, b) for integers draws with Lemire's
// multiply-shift on one output, b excluded (a when b <= a); Range(a, b) for floats is
// a + value() * (b - a), both ends inclusive.
#include <glm/glm.hpp>

#include <cstdint>

namespace vorlin {

class Rng {
public:
    explicit Rng(uint32_t seed = 0) { Seed(seed); }
    void Seed(uint32_t seed);
    uint32_t NextU32();
    float Value();
    int Range(int minInclusive, int maxExclusive);
    float Range(float minInclusive, float maxInclusive);
    // Same contract as System.Random.Next(min, max): b excluded.
    int Next(int minInclusive, int maxExclusive) { return Range(minInclusive, maxExclusive); }
    glm::vec3 InsideUnitSphere();
    glm::vec2 InsideUnitCircle();

private:
    uint32_t s_[4];
};

class Random {
public:
    static void InitState(uint32_t seed) { Global().Seed(seed); }
    static float value() { return Global().Value(); }
    static int Range(int minInclusive, int maxExclusive) { return Global().Range(minInclusive, maxExclusive); }
    static float Range(float minInclusive, float maxInclusive) { return Global().Range(minInclusive, maxInclusive); }
    static glm::vec3 insideUnitSphere() { return Global().InsideUnitSphere(); }
    static glm::vec2 insideUnitCircle() { return Global().InsideUnitCircle(); }
    static Rng& Global();
};

}  // namespace vorlin
