// Offscreen smoke test of the tutorial as the executable draws it: the clip popup when the rider
// enters the first zone, the drawing hint once the clip is closed, and the guide drawn where the
// state dump says it shows on a small and a tall phone.
#include <gtest/gtest.h>

#include "tests/support/GameShots.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using vorlin::testing::Shot;

class TutorialGl : public vorlin::testing::GameShots {
protected:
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
