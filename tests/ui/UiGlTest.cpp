// Offscreen drawing of the UI: text pixels where the text is (the Chinese loading line too),
// shapes, icons, masks and canvas order, read back from the framebuffer.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/GraphicsContext.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Color.h"
#include "engine/render/ShaderProgram.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"

using namespace vorlin;

namespace {

class UiGl : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        if (window_) return;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowOptions options;
        options.width = 360;
        options.height = 640;
        options.vsync = false;
        options.hidden = true;
        window_ = Window::Create(options, &error_);
    }

protected:
    void SetUp() override {
        ASSERT_TRUE(window_) << error_;
        Application::Instance().Reset();
        Screen::SetSize(window_->Width(), window_->Height());
    }
    void TearDown() override { Application::Instance().Reset(); }

    Scene& scene() { return Application::Instance().scene(); }
    RectTransform& MakeCanvas(int order = 0) {
        RectTransform& rt = RectTransform::Create(scene(), "Canvas");
        rt.gameObject().AddComponent<Canvas>()->sortingOrder = order;
        rt.gameObject().AddComponent<CanvasScaler>();
        return rt;
    }
    RectTransform& Box(RectTransform& parent, glm::vec2 pos, glm::vec2 size) {
        RectTransform& rt = RectTransform::Create(scene(), "box", &parent);
        rt.Place(glm::vec2(0.5f), glm::vec2(0.5f), pos, size);
        return rt;
    }
    void Draw() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, window_->Width(), window_->Height());
        glClearColor(kBackground.r, kBackground.g, kBackground.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderer_.Render();
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        if (const char* dir = std::getenv("VORLIN_UI_SHOTS")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            window_->Screenshot(std::string(dir) + "/" + info->name() + ".png");
        }
    }
    // Screen pixel (origin top left) read back.
    static Color Pixel(int x, int y) {
        unsigned char px[4] = {0, 0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, window_->Height() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return Color::FromBytes(px[0], px[1], px[2], px[3]);
    }
    // Canvas-world corners of a rectangle -> pixels lit brighter than the background inside it.
    static int LitPixels(glm::vec2 lo, glm::vec2 hi, float threshold = 0.5f) {
        int n = 0;
        const int h = window_->Height();
        for (int y = int(lo.y); y < int(hi.y); ++y)
            for (int x = int(lo.x); x < int(hi.x); ++x)
                if (Pixel(x, h - 1 - y).r > threshold) ++n;
        return n;
    }
    static int Distance(const Color& a, const Color& b) {
        const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        return int(d * 255.0f + 0.5f);
    }

    static constexpr Color kBackground{0.1f, 0.1f, 0.15f, 1.0f};
    static inline std::unique_ptr<Window> window_;
    static inline std::string error_;
    UiRenderer renderer_;
};

TEST_F(UiGl, TheChineseLoadingLineRendersWhereItsGlyphsAre) {
    RectTransform& root = MakeCanvas();  // 360 x 640 screen: scale 1/3
    RectTransform& rt = Box(root, {0, 0}, {1000, 200});
    Text* text = rt.gameObject().AddComponent<Text>();
    text->SetText("正在加载中......(37%)");
    text->SetFontSize(80);
    text->SetAlignment(TextAnchor::MiddleCenter);
    ASSERT_FALSE(text->font()->isPlaceholder()) << "font missing: " << Font::kDefaultPath;
    const TextLayoutResult& layout = text->Layout();
    ASSERT_EQ(layout.lines.size(), 1u);
    for (const PlacedGlyph& g : layout.glyphs)
        EXPECT_TRUE(text->font()->HasGlyph(g.codepoint)) << uint32_t(g.codepoint);
    Draw();

    // Every glyph's box has ink, in the text's colour, and the rest of the screen has none.
    const glm::mat4& m = rt.LocalToWorld();
    const Rect r = rt.rect();
    int total = 0;
    for (const PlacedGlyph& g : layout.glyphs) {
        const glm::vec2 lo(m * glm::vec4(r.xMin() + g.quad.xMin(), r.yMin() + g.quad.yMin(), 0, 1));
        const glm::vec2 hi(m * glm::vec4(r.xMin() + g.quad.xMax(), r.yMin() + g.quad.yMax(), 0, 1));
        const int lit = LitPixels(glm::floor(lo), glm::ceil(hi));
        EXPECT_GT(lit, 0) << "no pixels for U+" << std::hex << uint32_t(g.codepoint);
        // Strokes, not filled blocks.
        const glm::vec2 cell = glm::ceil(hi) - glm::floor(lo);
        if (g.codepoint > 0x2E80) {
            EXPECT_LT(lit, int(cell.x * cell.y * 0.7f)) << std::hex << uint32_t(g.codepoint);
        }
        total += lit;
    }
    const auto corners = rt.GetWorldCorners();
    const int inRect = LitPixels(glm::vec2(corners[0]), glm::vec2(corners[2]));
    EXPECT_GE(inRect, total);
    EXPECT_GT(inRect, 300);  // a real line of text, not a few stray pixels
    EXPECT_EQ(LitPixels({0, 0}, {360, corners[0].y - 2}), 0);
    EXPECT_EQ(LitPixels({0, corners[2].y + 2}, {360, 640}), 0);
    // Complex characters draw many strokes: 加 and 载 have more ink than the dots.
    EXPECT_GT(layout.glyphs[3].quad.width * layout.glyphs[3].quad.height,
              4 * layout.glyphs[5].quad.width * layout.glyphs[5].quad.height);
}

TEST_F(UiGl, AMissingFontDrawsBoxesAndSaysSoOnce) {
    int errors = 0;
    std::string message;
    const int sink = Log::AddSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error && line.find("no-such-font.ttf") != std::string_view::npos) {
            ++errors;
            message = std::string(line);
        }
    });
    RectTransform& root = MakeCanvas();
    auto font = Font::Load("/nonexistent/no-such-font.ttf");
    Font::Load("/nonexistent/no-such-font.ttf");
    EXPECT_TRUE(font->isPlaceholder());
    RectTransform& rt = Box(root, {0, 0}, {900, 200});
    Text* text = rt.gameObject().AddComponent<Text>();
    text->SetFont(font);
    text->SetFontSize(90);
    text->SetText("AB 金币");
    Draw();
    Log::RemoveSink(sink);
    EXPECT_EQ(errors, 1) << message;

    // Four boxes: the outline of each is lit and its middle is not.
    const auto& layout = text->Layout();
    ASSERT_EQ(layout.glyphs.size(), 4u);
    const glm::mat4& m = rt.LocalToWorld();
    const Rect r = rt.rect();
    for (const PlacedGlyph& g : layout.glyphs) {
        const glm::vec2 lo(m * glm::vec4(r.xMin() + g.quad.xMin(), r.yMin() + g.quad.yMin(), 0, 1));
        const glm::vec2 hi(m * glm::vec4(r.xMin() + g.quad.xMax(), r.yMin() + g.quad.yMax(), 0, 1));
        const glm::vec2 mid = (lo + hi) * 0.5f;
        EXPECT_GT(LitPixels(lo, hi), 10);
        EXPECT_EQ(LitPixels(mid - glm::vec2(2), mid + glm::vec2(2)), 0);
    }
}

TEST_F(UiGl, ShapesAreFilledBorderedAndRounded) {
    RectTransform& root = MakeCanvas();
    RectTransform& panel = Box(root, {0, 300}, {600, 300});  // 200 x 100 pixels
    Image* img = panel.gameObject().AddComponent<Image>();
    img->color = Color(0.2f, 0.8f, 0.3f, 1.0f);
    img->SetShape(UiShape::RoundedRect(90, 15, Color(1, 1, 1, 1)));
    RectTransform& dot = Box(root, {0, -300}, {300, 300});  // 100 pixels across
    Image* circle = dot.gameObject().AddComponent<Image>();
    circle->color = Color(0.9f, 0.2f, 0.2f, 1.0f);
    circle->SetShape(UiShape::Circle());
    Draw();

    // Panel: centre at screen (180, 220); 200 x 100 pixels, radius 30 px, border 5 px.
    EXPECT_LE(Distance(Pixel(180, 220), Color(0.2f, 0.8f, 0.3f)), 3);
    EXPECT_LE(Distance(Pixel(180, 172), Color(1, 1, 1)), 3);  // top border
    EXPECT_LE(Distance(Pixel(81, 220), Color(1, 1, 1)), 3);   // left border
    EXPECT_LE(Distance(Pixel(82, 172), kBackground), 3);      // rounded away at the corner
    // Circle: centre at (180, 420), radius 50 px.
    EXPECT_LE(Distance(Pixel(180, 420), Color(0.9f, 0.2f, 0.2f)), 3);
    EXPECT_LE(Distance(Pixel(180, 373), Color(0.9f, 0.2f, 0.2f)), 3);
    EXPECT_LE(Distance(Pixel(134, 374), kBackground), 3);  // square corner, outside the circle
}

TEST_F(UiGl, IconsFillsMasksAndCanvasOrder) {
    RectTransform& root = MakeCanvas();
    RectTransform& coin = Box(root, {-300, 600}, {300, 300});
    coin.gameObject().AddComponent<Image>()->SetIcon(Icon::Coin);

    // A gauge filled to a quarter from the left.
    RectTransform& bar = Box(root, {0, 0}, {800, 60});
    Image* fill = bar.gameObject().AddComponent<Image>();
    fill->color = Color(1, 1, 0, 1);
    fill->SetType(Image::Type::Filled);
    fill->SetFillAmount(0.25f);

    // A mask cuts a wide child to its own rectangle.
    RectTransform& mask = Box(root, {0, -400}, {300, 300});
    mask.gameObject().AddComponent<RectMask2D>();
    RectTransform& wide = Box(mask, {0, 0}, {900, 150});
    wide.gameObject().AddComponent<Image>()->color = Color(0, 0, 1, 1);

    // A later canvas with a lower sorting order draws below.
    RectTransform& top = MakeCanvas(5);
    RectTransform& red = Box(top, {300, 600}, {300, 300});
    red.gameObject().AddComponent<Image>()->color = Color(1, 0, 0, 1);
    RectTransform& under = MakeCanvas(1);
    Box(under, {300, 600}, {300, 300}).gameObject().AddComponent<Image>()->color = Color(0, 1, 0, 1);
    // A faded group.
    RectTransform& faded = Box(root, {300, -700}, {150, 150});
    faded.gameObject().AddComponent<Image>()->color = Color(1, 1, 1, 1);
    faded.gameObject().AddComponent<CanvasGroup>()->alpha = 0.0f;
    Draw();

    const Color centre = Pixel(80, 120);  // the coin's face
    EXPECT_GT(centre.r, 0.8f);
    EXPECT_GT(centre.g, 0.5f);
    EXPECT_LT(centre.b, 0.5f);
    EXPECT_LE(Distance(Pixel(32, 72), kBackground), 3);  // the icon's transparent corner

    EXPECT_LE(Distance(Pixel(60, 320), Color(1, 1, 0)), 3);   // inside the filled quarter
    EXPECT_LE(Distance(Pixel(120, 320), kBackground), 3);     // past it
    EXPECT_LE(Distance(Pixel(180, 453), Color(0, 0, 1)), 3);  // inside the mask
    EXPECT_LE(Distance(Pixel(40, 453), kBackground), 3);      // clipped away
    EXPECT_LE(Distance(Pixel(280, 120), Color(1, 0, 0)), 3);  // sorting order 5 over 1
    EXPECT_LE(Distance(Pixel(280, 553), kBackground), 3);     // alpha 0 draws nothing
    EXPECT_LE(renderer_.stats().drawCalls, 6);
}

// Each fill kind has its own program, so one canvas draws in runs; the runs keep the order of
// the hierarchy, and neighbours of one kind share a draw.
TEST_F(UiGl, FillsOfOneCanvasDrawInRunsInHierarchyOrder) {
    RectTransform& root = MakeCanvas();  // 360 x 640 screen: scale 1/3
    Box(root, {0, 0}, {900, 600}).gameObject().AddComponent<Image>()->color = Color(0, 1, 0, 1);
    Box(root, {-250, 0}, {300, 300}).gameObject().AddComponent<Image>()->SetIcon(Icon::Coin);
    Image* dot = Box(root, {-250, 0}, {90, 90}).gameObject().AddComponent<Image>();
    dot->color = Color(1, 0, 0, 1);
    dot->SetShape(UiShape::Circle());
    Text* text = Box(root, {150, 0}, {500, 300}).gameObject().AddComponent<Text>();
    text->SetText("冰冰");
    text->SetFontSize(150);
    text->SetAlignment(TextAnchor::MiddleCenter);
    Box(root, {250, 0}, {200, 600}).gameObject().AddComponent<Image>()->color = Color(0, 0, 1, 1);
    Box(root, {250, 250}, {60, 60}).gameObject().AddComponent<Image>()->color = Color(1, 1, 0, 1);
    Draw();

    EXPECT_LE(Distance(Pixel(40, 230), Color(0, 1, 0)), 3);   // the panel
    EXPECT_LE(Distance(Pixel(97, 320), Color(1, 0, 0)), 3);   // the dot over the coin
    EXPECT_LE(Distance(Pixel(290, 320), Color(0, 0, 1)), 3);  // the bar over the text
    EXPECT_LE(Distance(Pixel(263, 237), Color(1, 1, 0)), 3);  // the square over the bar
    auto whitePixels = [](int x0, int x1) {
        int n = 0;
        for (int y = 270; y < 370; ++y)
            for (int x = x0; x < x1; ++x)
                if (Distance(Pixel(x, y), Color(1, 1, 1)) <= 10) ++n;
        return n;
    };
    EXPECT_GT(whitePixels(150, 228), 50) << "the text shows over the panel";
    EXPECT_EQ(whitePixels(232, 296), 0) << "and not through the bar";
    EXPECT_EQ(renderer_.stats().drawCalls, 5);  // box, texture, ellipse, glyphs, two boxes
}

// The first draw in a context builds every fill's program, so fills first shown later (an icon,
// text, a blurred or bordered shape on a popup) build nothing then.
TEST_F(UiGl, FillsFirstShownAfterTheFirstDrawBuildNoProgram) {
    GraphicsContext::SetAvailable(true);  // a new context: no program built in it yet
    RectTransform& root = MakeCanvas();   // 360 x 640 screen: scale 1/3
    Box(root, {0, 600}, {300, 300}).gameObject().AddComponent<Image>()->color = Color(0, 1, 0, 1);
    const int64_t before = ShaderProgram::BuildCount();
    Draw();
    EXPECT_GT(ShaderProgram::BuildCount(), before);

    const int64_t built = ShaderProgram::BuildCount();
    Box(root, {-250, 0}, {300, 300}).gameObject().AddComponent<Image>()->SetIcon(Icon::Coin);
    Image* ring = Box(root, {250, 0}, {300, 300}).gameObject().AddComponent<Image>();
    ring->color = Color(1, 0, 0, 1);
    ring->SetShape(UiShape::Circle(20, Color(1, 1, 0, 1)));
    Image* soft = Box(root, {0, -600}, {300, 300}).gameObject().AddComponent<Image>();
    soft->color = Color(0, 0, 1, 1);
    soft->SetShape(UiShape::Ring(30));
    Text* text = Box(root, {0, -300}, {500, 200}).gameObject().AddComponent<Text>();
    text->SetText("冰");
    text->SetFontSize(150);
    Draw();
    EXPECT_EQ(ShaderProgram::BuildCount(), built);
    EXPECT_LE(Distance(Pixel(180, 120), Color(0, 1, 0)), 3);  // the first box
    EXPECT_LE(Distance(Pixel(263, 320), Color(1, 0, 0)), 3);  // inside the bordered circle
    EXPECT_GT(Pixel(97, 320).r, 0.8f);                        // the coin's face
}

TEST_F(UiGl, EveryIconPaintsInItsCell) {
    RectTransform& root = MakeCanvas();
    const int n = int(Icon::Count);
    struct Cell {
        glm::vec2 lo, hi;
    };
    std::vector<Cell> cells;
    for (int i = 0; i < n; ++i) {
        const glm::vec2 pos(-360.0f + float(i % 4) * 240.0f, 700.0f - float(i / 4) * 260.0f);
        RectTransform& rt = Box(root, pos, {210, 210});
        rt.gameObject().AddComponent<Image>()->SetIcon(Icon(i));
        const auto c = rt.GetWorldCorners();
        cells.push_back({glm::vec2(c[0]), glm::vec2(c[2])});
    }
    // A button the way the game builds one: a rounded face with a gradient, a soft shadow, an
    // outlined label and an icon.
    RectTransform& face = Box(root, {0, -650}, {700, 200});
    Image* img = face.gameObject().AddComponent<Image>();
    img->SetShape(UiShape::RoundedRect(60, 8, Color::FromBytes(30, 120, 40)));
    face.gameObject().AddComponent<UiGradient>()->Set(Color::FromBytes(60, 170, 60),
                                                      Color::FromBytes(140, 235, 100));
    auto* shadow = face.gameObject().AddComponent<Shadow>();
    shadow->SetEffectDistance({0, -14});
    shadow->SetSoftness(10);
    shadow->SetEffectColor(Color(0, 0, 0, 0.4f));
    RectTransform& label = Box(face, {40, 0}, {500, 160});
    Text* text = label.gameObject().AddComponent<Text>();
    text->SetText("免费领取");
    text->SetFontSize(80);
    text->SetAlignment(TextAnchor::MiddleCenter);
    label.gameObject().AddComponent<Outline>()->SetEffectDistance({4, 4});
    Box(face, {-250, 0}, {130, 130}).gameObject().AddComponent<Image>()->SetIcon(Icon::VideoCamera);
    Draw();

    for (int i = 0; i < n; ++i) {
        const Cell& c = cells[size_t(i)];
        int painted = 0, total = 0;
        const int h = window_->Height();
        for (int y = int(c.lo.y); y < int(c.hi.y); ++y)
            for (int x = int(c.lo.x); x < int(c.hi.x); ++x, ++total)
                if (Distance(Pixel(x, h - 1 - y), kBackground) > 20) ++painted;
        EXPECT_GT(painted, total / 6) << IconName(Icon(i));
        EXPECT_LT(painted, total) << IconName(Icon(i));  // not a filled square
    }
    // The label's outline is dark around white letters; the face is green below them.
    EXPECT_GT(Pixel(180, 568).g, 0.45f);
}

}  // namespace

// The vertex lists are kept while nothing changes, and each kind of change shows on the next
// frame: stale lists would leave the old pixels.
TEST_F(UiGl, AStillScreenKeepsItsListsAndEveryChangeShows) {
    RectTransform& root = MakeCanvas();  // scale 1/3: the box is 100 pixels at (180, 320)
    RectTransform& box = Box(root, {0, 0}, {300, 300});
    Image* img = box.gameObject().AddComponent<Image>();
    img->color = Color(1, 0, 0, 1);
    CanvasGroup* group = box.gameObject().AddComponent<CanvasGroup>();
    RectTransform& label = Box(root, {0, -600}, {900, 150});
    Text* text = label.gameObject().AddComponent<Text>();
    text->SetFontSize(100);
    text->color = Color(1, 1, 1, 1);
    text->SetAlignment(TextAnchor::MiddleCenter);

    struct Step {
        const char* name;
        std::function<void()> change;
        bool changes;
        glm::ivec2 at;
        Color expected;
    };
    const Step steps[] = {
        {"first frame", [] {}, true, {180, 320}, Color(1, 0, 0)},
        {"colour", [&] { img->color = Color(0, 1, 0, 1); }, true, {180, 320}, Color(0, 1, 0)},
        {"moved",
         [&] {
             box.SetAnchoredPosition({300, 0});
         },
         true,
         {180, 320},
         kBackground},
        {"moved, new place", [] {}, false, {280, 320}, Color(0, 1, 0)},
        {"group faded", [&] { group->alpha = 0.0f; }, true, {280, 320}, kBackground},
        {"group back", [&] { group->alpha = 1.0f; }, true, {280, 320}, Color(0, 1, 0)},
        {"state tint", [&] { img->stateTint = Color(0, 0, 1, 1); }, true, {280, 320}, Color(0, 0, 0)},
        {"shape", [&] { img->SetShape(UiShape::Circle()); }, true, {232, 272}, kBackground},
        {"hidden", [&] { box.gameObject().SetActive(false); }, true, {280, 320}, kBackground},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        Draw();
        EXPECT_EQ(renderer_.stats().rebuilt, step.changes);
        EXPECT_LE(Distance(Pixel(step.at.x, step.at.y), step.expected), 3);
        Draw();  // nothing changed in between
        EXPECT_FALSE(renderer_.stats().rebuilt);
        EXPECT_FALSE(renderer_.stats().uploaded);
        EXPECT_LE(Distance(Pixel(step.at.x, step.at.y), step.expected), 3);
    }

    // A new text shows too (its glyphs light the line).
    EXPECT_EQ(LitPixels({120, 100}, {240, 140}), 0);
    text->SetText("HELLO");
    Draw();
    EXPECT_TRUE(renderer_.stats().rebuilt);
    EXPECT_GT(LitPixels({100, 100}, {260, 140}), 50);
}

TEST_F(UiGl, AClearGraphicIsSkippedUnlessItsShadowShows) {
    RectTransform& root = MakeCanvas();
    Box(root, {-300, 0}, {300, 300}).gameObject().AddComponent<Image>()->color = Color(1, 1, 1, 0);
    RectTransform& shadowed = Box(root, {300, 0}, {300, 300});
    shadowed.gameObject().AddComponent<Image>()->color = Color(1, 1, 1, 0);
    Shadow* shadow = shadowed.gameObject().AddComponent<Shadow>();
    shadow->SetUseGraphicAlpha(false);
    shadow->SetEffectColor(Color(1, 1, 0, 1));
    shadow->SetEffectDistance({0, 0});
    Draw();
    EXPECT_EQ(renderer_.stats().graphics, 1);
    EXPECT_LE(Distance(Pixel(80, 320), kBackground), 3);
    EXPECT_LE(Distance(Pixel(280, 320), Color(1, 1, 0)), 3);
}
