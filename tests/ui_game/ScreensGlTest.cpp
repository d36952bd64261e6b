// Offscreen smoke test of the screens as the executable draws them: scripted runs to the start
// screen, the won end screen and the failed end screen, and the pixels where their key controls
// must be.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    // Colour at a point given in 540 x 960 design pixels.
    std::array<float, 3> At(int x, int y) const {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f};
    }
};

class ScreensGl : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("vorlin-screens-gl-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The loading bar runs this many frames before the game scene starts.
    static constexpr int kLoadingFrames = 102;

    // Runs the game scene for some frames with debug commands and returns its last frame.
    Shot Run(const std::string& name, int frames, const std::string& commands) {
        const std::filesystem::path data = dir / name;
        std::filesystem::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"Desktop.AdLoadSeconds": 0})";
        const std::filesystem::path png = dir / (name + ".png");
        const std::string cmd = "SDL_VIDEODRIVER=offscreen " VORLIN_BINARY_DIR "/app/vorlin --data-dir '" +
                                data.string() + "' --frames " + std::to_string(kLoadingFrames + frames) + " " + commands +
                                " --screenshot '" + png.string() + "' > '" +
                                (dir / (name + ".log")).string() + "' 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        Shot shot;
        int n = 0;
        unsigned char* data8 = stbi_load(png.string().c_str(), &shot.width, &shot.height, &n, 4);
        if (!data8) {
            ADD_FAILURE() << "no screenshot " << png;
            return shot;
        }
        shot.pixels.assign(data8, data8 + size_t(shot.width) * size_t(shot.height) * 4);
        stbi_image_free(data8);
        return shot;
    }
    static bool Gold(const std::array<float, 3>& c) {
        return c[0] > 0.8f && c[1] > 0.45f && c[2] < c[1] - 0.1f;
    }
    static bool Green(const std::array<float, 3>& c) {
        return c[1] > 0.55f && c[1] > c[0] + 0.2f && c[1] > c[2] + 0.3f;
    }
    static bool Orange(const std::array<float, 3>& c) {
        return c[0] > 0.8f && c[1] > 0.35f && c[1] < 0.75f && c[2] < 0.3f;
    }

    std::filesystem::path dir;
};

TEST_F(ScreensGl, StartWonAndFailedScreensShowTheirControls) {
    const Shot start = Run("start", 60, "");
    ASSERT_EQ(start.width, 540);
    EXPECT_TRUE(Gold(start.At(392, 55))) << "the coin of the currency counter";

    const Shot won = Run("won", 420, "--exec 'SetSaveLevel 0' --exec TapToPlay --exec 'WinLevel 37'");
    ASSERT_EQ(won.width, 540);
    EXPECT_TRUE(Green(won.At(150, 700))) << "the collect button";
    EXPECT_TRUE(Gold(won.At(270, 515))) << "the coin of the reward";

    const Shot failed = Run("failed", 200, "--exec 'SetSaveLevel 0' --exec TapToPlay --exec FailLevel");
    ASSERT_EQ(failed.width, 540);
    EXPECT_TRUE(Orange(failed.At(215, 447))) << "the revive button";
}

}  // namespace
