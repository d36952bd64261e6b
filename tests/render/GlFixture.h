#pragma once
// One offscreen window for a whole test binary, and helpers to read the frame back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/platform/Window.h"
#include "engine/render/Color.h"
#include "engine/render/RenderSystem.h"

namespace vorlin::test {

class GlTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    Scene& scene() { return Application::Instance().scene(); }
    // Runs one whole frame through the application (update, render).
    void Frame();
    // Draws the world once, without the rest of the frame.
    void Render();
    // Colour of the default framebuffer at (x, y), y from the TOP of the screen.
    static Color Pixel(int x, int y);
    static int Width();
    static int Height();

    static inline std::unique_ptr<Window> window_;
    static inline std::string windowError_;
    RenderSystem renderer_;
};

// Channel-wise distance in 0..255 steps.
int ColorDistance(const Color& a, const Color& b);

}  // namespace vorlin::test

#define EXPECT_COLOR_NEAR(actual, expected, tolerance)                          \
    EXPECT_LE(::vorlin::test::ColorDistance((actual), (expected)), (tolerance)) \
        << "got " << (actual).ToHexRGBA() << ", expected " << (expected).ToHexRGBA()
