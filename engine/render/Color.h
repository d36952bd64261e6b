/*
 * A small value type for colours: constexpr arithmetic, conversions to and from glm vectors and
 * bytes, and a set of named constants. The operators work on all four channels alike, and nothing
 * here clamps except Lerp and ToHexRGBA, so intermediate results may leave [0, 1].
 */
#pragma once
// An RGBA colour with float channels, usually in [0, 1].
#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace vorlin {

struct Color {
    // Mesh uploads arrays of Color directly as four floats per vertex, so these must stay first
    // and in this order.
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr explicit Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

    constexpr glm::vec4 ToVec4() const { return {r, g, b, a}; }
    constexpr glm::vec3 ToVec3() const { return {r, g, b}; }
    // Compares the floats exactly, so computed colours that differ by rounding are unequal.
    constexpr bool operator==(const Color&) const = default;

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is scaled too: White() * 0.5f is half transparent. Use WithAlpha afterwards to keep
    // the opacity.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    // Interpolation with t clamped to [0, 1]; LerpUnclamped does not clamp.
    static Color Lerp(const Color& a, const Color& b, float t);
    static Color LerpUnclamped(const Color& a, const Color& b, float t);
    // 8-bit channels.
    static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
        // The range is not checked: 510 gives 2.0.
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // "#RGB", "#RRGGBB", "#RRGGBBAA" (the '#' is required, as in HTML colour strings).
    static std::optional<Color> ParseHtml(std::string_view text);
    // "RRGGBBAA" upper case, no '#'.
    std::string ToHexRGBA() const;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // Transparent black, so a blend towards White() passes through grey.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color Magenta() { return {1, 0, 1, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

}  // namespace vorlin
