// Replays: the bot plays the tutorial and levels 1, 5 and 30 from a fresh data folder, headless,
// through the real frame loop and the pointer path (its strokes are screen-pixel drags). At fixed
// frames the state dump is reduced to the gameplay values it held when the hashes were recorded
// (sections and fields added later do not count), numbers rounded to 1e-4, and hashed.
//
// A stored hash changes only when the game's behaviour is meant to change (gameplay, level data,
// the bot): re-record it then, saying why in the commit. The failure message prints the new value.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/autoplay/Autoplay.h"
#include "engine/core/Application.h"
#include "engine/debug/CommandRegistry.h"
#include "game/core/GameController.h"
#include "game/core/GameScene.h"
#include "game/core/StateDump.h"
#include "game/core/StateHash.h"
#include "tests/support/BotRun.h"

namespace vorlin::testing {
namespace {

struct Replay {
    const char* name;
    int level;  // saved level index set before the bot taps to play (0: the tutorial)
    int frames;
    int every;  // frames between two hashed dumps
    uint64_t expected;
};

class DeterminismTest : public ::testing::TestWithParam<Replay> {
protected:
    void SetUp() override { run.Start(std::string("replay-") + GetParam().name); }
    void TearDown() override { run.Stop(); }
    BotRun run;
};

TEST_P(DeterminismTest, StateDumpsMatchTheRecordedRun) {
    const Replay& r = GetParam();
    Application& app = Application::Instance();
    RegisterGameScenes(app.scene());
    app.scene().LoadScene(0);
    for (int i = 0; i < 3; ++i) app.RunFrame(1.0f / 60.0f);
    ASSERT_NE(GameController::Instance, nullptr);
    if (r.level > 0) {
        ASSERT_TRUE(CommandRegistry::Instance().Execute(fmt::format("SetSaveLevel {}", r.level)));
    }
    InstallAutoplay();

    uint64_t hash = StateHash::kStart;
    std::string trail;  // level and rider state at each dump, to tell where a run went elsewhere
    for (int f = 1; f <= r.frames; ++f) {
        app.RunFrame(1.0f / 60.0f);
        if (f % r.every != 0) continue;
        const nlohmann::json dump = nlohmann::json::parse(StateDump::Json(), nullptr, false);
        ASSERT_FALSE(dump.is_discarded());
        hash = StateHash::Fnv1a(hash, StateHash::HashedText());
        const auto& rider = dump["rider"];
        trail += fmt::format(" {}:{}", dump.value("LevelIdx", -1),
                             rider.is_object() ? rider.value("state", std::string("?")) : std::string("-"));
    }
    const AutoplayStats& s = AutoplayStatistics();
    EXPECT_GE(s.levelsStarted, 1) << "the bot never started the level";
    EXPECT_EQ(hash, r.expected) << fmt::format(
        "{}: got 0x{:016x}ull; levels started {}, ended {}, failed {}, strokes {}\n"
        "level:state at each dump:{}",
        r.name, hash, s.levelsStarted, s.endLinesReached, s.levelsFailed,
        s.strokes + s.tutorialStrokes + s.finalStrokes, trail);
}

INSTANTIATE_TEST_SUITE_P(Levels, DeterminismTest,
                         ::testing::Values(Replay{"tutorial", 0, 4800, 60, 0x76e4a495e35c497eull},
                                           Replay{"level1", 1, 3600, 60, 0xcdd6ba956e2c7672ull},
                                           Replay{"level5", 5, 3600, 60, 0x4174e4ad9a3bda71ull},
                                           Replay{"level30", 30, 3600, 60, 0x46834d948b354104ull}),
                         [](const ::testing::TestParamInfo<Replay>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vorlin::testing
