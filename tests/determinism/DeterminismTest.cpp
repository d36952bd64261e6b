// Replays: the bot plays the tutorial and levels 1, 5 and 30 from a fresh data folder, headless,
// through the real frame loop and the pointer path (its strokes are screen-pixel drags). At fixed
// frames the state dump is reduced to the gameplay values it held when the hashes were recorded
// (sections and fields added later do not count), numbers rounded to 1e-4, and hashed.
//
// A stored hash changes only when the game's behaviour is meant to change (gameplay, level data,
// the bot): re-record it then, saying why in the commit. The failure message prints the new value.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/autoplay/Autoplay.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameController.h"
#include "game/core/GameScene.h"
#include "game/core/StateDump.h"
#include "game/publisher/DesktopKxPlatform.h"
#include "game/publisher/KxManagers.h"
#include "game/world/TutoZone.h"

namespace vorlin::testing {
namespace {

// The dump's fields that take part in the hash, as dotted paths ("rider.position").
const std::set<std::string>& HashedFields() {
    static const std::set<std::string> fields = {
#include "HashedFields.inc"
    };
    return fields;
}

nlohmann::json Reduce(const nlohmann::json& j, const std::string& path) {
    if (j.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string sub = path.empty() ? it.key() : path + "." + it.key();
            if (HashedFields().count(sub)) out[it.key()] = Reduce(it.value(), sub);
        }
        return out;
    }
    if (j.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : j) out.push_back(Reduce(e, path));
        return out;
    }
    if (j.is_number_float()) {
        const double r = std::round(j.get<double>() * 1e4) / 1e4;
        return r == 0.0 ? 0.0 : r;  // no "-0"
    }
    return j;
}

uint64_t Fnv1a(uint64_t h, const std::string& text) {
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

struct Replay {
    const char* name;
    int level;  // saved level index set before the bot taps to play (0: the tutorial)
    int frames;
    int every;  // frames between two hashed dumps
    uint64_t expected;
};

class DeterminismTest : public ::testing::TestWithParam<Replay> {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("vorlin-replay-" + std::to_string(::getpid()) + "-" + GetParam().name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        DataFolder::SetPath(dir.string());
        Application& app = Application::Instance();
        app.Reset();
        app.headless = true;
        Tweens::Reset();
        Input::Reset();
        input.SetWorldToScreen([](const glm::vec3& p) -> std::optional<glm::vec2> {
            Camera* cam = Camera::main();
            if (!cam) return std::nullopt;
            return glm::vec2(cam->WorldToScreenPoint(p));
        });
        app.AddSystem(&input, -900);
        Log::SetEcho(false);
        TutoZones::CurrentTutoZone = nullptr;
        TutoZones::PreviousTutoZone = nullptr;
        TutoZones::_lastTutoPassed = false;
        Kx::SetPlatform(std::make_unique<Kx::DesktopKxPlatform>());  // ads load again from nothing
    }
    void TearDown() override {
        RemoveAutoplay();
        Application& app = Application::Instance();
        app.Reset();
        app.RemoveSystem(&input);
        Tweens::Reset();
        Input::Reset();
        Log::SetEcho(true);
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    InputSystem input;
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

    uint64_t hash = 14695981039346656037ull;
    std::string trail;  // level and rider state at each dump, to tell where a run went elsewhere
    for (int f = 1; f <= r.frames; ++f) {
        app.RunFrame(1.0f / 60.0f);
        if (f % r.every != 0) continue;
        const nlohmann::json dump = nlohmann::json::parse(StateDump::Json(), nullptr, false);
        ASSERT_FALSE(dump.is_discarded());
        hash = Fnv1a(hash, Reduce(dump, "").dump());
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
