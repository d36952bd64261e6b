/*
 * Places the glyphs of a text inside a rectangle. Run fetches glyphs for one pixel size, breaks
 * them into lines and measures the block; LayoutText repeats it to search for a fitting size, then
 * aligns the lines and emits quads. Measuring is done in whole-screen pixels and results are
 * divided by pixelsPerUnit at the end. The lines and glyphs of the last Run stay in the shared
 * Pass, so that run must be the one for the chosen size.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"

namespace vorlin {

namespace {

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Characters a line must not start with.
bool IsClosing(char32_t c) {
    switch (c) {
        case U',':
        case U'.':
        case U'!':
        case U'?':
        case U':':
        case U';':
        case U')':
        case U']':
        case U'}':
        case U'%':
        case U'\'':
        case U'"':
        case U'，':
        case U'。':
        case U'、':
        case U'！':
        case U'？':
        case U'：':
        case U'；':
        case U'）':
        case U'」':
        case U'』':
        case U'】':
        case U'》':
        case U'〉':
        case U'…':
        case U'～':
        case U'・':
        case U'”':
        case U'’':
        case U'％':
            return true;
        default:
            return false;
    }
}

// Characters a line must not end with.
bool IsOpening(char32_t c) {
    switch (c) {
        case U'(':
        case U'[':
        case U'{':
        case U'（':
        case U'「':
        case U'『':
        case U'【':
        case U'《':
        case U'〈':
        case U'“':
        case U'‘':
            return true;
        default:
            return false;
    }
}

// Newlines are kept as items too, so BreakLines can find them.
struct Item {
    char32_t cp;
    GlyphInfo glyph;
};

struct Pass {
    std::vector<Item> items;
    struct Line {
        // end is exclusive and a newline belongs to no line: "ab\ncd" gives 0..2 and 3..5.
        int begin, end;  // items
        float width;     // pixels, trailing spaces excluded
    };
    std::vector<Line> lines;
};

float LineWidth(const std::vector<Item>& items, int begin, int end) {
    // Trailing spaces do not count, so they neither shift centered or right-aligned text nor make
    // a line too wide.
    int last = end;
    while (last > begin && IsSpace(items[size_t(last - 1)].cp)) --last;
    float w = 0.0f;
    for (int i = begin; i < last; ++i) w += items[size_t(i)].glyph.advance;
    return w;
}

// Breaks items into lines no wider than maxWidth pixels (no limit when maxWidth < 0).
void BreakLines(Pass& pass, float maxWidth) {
    pass.lines.clear();
    const auto& items = pass.items;
    const int n = int(items.size());
    int begin = 0;
    // Latest index where a new line may start, or -1. With advances of 10 and a limit of 40, "ab
    // cd" overflows at d; the break goes back to c, giving "ab " with width 20 and "cd".
    int lastBreak = -1;
    float width = 0.0f;
    int i = 0;
    while (i < n) {
        const char32_t c = items[size_t(i)].cp;
        if (c == U'\n') {
            pass.lines.push_back({begin, i, LineWidth(items, begin, i)});
            begin = i + 1;
            lastBreak = -1;
            width = 0.0f;
            ++i;
            continue;
        }
        if (i > begin && CanBreakBetween(items[size_t(i - 1)].cp, c)) lastBreak = i;
        const float next = width + items[size_t(i)].glyph.advance;
        // A space never starts a wrap; it may hang over the edge. Requiring i > begin gives each
        // wrapped line at least one item, so the loop advances even when a single glyph is wider
        // than the limit.
        if (maxWidth >= 0.0f && next > maxWidth + 0.01f && i > begin && !IsSpace(c)) {
            // Without an allowed break the word itself is split here.
            const int at = lastBreak > begin ? lastBreak : i;
            pass.lines.push_back({begin, at, LineWidth(items, begin, at)});
            begin = at;
            while (begin < n && IsSpace(items[size_t(begin)].cp)) ++begin;
            lastBreak = -1;
            width = 0.0f;
            // Items moved to the new line are measured again; item i is then tried once more
            // against the new width.
            for (int k = begin; k < i; ++k) width += items[size_t(k)].glyph.advance;
            if (begin > i) i = begin;
            continue;
        }
        width = next;
        ++i;
    }
    // Added even when nothing is left, so empty text has one empty line and a final newline opens
    // another. The height formula in Run counts on at least one line.
    pass.lines.push_back({begin, n, LineWidth(items, begin, n)});
}

struct Measure {
    int pixelSize;
    FontMetrics metrics;
    float lineAdvance;  // pixels between baselines
    float height;       // pixels of the whole block
    float widest;       // pixels
};

Measure Run(std::u32string_view text, Font& font, const TextSettings& s, int fontSize, Pass& pass) {
    Measure m{};
    // Font size in screen pixels, at least 1: size 20 at a scale of 1.5 gives 30.
    m.pixelSize = std::max(1, int(std::lround(float(fontSize) * s.pixelsPerUnit)));
    m.metrics = font.Metrics(m.pixelSize);
    pass.items.clear();
    for (char32_t c : text) {
        // Dropped so that "\r\n" makes one line break.
        if (c == U'\r') continue;
        pass.items.push_back({c, font.Glyph(c, m.pixelSize)});
    }
    const float maxWidth =
        s.horizontalOverflow == HorizontalWrapMode::Wrap ? s.extents.x * s.pixelsPerUnit : -1.0f;
    BreakLines(pass, maxWidth);
    m.lineAdvance = std::round(m.metrics.lineHeight * s.lineSpacing);
    const float block = m.metrics.ascender - m.metrics.descender;
    // The first line takes the full glyph height and each further one adds lineAdvance. With
    // ascender 24, descender -6 and advance 36, three lines take 30 + 72 = 102.
    m.height = block + m.lineAdvance * float(pass.lines.size() - 1);
    m.widest = 0.0f;
    for (auto& l : pass.lines) m.widest = std::max(m.widest, l.width);
    return m;
}

bool Fits(const Measure& m, const TextSettings& s) {
    const float h = s.extents.y * s.pixelsPerUnit, w = s.extents.x * s.pixelsPerUnit;
    // Half a pixel of slack absorbs rounding. Width is checked even when wrapping, since one wide
    // glyph can still stick out.
    if (m.height > h + 0.5f) return false;
    return m.widest <= w + 0.5f;
}

}  // namespace

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// The order of tests matters: the closing and opening rules come before the space rule, so a
// closing mark is not sent to a new line even after a space. Latin words break only after spaces,
// while a CJK character allows a break on either side.
bool CanBreakBetween(char32_t before, char32_t after) {
    if (IsSpace(after)) return false;
    if (IsClosing(after) || IsOpening(before)) return false;
    if (IsSpace(before)) return true;
    return IsCjk(before) || IsCjk(after);
}

void LayoutText(std::u32string_view text, Font& font, const TextSettings& s, TextLayoutResult& out) {
    // Reused between calls on the same thread to save allocations; Run empties it each time.
    thread_local Pass pass;
    // Taken before any glyph is requested, so a clearing of the atlas during any of the runs below
    // is noticed.
    const uint64_t generation = font.atlas().generation();
    int size = s.fontSize;
    Measure m = Run(text, font, s, size, pass);
    if (s.bestFit) {
        // The largest size in [min, max] that fits (the smallest when none does).
        int lo = std::min(s.bestFitMin, s.bestFitMax), hi = std::max(s.bestFitMin, s.bestFitMax);
        int best = lo;
        while (lo <= hi) {
            // Binary search, which relies on larger sizes not fitting once a smaller one fails.
            // For 10 to 40 it tries 25 first, then 33 if that fits or 17 if not.
            const int mid = (lo + hi) / 2;
            Measure t = Run(text, font, s, mid, pass);
            if (Fits(t, s)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = best;
        // The search may have ended on a size that failed, so the chosen one is run again to
        // refill pass.
        m = Run(text, font, s, size, pass);
    }
    // The atlas filled up and was cleared on the way: the earlier glyphs are gone; lay out again.
    if (font.atlas().generation() != generation) m = Run(text, font, s, size, pass);

    const float ppu = s.pixelsPerUnit > 0.0f ? s.pixelsPerUnit : 1.0f;
    const float rectW = s.extents.x * ppu, rectH = s.extents.y * ppu;
    out.glyphs.clear();
    out.lines.clear();
    out.fontSizeUsed = size;
    out.preferredSize = glm::vec2(m.widest, m.height) / ppu;
    out.fits = Fits(m, s);
    out.truncated = false;

    // The alignment value is read as a grid of three columns by three rows, top row first: 5 gives
    // column 2 and row 1, right-aligned at middle height.
    const int column = int(s.alignment) % 3, row = int(s.alignment) / 3;
    float top;  // pixels from the bottom of the rectangle to the top of the block
    if (row == 0)
        top = rectH;
    else if (row == 1)
        top = std::round((rectH + m.height) * 0.5f);
    else
        top = m.height;

    for (size_t li = 0; li < pass.lines.size(); ++li) {
        const auto& line = pass.lines[li];
        // y grows upward, so each later line has a lower baseline.
        const float baseline = top - m.metrics.ascender - m.lineAdvance * float(li);
        // The first line is kept however small the rectangle is. Later lines only go lower, so the
        // loop can stop at the first one that falls below the bottom.
        if (s.verticalOverflow == VerticalWrapMode::Truncate && li > 0 &&
            baseline + m.metrics.descender < -0.5f) {
            out.truncated = true;
            break;
        }
        float x;
        if (column == 0)
            x = 0.0f;
        else if (column == 1)
            x = std::round((rectW - line.width) * 0.5f);
        else
            x = std::round(rectW - line.width);
        TextLine tl;
        tl.firstGlyph = int(out.glyphs.size());
        tl.width = line.width / ppu;
        tl.baseline = baseline / ppu;
        float pen = x;
        for (int i = line.begin; i < line.end; ++i) {
            const Item& it = pass.items[size_t(i)];
            // Glyphs without pixels, such as spaces, get no quad but still move the pen.
            if (it.glyph.size.x > 0 && it.glyph.size.y > 0) {
                PlacedGlyph g;
                g.codepoint = it.cp;
                g.line = int(li);
                g.uv = it.glyph.uv;
                // Only the drawn position is rounded to a whole pixel; pen keeps its fraction, so
                // rounding errors do not add up along the line. Vertically, a bearing of 18 with a
                // height of 20 puts the glyph's bottom 2 pixels below the baseline.
                g.quad = Rect((std::round(pen) + float(it.glyph.bearing.x)) / ppu,
                              (baseline + float(it.glyph.bearing.y - it.glyph.size.y)) / ppu,
                              float(it.glyph.size.x) / ppu, float(it.glyph.size.y) / ppu);
                out.glyphs.push_back(g);
            }
            pen += it.glyph.advance;
        }
        // Counts the quads emitted, not characters, so it can be less than the line's item count.
        tl.glyphCount = int(out.glyphs.size()) - tl.firstGlyph;
        out.lines.push_back(tl);
    }
}

}  // namespace vorlin
