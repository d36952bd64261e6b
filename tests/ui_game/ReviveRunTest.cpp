// The revive prompt played on the executable with screen-pixel taps (540 x 960, headless), read
// back through DumpState: the revive button brings the rider back after the video and the count;
// the refusal leads to tap-to-continue, and a tap there goes back to the start screen.
#include <string>

#include <fmt/format.h>

#include "tests/support/HeadlessRuns.h"

namespace {

// Where the prompt's controls show on a 540 x 960 screen.
constexpr const char* kReviveButton = "270 450";  // the orange disc with the camera, "复活"
constexpr const char* kNoThanks = "270 628";      // "不了,谢谢" under it, from half the count on
constexpr const char* kAnywhere = "270 800";      // tap-to-continue covers the screen

// A level played from the start screen and lost at once (frame 0 is the game's first frame).
constexpr const char* kLostLevel = "1 exec SetSaveLevel 6\n2 exec TapToPlay\n10 exec KillRider\n";
// Videos are ready at once and play for half a second.
constexpr const char* kQuickVideos = R"({"Desktop.AdLoadSeconds": 0, "Desktop.VideoSeconds": 0.5})";

std::string Tap(int frame, const char* at) {
    return fmt::format("{} down {}\n{} up {}\n", frame, at, frame + 1, at);
}

class ReviveRun : public vorlin::testing::HeadlessRuns {
protected:
    ReviveRun() : HeadlessRuns("revive-run") {}
};

TEST_F(ReviveRun, TheReviveButtonBringsTheRiderBackAfterTheVideoAndTheCount) {
    Run("revive", 700,
        std::string(kLostLevel) + "100 exec DumpState prompt.json\n" + Tap(101, kReviveButton) +
            "180 exec DumpState counting.json\n520 exec DumpState revived.json\n",
        kQuickVideos);
    const nlohmann::json prompt = Json("revive", "prompt.json");
    ASSERT_FALSE(prompt.is_discarded());
    EXPECT_FALSE(prompt["IsLevelPlaying"]);
    EXPECT_EQ(prompt["endScreen"]["screen"], "EndScreen");
    EXPECT_TRUE(prompt["endScreen"]["revivePrompt"]);
    EXPECT_EQ(prompt["endScreen"]["reviveText"], "复活?");

    const nlohmann::json counting = Json("revive", "counting.json");
    ASSERT_FALSE(counting.is_discarded());
    EXPECT_FALSE(counting["endScreen"]["revivePrompt"]);
    EXPECT_NE(counting["endScreen"]["reviveText"].get<std::string>().find("</size>"), std::string::npos)
        << counting["endScreen"].dump();

    const nlohmann::json revived = Json("revive", "revived.json");
    ASSERT_FALSE(revived.is_discarded());
    EXPECT_TRUE(revived["IsLevelPlaying"]);
    EXPECT_FALSE(revived["rider"]["IsDead"]);
    EXPECT_EQ(revived["endScreen"]["screen"], "GameScreen");
    EXPECT_FALSE(revived["endScreen"]["tapToContinue"]);
    EXPECT_EQ(revived["camera"]["SpeedLimit"], 100.0f);
}

TEST_F(ReviveRun, TheRefusalLeadsToTapToContinueAndATapThereToTheStartScreen) {
    // The refusal shows once less than half the seven-second count is left (2.4 s in).
    Run("refuse", 560,
        std::string(kLostLevel) + "270 exec DumpState offered.json\n" + Tap(271, kNoThanks) +
            "280 exec DumpState refused.json\n350 exec DumpState continue.json\n" + Tap(351, kAnywhere) +
            "400 exec DumpState start.json\n",
        kQuickVideos);
    const nlohmann::json offered = Json("refuse", "offered.json");
    ASSERT_FALSE(offered.is_discarded());
    EXPECT_TRUE(offered["endScreen"]["revivePrompt"]);
    EXPECT_TRUE(offered["endScreen"]["noThanks"]);

    const nlohmann::json refused = Json("refuse", "refused.json");
    ASSERT_FALSE(refused.is_discarded());
    EXPECT_FALSE(refused["endScreen"]["revivePrompt"]);
    EXPECT_FALSE(refused["endScreen"]["noThanks"]);
    EXPECT_FALSE(refused["endScreen"]["tapToContinue"]) << "one second passes first";

    const nlohmann::json cont = Json("refuse", "continue.json");
    ASSERT_FALSE(cont.is_discarded());
    EXPECT_TRUE(cont["endScreen"]["tapToContinue"]);
    EXPECT_EQ(cont["endScreen"]["screen"], "EndScreen");

    const nlohmann::json start = Json("refuse", "start.json");
    ASSERT_FALSE(start.is_discarded());
    EXPECT_EQ(start["endScreen"]["screen"], "StartScreen");
    EXPECT_FALSE(start["endScreen"]["shown"]);
    EXPECT_FALSE(start["IsLevelPlaying"]);
}

}  // namespace
