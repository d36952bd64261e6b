/*
 * Evaluates colour gradients and the particle-style choice between colours and gradients. SetKeys
 * sorts both key lists, and Evaluate depends on that order when Sample searches for the span
 * around t. Colour and alpha are sampled separately, so their keys need not share times or counts.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

namespace vorlin {

Gradient::Gradient(const Color& a, const Color& b) {
    SetKeys({{a, 0.0f}, {b, 1.0f}}, {{a.a, 0.0f}, {b.a, 1.0f}});
}

void Gradient::SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys) {
    // The stable sort keeps keys of equal time in the order given, which allows hard steps: with
    // red then blue at 0.5, t = 0.5 gives red and anything later starts from blue.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](auto& x, auto& y) { return x.time < y.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](auto& x, auto& y) { return x.time < y.time; });
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

namespace {

// Index of the key span holding t and the blend inside it.
template <typename K, typename V, typename Get>
V Sample(const std::vector<K>& keys, float t, bool fixed, V fallback, Get get) {
    if (keys.empty()) return fallback;
    // Before the first key and after the last the end values hold, which also covers a single key.
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const K& a = keys[i - 1];
            const K& b = keys[i];
            // Fixed mode takes the key at the end of the span: with keys at 0, 0.5 and 1, t = 0.2
            // returns the value at 0.5.
            if (fixed) return get(b);
            const float span = b.time - a.time;
            const float u = span > 0.0f ? (t - a.time) / span : 1.0f;
            return get(a) + (get(b) - get(a)) * u;
        }
    }
    return get(keys.back());
}

}  // namespace

Color Gradient::Evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    const bool fixed = mode == Mode::Fixed;
    glm::vec3 rgb =
        Sample(colorKeys_, t, fixed, glm::vec3(1.0f), [](const ColorKey& k) { return k.color.ToVec3(); });
    float alpha = Sample(alphaKeys_, t, fixed, 1.0f, [](const AlphaKey& k) { return k.alpha; });
    return {rgb.x, rgb.y, rgb.z, alpha};
}

MinMaxGradient MinMaxGradient::FromGradient(Gradient g, bool randomColor) {
    MinMaxGradient m;
    m.mode = randomColor ? Mode::RandomColor : Mode::Gradient;
    m.gradientMax = std::move(g);
    return m;
}

Color MinMaxGradient::Evaluate(float t, float u) const {
    switch (mode) {
        case Mode::Color:
            return colorMax;
        case Mode::TwoColors:
            return Color::Lerp(colorMin, colorMax, t);
        case Mode::Gradient:
        // Both modes evaluate alike here; the caller tells them apart by how it picks t.
        case Mode::RandomColor:
            return gradientMax.Evaluate(t);
        case Mode::TwoGradients:
            return Color::Lerp(gradientMin.Evaluate(t), gradientMax.Evaluate(t), u);
    }
    return colorMax;
}

}  // namespace vorlin
