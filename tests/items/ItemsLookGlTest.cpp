// The look of pick-ups and obstacles, drawn offscreen: cubes in the ramp skin's colours (the bonus
// cube bigger), a gold coin, the four items, a spiked ball with its arrow and the two pendulums.
// Writes the frame to items_look.png in the build folder.
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ItemsFixture.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "game/camera/CameraRig.h"
#include "game/content/WorldContent.h"
#include "game/content/WorldContentData.h"
#include "game/items/ItemArt.h"
#include "game/items/ObstacleBehaviour.h"
#include "game/world/ObstacleTemplate.h"

namespace vorlin::testing {
namespace {

// One hidden window serves the whole suite, while each test builds its own scene with a renderer
// and a fixed camera. Colours are judged at world positions: PixelAt draws the scene, projects the
// point and reads that one pixel back.
class ItemsLook : public ItemsFixture {
public:
    static void SetUpTestSuite() {
        // The last argument 0 keeps a driver already chosen in the environment. It has to be set
        // before the window is created.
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
        // Window creation cannot fail a test by itself, so its error is reported here, before
        // window_ is dereferenced.
        ASSERT_TRUE(window_) << error_;
        Screen::SetSize(window_->Width(), window_->Height());
        ItemsFixture::SetUp();
        std::string error;
        // Content that is already loaded is kept, so the files are read only when needed.
        ASSERT_TRUE(WorldContentLoaded() ||
                    LoadWorldContentFrom(std::string(VORLIN_ASSETS_DIR) + "/data", error))
            << error;
        BuildScene(32, 32);
        RenderSettings::Reset();
        RenderSettings::ambientLight = Color(0.62f, 0.68f, 0.80f, 1.0f);
        Application::Instance().AddSystem(&renderer_, 0);
        CameraRig* rig = CameraRig::Instance();
        ASSERT_TRUE(rig && rig->Camera);
        // With the rig switched off, it does not move the camera away from the pose set below.
        rig->SetEnabled(false);
        camera = rig->Camera;
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0.78f, 0.86f, 0.96f, 1.0f);
        camera->fieldOfView = 40.0f;
        // Seen from 50 units away, a vertical angle of 40 degrees shows about 18 units above and
        // below y = 7, and at 540 by 960 about 10 to each side of x = 10. Everything the test
        // places must fit in there.
        camera->transform().SetPosition({10.0f, 7.0f, -50.0f});
        camera->transform().SetRotation(glm::quat(1, 0, 0, 0));
    }
    void TearDown() override {
        // The renderer is a member too, so it is unregistered before the base class resets the
        // rest.
        Application::Instance().RemoveSystem(&renderer_);
        ItemsFixture::TearDown();
        RenderSettings::Reset();
        Screen::Reset();
    }
    Color PixelAt(const glm::vec3& world) {
        // Draws again, so the pixel read below shows the scene as it stands now.
        renderer_.OnRender();
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        unsigned char px[4] = {0, 0, 0, 0};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Turns a y counted from the top into GL's row from the bottom: with 960 rows, y = 100
        // reads row 859.
        glReadPixels(int(s.x), window_->Height() - 1 - int(s.y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return Color::FromBytes(px[0], px[1], px[2], px[3]);
    }
    GameObject* Place(const Template& tpl, const glm::vec3& at) {
        return Application::Instance().scene().Instantiate(tpl, at);
    }
    GameObject* Obstacle(const ObstacleTemplate* tpl, const glm::vec3& at, bool horizontal) {
        GameObject* go = Place(*tpl, at);
        go->GetComponent<PlacedObstacle>()->MovingHorizontaly = horizontal;
        AttachObstacleBehaviour(*go);
        return go;
    }
    // Sum of the channel differences, from 0 to 3 for channels within 0 to 1; alpha is left out.
    static float Distance(const Color& a, const Color& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }

    static inline std::unique_ptr<Window> window_;
    static inline std::string error_;
    RenderSystem renderer_;
    Camera* camera = nullptr;
};

TEST_F(ItemsLook, PickUpsAndObstaclesShowInTheirColours) {
    // A row of cubes (the last a bonus cube) and a coin, the four items above, obstacles on top.
    for (int i = 0; i < 4; ++i) Record({2.0f + 1.6f * float(i), 0.0f, 0.0f});
    // The plain cubes end at x = 2 + 1.6 * 3 = 6.8, which leaves the bigger one a little more
    // room.
    Record({8.6f, 0.0f, 0.0f}, false, true);
    Record({11.0f, 0.0f, 0.0f}, true);
    pool().ActiveCollectibleForColumn(0, true);
    pool().ActiveCollectibleForColumn(1, true);
    Place(KeyItemTemplate(), {2.0f, 4.0f, 0.0f});
    Place(MagnetItemTemplate(), {7.0f, 4.0f, 0.0f});
    Place(SnowItemTemplate(), {12.0f, 4.0f, 0.0f});
    Place(IceItemTemplate(), {17.0f, 4.0f, 0.0f});
    const auto& refs = CurrentWorldContent()->refs;
    Obstacle(refs.MovingSpikeBall, {4.0f, 9.0f, 0.0f}, true);
    Obstacle(refs.BalancingBoulder, {11.0f, 23.0f, 0.0f}, false);
    Obstacle(refs.BalancingSpikes, {17.0f, 23.0f, 0.0f}, false);
    Frame(4);
    // Four cubes, the bonus cube and the coin.
    ASSERT_EQ(ActivePooled(), 6);

    // An empty spot below the row, for comparison.
    const Color background = PixelAt({0.5f, -8.0f, 0.0f});
    const Color cube = PixelAt({2.0f, 0.0f, 0.0f});
    const Color coinPx = PixelAt({11.0f, 0.0f, 0.0f});
    const Color key = PixelAt({2.0f, 4.0f, 0.0f});
    EXPECT_GT(Distance(cube, background), 0.1f) << cube.ToHexRGBA();
    // Channels are compared with each other rather than with exact colours, which leaves room for
    // shading.
    EXPECT_GT(cube.b, cube.r) << "ice is blue: " << cube.ToHexRGBA();
    EXPECT_GT(coinPx.r, coinPx.b + 0.25f) << "gold coin: " << coinPx.ToHexRGBA();
    EXPECT_GT(key.r, key.b + 0.2f) << "gold key: " << key.ToHexRGBA();

    const std::string path = std::string(VORLIN_BINARY_DIR) + "/items_look.png";
    // The colour checks above are not fatal, so the picture is written even when one of them
    // fails.
    renderer_.OnRender();
    EXPECT_TRUE(window_->Screenshot(path));
}

}  // namespace
}  // namespace vorlin::testing
