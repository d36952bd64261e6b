#pragma once
// Lays a string out in a rectangle: lines broken at spaces, between any two CJK characters
// (never before closing punctuation nor after opening punctuation) and inside words too long
// for a line; nine-way alignment; line spacing; vertical truncation; best fit.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Rect.h"

namespace vorlin {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    int fontSize = 40;           // canvas units
    float pixelsPerUnit = 1.0f;  // screen pixels per canvas unit (glyphs are rasterised at this)
    glm::vec2 extents{0.0f};     // rectangle size, canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    bool bestFit = false;
    int bestFitMin = 10;
    int bestFitMax = 40;
};

struct PlacedGlyph {
    Rect quad;           // canvas units, relative to the rectangle's bottom-left corner
    glm::vec4 uv{0.0f};  // atlas (u0, v0 bottom, u1, v1 top)
    char32_t codepoint = 0;
    int line = 0;
};

struct TextLine {
    int firstGlyph = 0;
    int glyphCount = 0;
    float width = 0.0f;     // canvas units
    float baseline = 0.0f;  // canvas units from the rectangle's bottom
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    int fontSizeUsed = 0;
    glm::vec2 preferredSize{0.0f};  // width of the longest line and height of all lines
    bool fits = true;               // every line fits the rectangle
    bool truncated = false;         // lines were dropped at the bottom
};

bool CanBreakBetween(char32_t before, char32_t after);
bool IsCjk(char32_t c);

// Lays out text (UTF-32) with font; glyphs are rasterised on the way.
void LayoutText(std::u32string_view text, Font& font, const TextSettings& settings, TextLayoutResult& out);

}  // namespace vorlin
