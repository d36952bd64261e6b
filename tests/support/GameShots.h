#pragma once
// Runs the game executable offscreen, each run in a data folder of its own, and reads back the
// last frame it drew.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorlin::testing {

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    // Colour at a point given in screen pixels.
    std::array<float, 3> At(int x, int y) const {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f};
    }
};

class GameShots : public ::testing::Test {
protected:
    // The loading bar runs this many frames before the game scene starts.
    static constexpr int kLoadingFrames = 102;

    void SetUp() override {
        dir =
            std::filesystem::temp_directory_path() /
            ("vorlin-shots-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the game scene for some frames after loading, with extra command-line arguments (debug
    // commands, an input script), and returns its last frame. Videos load at once.
    Shot Run(const std::string& name, int frames, const std::string& arguments,
             const std::string& screen = "540x960") {
        const std::filesystem::path data = dir / name;
        std::filesystem::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"Desktop.AdLoadSeconds": 0})";
        const std::filesystem::path png = dir / (name + ".png");
        const std::filesystem::path log = dir / (name + ".log");
        const std::string cmd = "SDL_VIDEODRIVER=offscreen " VORLIN_BINARY_DIR "/app/vorlin --data-dir '" +
                                data.string() + "' --screen " + screen + " --frames " +
                                std::to_string(kLoadingFrames + frames) + " " + arguments +
                                " --screenshot '" + png.string() + "' > '" + log.string() + "' 2>&1";
        // A failed run shows its own log, so a failure seen once can be read afterwards.
        const auto logText = [&log] {
            std::ifstream in(log);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd << "\n" << logText();
        Shot shot;
        int n = 0;
        unsigned char* rgba = stbi_load(png.string().c_str(), &shot.width, &shot.height, &n, 4);
        if (!rgba) {
            ADD_FAILURE() << "no screenshot " << png << "\n" << logText();
            return shot;
        }
        shot.pixels.assign(rgba, rgba + size_t(shot.width) * size_t(shot.height) * 4);
        stbi_image_free(rgba);
        return shot;
    }

    std::filesystem::path dir;
};

}  // namespace vorlin::testing
