// A panel's number as the photo booth paints it into the panel's own texture, offscreen: the
// panel's colour all around, light digits in the middle, nothing but colour without a number;
// and painted again when the GL context is lost.
#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/platform/GraphicsContext.h"
#include "engine/render/Texture.h"
#include "game/ending/EndingPanel.h"
#include "game/ending/EndingPhotobooth.h"
#include "tests/render/GlFixture.h"

namespace vorlin::test {
namespace {

struct Counts {
    int colour = 0, light = 0;
};

Counts Count(const std::vector<uint8_t>& px, int size, const Color& panel, int x0, int x1, int y0, int y1) {
    Counts c;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &px[(size_t(y) * size + size_t(x)) * 4];
            const Color col = Color::FromBytes(p[0], p[1], p[2], p[3]);
            if (ColorDistance(col, panel) <= 12) ++c.colour;
            if (std::min({col.r, col.g, col.b}) > 0.9f) ++c.light;
        }
    return c;
}

class PanelNumberGlTest : public GlTest {};

TEST_F(PanelNumberGlTest, BoothPaintsTheNumberOnThePanelColour) {
    EndingPhotobooth& booth = EnsurePhotobooth(scene());
    const int n = 256;
    auto texture = RenderTexture::Create(n, n, "test panel");
    const Color panel(0.9f, 0.2f, 0.45f, 1.0f);
    booth.GenerateNumberTexture(130, panel, texture, false);
    EXPECT_EQ(booth.LastText(), "130");
    const std::vector<uint8_t> px = texture->ReadPixels();
    ASSERT_EQ(px.size(), size_t(n) * n * 4);
    // A frame of pure colour around the picture; the digits are light and fill the middle band.
    const Counts border = Count(px, n, panel, 0, n, 0, 12);
    EXPECT_EQ(border.colour, n * 12);
    const Counts middle = Count(px, n, panel, 16, n - 16, n / 2 - 40, n / 2 + 40);
    EXPECT_GT(middle.light, 1500);
    EXPECT_GT(middle.colour, 1500);
    // Three digits side by side: light pixels in the left, middle and right thirds.
    for (int third = 0; third < 3; ++third) {
        const int x0 = 20 + third * (n - 40) / 3;
        EXPECT_GT(Count(px, n, panel, x0, x0 + (n - 40) / 3, n / 2 - 40, n / 2 + 40).light, 200) << third;
    }

    booth.GenerateNumberTexture(130, panel, texture, true);
    EXPECT_EQ(booth.LastText(), "");
    const Counts plain = Count(texture->ReadPixels(), n, panel, 0, n, 0, n);
    EXPECT_EQ(plain.light, 0);
    EXPECT_GT(plain.colour, n * n * 9 / 10);
    EXPECT_EQ(texture->wrapMode, WrapMode::Clamp);
}

TEST_F(PanelNumberGlTest, APanelsNumberComesBackAfterTheContextIsLost) {
    EnsurePhotobooth(scene());
    const Color colour(0.2f, 0.5f, 0.9f, 1.0f);
    auto* panel = scene().CreateGameObject("Panel")->AddComponent<EndingPanel>();
    panel->Init(glm::vec3(0.0f), 70, colour);
    const int n = EndingPanel::kTextureSize;
    const auto digits = [&] {
        return Count(panel->NumberTexture()->ReadPixels(), n, colour, 0, n, 0, n).light;
    };
    ASSERT_GT(digits(), 1000);
    Frame();
    const int rendersBefore = EndingPhotobooth::Instance->Renders();
    for (int loss = 0; loss < 2; ++loss) {
        SCOPED_TRACE(loss);
        GraphicsContext::SetAvailable(true);  // as after a lost context: GPU objects are gone
        Frame();
        EXPECT_GT(digits(), 1000);
        EXPECT_EQ(EndingPhotobooth::Instance->Renders(), rendersBefore + loss + 1);
        EXPECT_EQ(panel->Initialisations(), 1) << "painted again, not set up again";
    }
    Frame();
    EXPECT_EQ(EndingPhotobooth::Instance->Renders(), rendersBefore + 2) << "once per context";

    // A panel that is gone leaves its texture with nothing to ask.
    std::shared_ptr<RenderTexture> kept = panel->NumberTexture();
    scene().Destroy(&panel->gameObject());
    Frame();
    GraphicsContext::SetAvailable(true);
    Frame();
    EXPECT_EQ(EndingPhotobooth::Instance->Renders(), rendersBefore + 2);
}

}  // namespace
}  // namespace vorlin::test
