/*
 * Maps normalised time to eased progress with one formula per curve, and converts between curves
 * and their names. EaseValue settles both ends before its switch, so the formulas see only t
 * strictly between 0 and 1. The power curves share the Pow helpers, and the bounce curves are all
 * built from OutBounce by mirroring and halving. Nothing is kept between calls, so the result
 * depends on the arguments alone.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>

namespace vorlin {
namespace {

constexpr float kPi = 3.14159265358979f;

// Indexed by the enum's value, so the order must match Ease exactly. Too few entries would still
// compile and leave empty names at the end.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce",
};

// Four parabolas of equal steepness that meet at 1, where the ball hits the ground. As n is d
// squared, the first reaches 1 at t = 1/d; the later ones are centred on their arc and lifted, for
// example 0.25 + 0.75 = 1 at both ends of the second.
float OutBounce(float t) {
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

// In, Out and InOut of t^power (small whole powers: plain products, no pow()).
float Power(float t, int power) {
    float r = t;
    for (int i = 1; i < power; ++i) r *= t;
    return r;
}
float InPow(float t, int power) {
    return Power(t, power);
}
// The In curve turned by half a circle: time and value are both mirrored.
float OutPow(float t, int power) {
    return 1.0f - Power(1.0f - t, power);
}
float InOutPow(float t, int power) {
    // The factor makes both halves meet at 0.5: for power 3, 4 * 0.125 = 0.5 from the left and 1 -
    // 1 * 0.5 from the right.
    return t < 0.5f ? float(1 << (power - 1)) * Power(t, power)
                    : 1.0f - Power(-2.0f * t + 2.0f, power) * 0.5f;
}

// Handles ASCII letters only and does not depend on the locale.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

}  // namespace

float EaseValue(Ease ease, float t, float s) {
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    // Some formulas miss their ends, so these are returned directly: InExpo would give 2^-10,
    // about 0.001, at t = 0.
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) * 0.5f;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) * 0.5f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) * 0.5f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) * 0.5f;
        // The weights s + 1 and -s add up to 1, so the curve ends at 1 for any overshoot. With the
        // default, t = 0.5 gives about -0.088, the pull below the start.
        case Ease::InBack:
            return (s + 1.0f) * t * t * t - s * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
        }
        case Ease::InOutBack: {
            // Whatever s2 is, it cancels at t = 0.5, where both branches give 0.5.
            const float s2 = s * 1.525f;
            return t < 0.5f
                       ? (std::pow(2.0f * t, 2.0f) * ((s2 + 1.0f) * 2.0f * t - s2)) * 0.5f
                       : (std::pow(2.0f * t - 2.0f, 2.0f) * ((s2 + 1.0f) * (t * 2.0f - 2.0f) + s2) + 2.0f) *
                             0.5f;
        }
        // The phase offset puts the sine at -1 when t = 1, since -0.75 * c4 is -pi/2, so the
        // negated product ends at 1.
        case Ease::InElastic: {
            constexpr float c4 = 2.0f * kPi / 3.0f;
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
        }
        case Ease::OutElastic: {
            constexpr float c4 = 2.0f * kPi / 3.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
        }
        case Ease::InOutElastic: {
            // At t = 0.5 the phase is -1.125 * c5 = -pi/2, so both branches give 0.5.
            constexpr float c5 = 2.0f * kPi / 4.5f;
            return t < 0.5f
                       ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) * 0.5f
                       : (std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) * 0.5f +
                             1.0f;
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a whole bounce at double speed and half height: t = 0.25 uses
            // OutBounce(0.5) = 0.765625 and gives about 0.117.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
    }
    // Reached only by a value outside the enum, which then behaves as Linear.
    return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
    for (int i = 0; i < kEaseCount; ++i) {
        const std::string_view candidate = kNames[size_t(i)];
        // Equal lengths are required first, so a prefix such as "InOut" matches nothing and the
        // loop below cannot index past either name.
        if (candidate.size() != name.size()) continue;
        bool same = true;
        for (size_t c = 0; c < name.size() && same; ++c) same = Lower(candidate[c]) == Lower(name[c]);
        if (same) return Ease(i);
    }
    return std::nullopt;
}

std::string_view EaseName(Ease ease) {
    // A value outside the enum reads as "Linear", in step with the fallback of EaseValue.
    const int i = int(ease);
    return (i >= 0 && i < kEaseCount) ? kNames[size_t(i)] : std::string_view("Linear");
}

}  // namespace vorlin
