// The photo booth's pictures offscreen: a shop picture and the live picture of a popup are
// painted again, into the textures the screens already show, when the GL context is lost.
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/GraphicsContext.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/ramps/RampSkin.h"
#include "game/shop/SkinCatalogue.h"
#include "game/shop/SkinPhotoBooth.h"
#include "tests/render/GlFixture.h"

namespace vorlin::test {
namespace {

// Pixels some skin covers (the booth's background is clear).
int Covered(RenderTexture& picture) {
    const std::vector<uint8_t> px = picture.ReadPixels();
    int n = 0;
    for (size_t i = 3; i < px.size(); i += 4) n += px[i] > 128;
    return n;
}

class PictureGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        skin.Name = "Ice";
        skin.Kind = SkinKind::Ramp;
        skin.Skin = RampSkins::Default();
        booth = &EnsureSkinPhotoBooth(scene());
    }
    RampSkinObject skin;
    SkinPhotoBooth* booth = nullptr;
};

TEST_F(PictureGlTest, AShopPictureIsPaintedAgainIntoTheSameTextureAfterALostContext) {
    booth->QueueShopPictures({&skin}, 64);
    Frame();
    ASSERT_TRUE(skin.ShopPicto);
    const std::shared_ptr<Sprite> shown = skin.ShopPicto;
    auto* picture = dynamic_cast<RenderTexture*>(shown->texture().get());
    ASSERT_NE(picture, nullptr);
    const int painted = Covered(*picture);
    ASSERT_GT(painted, 200);

    GraphicsContext::SetAvailable(true);  // as after a lost context: GPU objects are gone
    Frame();  // the owner is asked as the frame draws; the booth paints one picture a frame
    Frame();
    EXPECT_EQ(skin.ShopPicto, shown) << "the shop's image keeps its sprite";
    EXPECT_NEAR(Covered(*picture), painted, painted / 10);
    EXPECT_FALSE(booth->ShopPicturesPending());
}

TEST_F(PictureGlTest, TheLivePictureIsPaintedAgainAfterALostContext) {
    booth->RotatingRenderInterval = 100000;  // only the repaint may draw it again
    booth->Display3DSkin(skin, Color::White(), Skin3DDiplayMode::Classic);
    Frame();
    const int renders = booth->Renders();
    const int painted = Covered(*booth->Picture());
    ASSERT_GT(painted, 1000);

    GraphicsContext::SetAvailable(true);
    Frame();
    EXPECT_EQ(booth->Renders(), renders + 1);
    EXPECT_NEAR(Covered(*booth->Picture()), painted, painted / 10);

    // Closed, nothing is painted in a new context.
    booth->Close3DSkin();
    Frame();
    GraphicsContext::SetAvailable(true);
    Frame();
    EXPECT_EQ(booth->Renders(), renders + 1);
}

}  // namespace
}  // namespace vorlin::test
