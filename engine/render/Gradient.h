#pragma once
// A colour gradient over t in [0, 1]: colour keys and alpha keys, each sorted by time, blended
// linearly (or held at the key's value in Fixed mode). With no keys it evaluates to white.
#include <vector>

#include "engine/render/Color.h"

namespace vorlin {

class Gradient {
public:
    enum class Mode { Blend, Fixed };
    struct ColorKey {
        Color color;  // alpha ignored
        float time = 0.0f;
    };
    struct AlphaKey {
        float alpha = 1.0f;
        float time = 0.0f;
    };

    Gradient() = default;
    // Two-colour blend from a to b (alpha from the colours' alpha).
    Gradient(const Color& a, const Color& b);

    void SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);
    const std::vector<ColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<AlphaKey>& alphaKeys() const { return alphaKeys_; }
    Mode mode = Mode::Blend;

    Color Evaluate(float t) const;

private:
    std::vector<ColorKey> colorKeys_;
    std::vector<AlphaKey> alphaKeys_;
};

// A value chosen at random between two gradients, between two colours, from one gradient, or
// fixed (how particles pick their start colour).
struct MinMaxGradient {
    enum class Mode { Color, Gradient, TwoColors, TwoGradients, RandomColor };
    Mode mode = Mode::Color;
    Color colorMin = Color::White();
    Color colorMax = Color::White();
    Gradient gradientMin;
    Gradient gradientMax;

    MinMaxGradient() = default;
    MinMaxGradient(const Color& c) : colorMin(c), colorMax(c) {}  // NOLINT: implicit on purpose
    static MinMaxGradient FromGradient(Gradient g, bool randomColor = true);
    // t picks along the gradient (or between the two values); u blends two gradients.
    Color Evaluate(float t, float u = 0.0f) const;
};

}  // namespace vorlin
