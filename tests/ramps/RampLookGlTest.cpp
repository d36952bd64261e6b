// The ice look, drawn offscreen: a scripted stroke shows up as translucent blue ice with a bright
// top lip, and a stroke drawn in boost is tinted warm. Writes the frame to ramps_look.png in the
// build folder.
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "tests/ramps/DrawingFixture.h"

namespace vorlin::testing {
namespace {

class RampLook : public DrawingFixture {
public:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowOptions options;
        options.width = 540;
        options.height = 960;
        options.vsync = false;
        options.hidden = true;
        window_ = Window::Create(options, &error_);
    }
    static void TearDownTestSuite() { window_.reset(); }

protected:
    void SetUp() override {
        ASSERT_TRUE(window_) << error_;
        Screen::SetSize(window_->Width(), window_->Height());
        DrawingFixture::SetUp();
        GameController::GameSave()->LevelIdx = 3;
        RenderSettings::Reset();
        RenderSettings::ambientLight = Color(0.6f, 0.66f, 0.78f, 1.0f);
        Application::Instance().AddSystem(&renderer_, 0);
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0.78f, 0.86f, 0.96f, 1.0f);
        camera->fieldOfView = 40.0f;
        camera->transform().SetPosition(glm::vec3(0.0f, 0.0f, -16.0f));
        // A dark post behind part of the strokes, to see through the ice.
        GameObject* post = Application::Instance().scene().CreateGameObject("Post");
        post->transform().SetPosition(glm::vec3(-1.0f, 0.0f, 4.0f));
        post->transform().SetLocalScale(glm::vec3(0.8f, 12.0f, 0.5f));
        auto* r = post->AddComponent<MeshRenderer>();
        r->mesh = Mesh::Cube();
        auto m = Material::Create("Unlit", "Post");
        m->SetColor(Color(0.12f, 0.1f, 0.2f, 1.0f));
        r->SetSharedMaterial(m);
    }
    void TearDown() override {
        Application::Instance().RemoveSystem(&renderer_);
        DrawingFixture::TearDown();
        RenderSettings::Reset();
        Screen::Reset();
    }

    // The pixel under a world point, rendered now.
    Color PixelAt(const glm::vec3& world) {
        renderer_.OnRender();
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        unsigned char px[4] = {0, 0, 0, 0};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(int(s.x), window_->Height() - 1 - int(s.y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return Color::FromBytes(px[0], px[1], px[2], px[3]);
    }
    static float Luma(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

    static inline std::unique_ptr<Window> window_;
    static inline std::string error_;
    RenderSystem renderer_;
};

TEST_F(RampLook, StrokesLookLikeIce) {
    // A plain stroke over the post, and a boost stroke below it.
    Stroke({-3.0f, 1.5f}, {3.0f, 2.2f}, 0.2f);
    boost = true;
    Stroke({-3.0f, -2.0f}, {3.0f, -1.0f}, 0.2f);
    boost = false;
    Frame(70);  // growth and colour animations have ended

    const Color background = PixelAt({2.5f, 4.5f, 0.0f});  // above the strokes
    // Points on the front face (z = -2.5, less the stroke's small offset), `below` under the top.
    const float z = -2.51f;
    auto upper = [&](float x, float below) {
        return glm::vec3(x, 1.5f + 0.7f * (x + 3.0f) / 6.0f - below, z);
    };
    auto lower = [&](float x, float below) {
        return glm::vec3(x, -2.0f + 1.0f * (x + 3.0f) / 6.0f - below, z);
    };
    const Color ice = PixelAt(upper(2.0f, 0.3f));
    const Color lip = PixelAt(upper(2.0f, 0.015f));
    // The front face in line with the post (the post stands further back, at z = 3.75).
    const float xOverPost = -1.0f * (z + 16.0f) / (3.75f + 16.0f);
    const Color overPost = PixelAt(upper(xOverPost, 0.3f));
    const Color boosted = PixelAt(lower(2.0f, 0.3f));

    EXPECT_GT(std::abs(Luma(ice) - Luma(background)) + std::abs(ice.b - background.b) +
                  std::abs(ice.r - background.r),
              0.05f)
        << ice.ToHexRGBA() << " vs " << background.ToHexRGBA();
    EXPECT_GT(ice.b, ice.r) << "ice is blue: " << ice.ToHexRGBA();
    EXPECT_GT(Luma(lip), Luma(ice)) << "bright top lip: " << lip.ToHexRGBA() << " over " << ice.ToHexRGBA();
    EXPECT_LT(Luma(overPost), Luma(ice) - 0.05f) << "translucent: " << overPost.ToHexRGBA();
    EXPECT_GT(boosted.r - boosted.b, ice.r - ice.b + 0.1f) << "boost tint: " << boosted.ToHexRGBA();

    const std::string path = std::string(VORLIN_BINARY_DIR) + "/ramps_look.png";
    renderer_.OnRender();
    EXPECT_TRUE(window_->Screenshot(path));
}

}  // namespace
}  // namespace vorlin::testing
