#pragma once
// The standard easing curves, evaluated on normalised time t in [0, 1].
#include <optional>
#include <string_view>

namespace vorlin {

enum class Ease : unsigned char {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = int(Ease::InOutBounce) + 1;
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// How far the Back curves pull past their ends.
inline constexpr float kDefaultOvershoot = 1.70158f;

// Exactly 0 at t <= 0 and exactly 1 at t >= 1 for every curve.
float EaseValue(Ease ease, float t, float overshoot = kDefaultOvershoot);

// "OutQuad", "InOutBack", ... (case-insensitive); nothing for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace vorlin
