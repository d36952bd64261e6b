// Offscreen smoke test of the tutorial as the executable draws it: the clip popup when the rider
// enters the first zone, the drawing hint once the clip is closed, and the guide drawn where the
// state dump says it shows on a small and a tall phone.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

class TutorialGl : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("vorlin-tuto-gl-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The loading bar runs this many frames before the game scene starts.
    static constexpr int kLoadingFrames = 102;

    // Runs the game scene for some frames with debug commands and returns its last frame.
    Shot Run(const std::string& name, int frames, const std::string& commands,
             const std::string& screen = "540x960") {
        const std::filesystem::path data = dir / name;
        std::filesystem::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"Desktop.AdLoadSeconds": 0})";
        const std::filesystem::path png = dir / (name + ".png");
        const std::string cmd = "SDL_VIDEODRIVER=offscreen " VORLIN_BINARY_DIR "/app/vorlin --data-dir '" +
                                data.string() + "' --screen " + screen + " --frames " +
                                std::to_string(kLoadingFrames + frames) + " " + commands + " --screenshot '" +
                                png.string() + "' > '" + (dir / (name + ".log")).string() + "' 2>&1";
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
    static bool Green(const std::array<float, 3>& c) {
        return c[1] > 0.55f && c[1] > c[0] + 0.2f && c[1] > c[2] + 0.3f;
    }
    static bool White(const std::array<float, 3>& c) { return c[0] > 0.97f && c[1] > 0.97f && c[2] > 0.97f; }
    // The guide line's blues.
    static bool GuideBlue(const std::array<float, 3>& c) {
        return c[2] > 0.85f && c[0] < 0.55f && c[1] > 0.4f && c[1] < 0.92f;
    }
    // The sky of the clip's picture.
    static bool ClipSky(const std::array<float, 3>& c) {
        return c[2] > 0.93f && c[0] > 0.7f && c[0] < 0.84f && c[1] > 0.83f && c[1] < 0.93f;
    }

    std::filesystem::path dir;
};

TEST_F(TutorialGl, TheFirstZoneShowsItsClipThenTheDrawingHint) {
    const Shot clip = Run("clip", 260, "--exec PlayLevel");
    ASSERT_EQ(clip.width, 540);
    EXPECT_TRUE(White(clip.At(80, 225))) << "the card around the clip";
    EXPECT_TRUE(ClipSky(clip.At(150, 270))) << "the clip's picture";
    EXPECT_TRUE(Green(clip.At(200, 725))) << "the close button";

    std::ofstream(dir / "close.input") << "262 exec CloseTutoVideo\n";
    const Shot hint = Run("hint", 300, "--exec PlayLevel --input '" + (dir / "close.input").string() + "'");
    ASSERT_EQ(hint.width, 540);
    EXPECT_FALSE(White(hint.At(80, 225))) << "the card stayed on screen";
    EXPECT_FALSE(Green(hint.At(200, 725))) << "the close button stayed on screen";
}

TEST_F(TutorialGl, TheFirstHintDrawsItsWholeGuideWhereTheDumpSaysOnSmallAndTallPhones) {
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 2340}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        // The clip is closed, then the hint stays up (nothing is drawn): any later frame shows it
        // the same way once the camera has settled.
        std::ofstream(dir / "hint.input")
            << "262 exec CloseTutoVideo\n330 exec DumpState hint-" << size << ".json\n";
        const Shot shot = Run("guide-" + size, 380,
                              "--exec PlayLevel --input '" + (dir / "hint.input").string() + "'", size);
        ASSERT_EQ(shot.width, w);
        std::ifstream in(dir / ("guide-" + size) / ("hint-" + size + ".json"));
        ASSERT_TRUE(in) << "no state dump";
        const nlohmann::json t = nlohmann::json::parse(in)["tutorial"];
        ASSERT_EQ(t["zone"]["state"], "hint");
        ASSERT_TRUE(t["framed"].get<bool>());
        const auto& g = t["zone"]["guide"]["screen"];
        const float x0 = g[0][0], y0 = g[0][1], x1 = g[1][0], y1 = g[1][1];
        int blue = 0;
        for (int i = 0; i <= 8; ++i) {
            const float f = float(i) / 8.0f;
            const int x = int(x0 + (x1 - x0) * f), y = int(y0 + (y1 - y0) * f);
            ASSERT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << "the guide leaves the screen at " << f;
            blue += GuideBlue(shot.At(x, y));
        }
        EXPECT_GE(blue, 6)
            << "the guide is not drawn where it should show (the hand may hide a little of it)";
        const auto& spot = t["zone"]["safeSpot"]["screen"];
        EXPECT_TRUE(spot[0] >= 0 && spot[0] < w && spot[1] >= 0 && spot[1] < h)
            << "the safe spot is off screen";
    }
}

}  // namespace
