// The code loop played on the executable with screen-pixel taps (540 x 960, headless): an egg
// reveals a digit, the video the rest, the keypad takes the code and the saved game owns the skin.
#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "tests/support/HeadlessRuns.h"

namespace {

using vorlin::testing::ReadJsonFile;

class CodesRun : public vorlin::testing::HeadlessRuns {
protected:
    CodesRun() : HeadlessRuns("codes-run") {}
};

TEST_F(CodesRun, AnEggTheVideoAndTheKeypadWinTheSkin) {
    // Which code the egg picks is the run's own draw: a first run asks it.
    Run("peek", 200, "5 exec FindEgg\n20 exec DumpState state.json\n");
    const nlohmann::json state = Json("peek", "state.json");
    const int index = state["publisher"]["codes"]["curIndex"].get<int>();
    ASSERT_GE(index, 0);
    const nlohmann::json data = ReadJsonFile(VORLIN_ASSETS_DIR "/data/publisher.json");
    const std::string code = fmt::format("{:06d}", data["codes"][size_t(index)]["code"].get<int>());
    const std::string skin = data["codes"][size_t(index)]["skin"].get<std::string>();

    // The panels sit at the screen's centre: the reveal's button, then the keypad's keys.
    std::string script =
        "5 exec FindEgg\n100 down 270 635\n101 up 270 635\n450 down 270 635\n451 up 270 635\n";
    const float xs[] = {142.5f, 270.0f, 397.5f}, ys[] = {387.5f, 472.5f, 557.5f, 642.5f};
    int frame = 480;
    for (char c : code) {
        const int d = c - '0';
        const float x = d == 0 ? xs[1] : xs[(d - 1) % 3], y = d == 0 ? ys[3] : ys[(d - 1) / 3];
        script += fmt::format("{} down {} {}\n{} up {} {}\n", frame, x, y, frame + 1, x, y);
        frame += 6;
    }
    script += fmt::format("{} down 397.5 642.5\n{} up 397.5 642.5\n", frame, frame + 1);
    script += "600 exec DumpSave dump.json\n602 exec DumpState state.json\n";
    Run("play", 760, script);

    const nlohmann::json save = Json("play", "dump.json");
    ASSERT_FALSE(save.is_discarded());
    const auto& owned = save["GameSave"]["UnlockedCharacterSkins"];
    EXPECT_NE(std::find(owned.begin(), owned.end(), skin), owned.end()) << owned.dump();
    const nlohmann::json after = Json("play", "state.json");
    const auto& codes = after["publisher"]["codes"]["codes"];
    EXPECT_EQ(codes[size_t(index)]["revealed"], code);
    EXPECT_EQ(codes[size_t(index)]["owned"], true);
    EXPECT_EQ(after["publisher"]["codes"]["keypadShakes"], 0);
}

}  // namespace
