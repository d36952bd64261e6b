// The window's screenshot path and the bare EGL context.
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "tests/render/GlFixture.h"

using namespace vorlin;
using vorlin::test::GlTest;

namespace {

// Draws frames through the shared GL fixture, saves them as PNG files and checks the decoded
// pixels, then tries the ways a save can fail. The remaining tests create windows of their own:
// one straight through EGL, the others in child processes where SDL is given a video driver that
// does not exist. Those children report through their exit code and stderr, which the parent
// matches against a pattern.
class Screenshots : public GlTest {};

TEST_F(Screenshots, PngHoldsTheFrameRightWayUp) {
    GameObject* camObj = scene().CreateGameObject("Camera");
    camObj->transform().SetPosition({0, 0, -10});
    Camera* cam = camObj->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Blue();
    // A red block in the upper half only.
    GameObject* go = scene().CreateGameObject("Top");
    // The camera stands at z = -10, so a depth of 10 puts the block on the plane z = 0, centred
    // 80% of the way up the view.
    const glm::vec3 top = cam->ViewportToWorldPoint({0.5f, 0.8f, 10.0f});
    go->transform().SetPosition(top);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Quad();
    auto red = Material::Create("Unlit");
    red->SetColor(Color::Red());
    r->SetSharedMaterial(red);
    Frame();

    // The process id in the name keeps test runs going on side by side from overwriting each
    // other's picture.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vorlin_shot_test-" + std::to_string(::getpid()) + ".png"))
            .string();
    ASSERT_TRUE(window_->Screenshot(path));
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb return four bytes a pixel whatever the file holds, which the stride in
    // at() relies on; n gets the file's own channel count.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, Width());
    EXPECT_EQ(h, Height());
    auto at = [&](int x, int y) {
        const unsigned char* p = data + (size_t(y) * size_t(w) + size_t(x)) * 4;
        return Color::FromBytes(p[0], p[1], p[2], p[3]);
    };
    EXPECT_COLOR_NEAR(at(w / 2, int(h * 0.2f)), Color::Red(), 2);  // 80% up the view = 20% down the file
    EXPECT_COLOR_NEAR(at(w / 2, int(h * 0.8f)), Color::Blue(), 2);
    EXPECT_EQ(at(1, 1).a, 1.0f);
    stbi_image_free(data);
    std::filesystem::remove(path);
}

TEST_F(Screenshots, UnwritablePathIsReportedNotIgnored) {
    Frame();
    EXPECT_FALSE(window_->Screenshot("/nonexistent-folder/shot.png"));
    EXPECT_FALSE(window_->Screenshot(""));
    // Both start at the value that would fail, so the test passes only if the callback runs and
    // reports false.
    bool called = false, result = true;
    window_->RequestScreenshot("/nonexistent-folder/shot.png", [&](bool ok) {
        called = true;
        result = ok;
    });
    window_->Attach(Application::Instance());
    Frame();
    window_->Detach(Application::Instance());
    EXPECT_TRUE(called);
    EXPECT_FALSE(result);
}

TEST(EglContext, DirectPbufferGivesGles3WithoutAnyWindowSystem) {
    // A second context, made straight through EGL, while the suite's window exists.
    WindowOptions o;
    o.forceEgl = true;
    o.width = 32;
    o.height = 16;
    std::string error;
    auto w = Window::Create(o, &error);
    ASSERT_TRUE(w) << error;
    EXPECT_EQ(w->Backend().rfind("egl:", 0), 0u) << w->Backend();
    EXPECT_TRUE(w->IsOffscreen());
    EXPECT_EQ(w->Width(), 32);
    EXPECT_NE(w->GLDescription().find("OpenGL ES 3"), std::string::npos) << w->GLDescription();
    // These GL calls name no window and act on the current context, so they test w only because
    // creating it left its context current.
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char px[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[1], 255);
}

}  // namespace

namespace {

// Runs in a fresh process (threadsafe death tests re-run the binary), so SDL starts clean.
[[noreturn]] void CreateWithBrokenVideoDriver(bool fallback) {
    // The 1 replaces a value already in the environment. It must be set before Window::Create,
    // where SDL would read it.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    WindowOptions o;
    o.offscreenFallback = fallback;
    std::string error;
    auto w = Window::Create(o, &error);
    if (!w) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(2);
    }
    std::fprintf(stderr, "backend %s\n", w->Backend().c_str());
    std::exit(0);
}

TEST(WindowCreation, NoContextGivesOneLineNamingWhatWasTried) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Anchored at both ends with one line break, so a second line on stderr fails the test.
    EXPECT_EXIT(CreateWithBrokenVideoDriver(false), ::testing::ExitedWithCode(2),
                "^Cannot create an OpenGL ES 3.0 context; tried SDL video \\(no-such-driver\\): [^\n]+\n$");
    // With the fallback on, a bare EGL context still renders offscreen.
    EXPECT_EXIT(CreateWithBrokenVideoDriver(true), ::testing::ExitedWithCode(0), "backend egl:surfaceless");
}

}  // namespace
