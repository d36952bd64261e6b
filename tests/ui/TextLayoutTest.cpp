/*
 * Feeds short strings through UTF-8 decoding and text layout and checks the resulting lines, glyph
 * quads and font sizes, then exercises the atlas that stores glyph images. The layout tests share
 * one font and one settings object: a test changes the settings, lays out a string and inspects
 * the result, so settings from an earlier step still apply later in the same test. The component
 * test goes through a Text on a canvas instead, to bring in screen scaling. Expected widths come
 * from measured glyph advances where the exact break matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Utf8.h"
#include "tests/ui/UiFixture.h"

using namespace vorlin;

namespace {

std::u32string U32(std::string_view s) {
    std::u32string out;
    DecodeUtf8(s, out);
    return out;
}

// Rebuilds a line from the glyphs tagged with its index. Spaces leave no glyph, so "hello world"
// comes back as "helloworld".
std::u32string LineText(const TextLayoutResult& r, int line) {
    std::u32string out;
    for (const auto& g : r.glyphs)
        if (g.line == line) out.push_back(g.codepoint);
    return out;
}

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        font_ = Font::Default();
        // A fatal failure here makes gtest skip the test body, so no test measures placeholder
        // boxes by mistake.
        ASSERT_FALSE(font_->isPlaceholder()) << "missing " << Font::kDefaultPath;
        settings_.fontSize = 40;
        settings_.pixelsPerUnit = 1.0f;
    }
    TextLayoutResult Layout(std::string_view text) {
        TextLayoutResult r;
        LayoutText(U32(text), *font_, settings_, r);
        return r;
    }
    std::shared_ptr<Font> font_;
    TextSettings settings_;
};

TEST_F(TextLayoutTest, ChineseBreaksAnywhereButNotBeforeClosingPunctuation) {
    const float cjk = font_->Glyph(U'正', 40).advance;
    // Five characters fit and the sixth would need 6 advances against 5.5, so small rounding in
    // the advances cannot move the break.
    settings_.extents = {cjk * 5.5f, 1000};
    const auto r = Layout("正在加载中正在加载中，好的。完成");
    ASSERT_GE(r.lines.size(), 3u);
    for (size_t i = 0; i < r.lines.size(); ++i) {
        EXPECT_LE(r.lines[i].width, settings_.extents.x + 0.01f) << i;
        const std::u32string line = LineText(r, int(i));
        ASSERT_FALSE(line.empty());
        EXPECT_NE(line.front(), U'，') << "line " << i;
        EXPECT_NE(line.front(), U'。') << "line " << i;
    }
    EXPECT_EQ(LineText(r, 0), U"正在加载中");
    // The comma would start line 2: it stays on line 1 with the character before it moved along.
    EXPECT_EQ(LineText(r, 1), U"正在加载");
    EXPECT_EQ(LineText(r, 2).substr(0, 2), U"中，");
}

TEST_F(TextLayoutTest, LatinBreaksAtSpacesAndSplitsWordsTooLongForALine) {
    const float space = font_->Glyph(U' ', 40).advance;
    float hello = 0;
    for (char32_t c : std::u32string(U"hello world")) hello += font_->Glyph(c, 40).advance;
    // Leaves room for "hello world" and one more space, which is too little for "again".
    settings_.extents = {hello + space, 1000};
    auto r = Layout("hello world again");
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(LineText(r, 0), U"helloworld");
    EXPECT_EQ(LineText(r, 1), U"again");

    settings_.extents = {100, 1000};
    r = Layout("abcdefghijklmnopqrstuvwxyz");
    EXPECT_GT(r.lines.size(), 3u);
    std::u32string all;
    for (size_t i = 0; i < r.lines.size(); ++i) {
        EXPECT_LE(r.lines[i].width, 100.01f);
        all += LineText(r, int(i));
    }
    // Joining the pieces back together shows that splitting a word neither loses nor repeats a
    // letter.
    EXPECT_EQ(all, U"abcdefghijklmnopqrstuvwxyz");

    // Explicit new lines always break; overflow mode never wraps.
    settings_.horizontalOverflow = HorizontalWrapMode::Overflow;
    // The extents are still 100 wide from the step above, so a first line wider than that proves
    // wrapping is off.
    r = Layout("a very long line that would wrap\nsecond");
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_GT(r.lines[0].width, 100.0f);
}

TEST_F(TextLayoutTest, NineWayAlignmentPlacesTheBlock) {
    settings_.extents = {800, 400};
    for (int a = 0; a < 9; ++a) {
        settings_.alignment = TextAnchor(a);
        const auto r = Layout("Level 12");
        ASSERT_EQ(r.lines.size(), 1u);
        // The bounds start inverted, so the first glyph replaces all four.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const auto& g : r.glyphs) {
            x0 = std::min(x0, g.quad.xMin());
            x1 = std::max(x1, g.quad.xMax());
            y0 = std::min(y0, g.quad.yMin());
            y1 = std::max(y1, g.quad.yMax());
        }
        // Anchors run row by row from the top left: 5 gives column 2 and row 1, the middle of the
        // right edge. Quads have y growing upwards, so row 0 is the one near y = 400.
        const int column = a % 3, row = a / 3;
        if (column == 0) {
            EXPECT_LT(x0, 6.0f) << a;
        }
        if (column == 1) {
            // Centred means equal gaps: x0 on the left and 800 - x1 on the right.
            EXPECT_NEAR(x0, 800.0f - x1, 6.0f) << a;
        }
        if (column == 2) {
            EXPECT_GT(x1, 794.0f) << a;
        }
        if (row == 0) {
            EXPECT_GT(y1, 400.0f - 20.0f) << a;
        }
        if (row == 1) {
            EXPECT_NEAR((y0 + y1) * 0.5f, 200.0f, 12.0f) << a;
        }
        if (row == 2) {
            EXPECT_LT(y0, 20.0f) << a;
        }
        EXPECT_GE(x0, 0.0f);
        EXPECT_LE(x1, 800.0f);
        EXPECT_GE(y0, 0.0f);
        EXPECT_LE(y1, 400.0f);
    }
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
    settings_.extents = {300, 100};
    settings_.bestFit = true;
    settings_.bestFitMin = 10;
    settings_.bestFitMax = 80;
    auto r = Layout("金币不足!金币不足!金币不足!");
    EXPECT_TRUE(r.fits);
    EXPECT_LT(r.fontSizeUsed, 80);
    EXPECT_GT(r.fontSizeUsed, 10);
    // The copy keeps the same extents but fixes the size one step above the chosen one. If that no
    // longer fits, the search did not stop too early.
    TextSettings bigger = settings_;
    bigger.bestFit = false;
    bigger.fontSize = r.fontSizeUsed + 1;
    TextLayoutResult over;
    LayoutText(U32("金币不足!金币不足!金币不足!"), *font_, bigger, over);
    EXPECT_FALSE(over.fits);

    // Two letters would fit at a larger size, so the result stops at bestFitMax.
    r = Layout("OK");
    EXPECT_EQ(r.fontSizeUsed, 80);
}

TEST_F(TextLayoutTest, TruncationDropsLinesBelowTheRectangleAndSpacingSpreadsLines) {
    settings_.extents = {200, 100};
    auto r = Layout("一二三四五六七八九十一二三四五六七八九十");
    EXPECT_TRUE(r.truncated);
    // The rectangle's bottom is y = 0; glyphs may dip 2 units below it.
    for (const auto& g : r.glyphs) EXPECT_GE(g.quad.yMin(), -2.0f);
    settings_.verticalOverflow = VerticalWrapMode::Overflow;
    r = Layout("一二三四五六七八九十一二三四五六七八九十");
    EXPECT_FALSE(r.truncated);
    ASSERT_GE(r.lines.size(), 3u);
    // Upper lines have the larger baseline, so this difference is positive.
    const float normal = r.lines[0].baseline - r.lines[1].baseline;
    settings_.lineSpacing = 1.5f;
    r = Layout("一二三四五六七八九十一二三四五六七八九十");
    EXPECT_NEAR(r.lines[0].baseline - r.lines[1].baseline, normal * 1.5f, 1.0f);
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
    std::u32string out;
    // The literal is split because a hex escape takes every hex digit after it: "\xFFb" would be
    // read as one escape.
    DecodeUtf8(
        "a\xE6\xAD\xA3\xFF"
        "b\xE6\xAD",
        out);
    // The cut-off sequence at the end gives one replacement for each of its two bytes. The next
    // call reuses the string, and its check holds only if decoding replaces the old contents.
    EXPECT_EQ(out, (std::u32string{U'a', U'正', 0xFFFD, U'b', 0xFFFD, 0xFFFD}));
    DecodeUtf8("\xC0\x80", out);  // overlong NUL
    EXPECT_EQ(out, (std::u32string{0xFFFD, 0xFFFD}));
}

class TextComponentTest : public vorlin::test::UiTest {};

TEST_F(TextComponentTest, GlyphsFollowTheCanvasScaleAndTheRectangle) {
    RectTransform& root = MakeCanvas();
    RectTransform& rt = Box(root, "label", {0, 0}, {600, 200}, false);
    Text* text = rt.gameObject().AddComponent<Text>();
    text->SetText("金币 1234");
    text->SetFontSize(60);
    const float wide = text->preferredWidth();
    EXPECT_GT(wide, 150.0f);
    // Half the screen: glyphs are rasterised at half the pixels but keep their canvas size.
    Screen::SetSize(540, 960);
    EXPECT_NEAR(text->preferredWidth(), wide, wide * 0.06f);
    EXPECT_EQ(text->Layout().fontSizeUsed, 60);
    // A narrower rectangle wraps it.
    rt.SetSizeDelta({wide * 0.6f, 200});
    EXPECT_EQ(text->Layout().lines.size(), 2u);
}

}  // namespace

// The glyph atlas starts small and doubles as glyphs need room; at its largest it starts over.
// Either way the generation changes, so texts lay out again.
TEST(GlyphAtlas, GrowsWhenFullUpToItsLargestSizeThenClears) {
    GlyphAtlas atlas(256, 64);
    EXPECT_EQ(atlas.size(), 64);
    glm::ivec2 origin;
    int placed = 0;
    while (atlas.Allocate(20, 20, origin)) ++placed;
    EXPECT_EQ(placed, 9);  // 3 x 3 cells of 21 pixels
    const uint64_t g = atlas.generation();
    ASSERT_TRUE(atlas.Grow());
    EXPECT_EQ(atlas.size(), 128);
    EXPECT_GT(atlas.generation(), g);
    // In 128 pixels a 100-pixel square must overlap the area the nine old cells took, so this
    // succeeds only if growing discards them.
    EXPECT_TRUE(atlas.Allocate(100, 100, origin));
    ASSERT_TRUE(atlas.Grow());
    EXPECT_EQ(atlas.size(), 256);
    EXPECT_FALSE(atlas.Grow());
    EXPECT_EQ(atlas.size(), 256);
    EXPECT_FALSE(atlas.Allocate(300, 10, origin));
}

TEST(GlyphAtlas, AFontFillingItsAtlasKeepsEveryGlyphInsideIt) {
    // The collection's second face: a font no other test has filled.
    auto font = Font::Load(Font::kDefaultPath, 1);
    ASSERT_FALSE(font->isPlaceholder());
    const int start = font->atlas().size();
    EXPECT_LE(start, 512);
    // Large Chinese glyphs overflow the first atlas; the latest one still maps inside it.
    GlyphInfo last;
    // At nearly 96 x 96 pixels each, 400 glyphs need about 3.7 million pixels, while a 512 x 512
    // atlas has 262,144. Only the last glyph is checked, since growing invalidates earlier
    // coordinates.
    for (char32_t cp = 0x4E00; cp < 0x4E00 + 400; ++cp) last = font->Glyph(cp, 96);
    EXPECT_GT(font->atlas().size(), start);
    for (float v : {last.uv.x, last.uv.y, last.uv.z, last.uv.w}) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    EXPECT_GT(last.uv.z, last.uv.x);
}
