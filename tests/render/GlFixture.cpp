/*
 * Keeps one hidden window alive across test suites while giving each test a fresh application,
 * render settings and shader globals. The fixture's render system is registered for the length of
 * a test and taken out again before the fixture dies. Tests draw through a whole frame or the
 * renderer alone, then read pixels back.
 */
#include "tests/render/GlFixture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/platform/Screen.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"

namespace vorlin::test {

void GlTest::SetUpTestSuite() {
    // Runs once per suite, so later suites reuse the window; the empty teardown below leaves it
    // open for them.
    if (window_) return;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions options;
    options.width = 180;
    options.height = 320;
    options.vsync = false;
    options.hidden = true;
    window_ = Window::Create(options, &windowError_);
}

void GlTest::TearDownTestSuite() {}

void GlTest::SetUp() {
    ASSERT_TRUE(window_) << windowError_;
    Application::Instance().Reset();
    RenderSettings::Reset();
    Shader::ClearGlobals();
    Application::Instance().AddSystem(&renderer_, 0);
}

void GlTest::TearDown() {
    Application::Instance().RemoveSystem(&renderer_);
    Application::Instance().Reset();
    RenderSettings::Reset();
}

void GlTest::Frame() {
    Application::Instance().RunFrame(1.0f / 60.0f);
}

void GlTest::Render() {
    renderer_.OnRender();
}

int GlTest::Width() {
    return window_->Width();
}
int GlTest::Height() {
    return window_->Height();
}

Color GlTest::Pixel(int x, int y) {
    unsigned char px[4] = {0, 0, 0, 0};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom: with a height of 320, y = 10 reads row 309.
    glReadPixels(x, Height() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return Color::FromBytes(px[0], px[1], px[2], px[3]);
}

int ColorDistance(const Color& a, const Color& b) {
    // The largest channel difference counts, and alpha is ignored.
    const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    return int(std::lround(d * 255.0f));
}

}  // namespace vorlin::test
