// Offscreen smoke test of the screens as the executable draws them: scripted runs to the start
// screen, the won end screen and the failed end screen, and the pixels where their key controls
// must be.
#include <gtest/gtest.h>

#include "tests/support/GameShots.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using vorlin::testing::Shot;

class ScreensGl : public vorlin::testing::GameShots {
protected:
    static bool Gold(const std::array<float, 3>& c) {
        return c[0] > 0.8f && c[1] > 0.45f && c[2] < c[1] - 0.1f;
    }
    static bool Green(const std::array<float, 3>& c) {
        return c[1] > 0.55f && c[1] > c[0] + 0.2f && c[1] > c[2] + 0.3f;
    }
    static bool Orange(const std::array<float, 3>& c) {
        return c[0] > 0.8f && c[1] > 0.35f && c[1] < 0.75f && c[2] < 0.3f;
    }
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
