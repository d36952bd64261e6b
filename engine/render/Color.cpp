/*
 * Blends colours and converts them to and from hexadecimal text, with 8-bit channels on the text
 * side and floats on the other.
 */
#include "engine/render/Color.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace vorlin {

// Nothing limits t, so it extrapolates: from 0 to 1 with t = 2 a channel becomes 2.
Color Color::LerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
    return LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

std::optional<Color> Color::ParseHtml(std::string_view text) {
    if (text.size() < 2 || text[0] != '#') return std::nullopt;
    text.remove_prefix(1);
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Every character is checked first because byte() below does not handle the -1 that hex()
    // returns for a bad digit.
    for (char c : text)
        if (hex(c) < 0) return std::nullopt;
    auto byte = [&](size_t i) { return hex(text[i]) * 16 + hex(text[i + 1]); };
    switch (text.size()) {
        case 3:
        case 4: {
            // Alpha stays 15 when there are three digits. Multiplying by 17 repeats the digit:
            // "#F80" gives 255, 136, 0, 255.
            int v[4] = {15, 15, 15, 15};
            for (size_t i = 0; i < text.size(); ++i) v[i] = hex(text[i]);
            return FromBytes(v[0] * 17, v[1] * 17, v[2] * 17, v[3] * 17);
        }
        case 6:
            return FromBytes(byte(0), byte(2), byte(4));
        case 8:
            return FromBytes(byte(0), byte(2), byte(4), byte(6));
        default:
            return std::nullopt;
    }
}

std::string Color::ToHexRGBA() const {
    // Rounds rather than truncates: 0.5 becomes 127.5, then 128, printed as 80.
    auto byteOf = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", byteOf(r), byteOf(g), byteOf(b), byteOf(a));
}

}  // namespace vorlin
