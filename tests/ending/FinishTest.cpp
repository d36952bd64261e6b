// The finish run through the real loop: the rider reaches the end line with a known amount of
// ice and the finish ramp, its run, the grading and the jump follow.
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/ending/EndWidget.h"
#include "game/ramps/Ramp.h"
#include "game/ramps/RampDrawer.h"
#include "tests/ending/EndingFixture.h"

namespace vorlin::testing {
namespace {

using FinishTest = EndingFixture;

TEST_F(FinishTest, AnEmptyBucketIsGradedHalfAlmostAtOnceAndJumps) {
    StartGame();
    PlayLevel(1);
    ToTheLine(0);
    ASSERT_TRUE(RunUntil([&] { return ReachedEnd(); }, 3.0f));
    const double lineTime = Time::time();
    ASSERT_TRUE(RunUntil([&] { return gc()._validateEndScore; }, 1.0f));
    EXPECT_LT(Time::time() - lineTime, 0.15);
    EXPECT_FLOAT_EQ(gc().JumpForceAdderRatio, 0.5f);
    EXPECT_FLOAT_EQ(finish().FinishRampLength(), 0.0f);
    ASSERT_TRUE(RunUntil([&] { return finish().Jumped(); }, 1.0f));
    EXPECT_LT(Time::time() - lineTime, 0.3);
    EXPECT_FALSE(EndWidget::Instance && EndWidget::Instance->Shown());
    EXPECT_FALSE(gc()._isDrawingReady);
}

struct RunCase {
    int capacity;
    bool useInteractive;
    bool interactive;
    bool longRun;
    float duration;
};

class FinishRunTest : public EndingFixture, public ::testing::WithParamInterface<RunCase> {};

// 50 units make the interactive ending; without it a ramp of 85 units (3.4 s) still runs long.
TEST_P(FinishRunTest, CapacityChoosesTheRun) {
    const RunCase c = GetParam();
    StartGame();
    finish().UseIntercativeEnding = c.useInteractive;
    finish().ShowEndWidgetOnShortRuns = false;
    PlayLevel(1);
    ToTheLine(c.capacity);
    ASSERT_TRUE(RunUntil([&] { return ReachedEnd(); }, 3.0f));
    Frame();
    EXPECT_EQ(finish().InteractiveEnding(), c.interactive);
    EXPECT_EQ(finish().LongRun(), c.longRun);
    EXPECT_NEAR(finish().RunDuration(), c.duration, 1e-4f);
    EXPECT_FLOAT_EQ(finish().FinishRampLength(), float(c.capacity));
    const TrackedEvent* start = LastEvent("StartFinishRamp");
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(start->dimensions.size(), 1u);
    EXPECT_EQ(std::get<bool>(start->dimensions[0].second), c.capacity >= 50);

    // A long run ends in slow motion with the final stroke allowed; a short one is graded 0.5.
    RunUntil([&] { return gc()._isDrawingReady || finish().Jumped(); }, c.duration + 3.0f);
    if (c.longRun) {
        EXPECT_TRUE(gc()._isDrawingReady);
        EXPECT_FALSE(gc()._validateEndScore);
        EXPECT_FLOAT_EQ(gc().JumpForceAdderRatio, 1.0f);
        EXPECT_NEAR(Time::timeScale(), 0.1f, 1e-6f);
    } else {
        EXPECT_TRUE(finish().Jumped());
        EXPECT_FALSE(gc()._isDrawingReady);
        EXPECT_FLOAT_EQ(gc().JumpForceAdderRatio, 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Capacities, FinishRunTest,
                         ::testing::Values(RunCase{50, true, true, true, 3.5f},
                                           RunCase{49, true, false, false, 1.96f},
                                           RunCase{50, false, false, false, 2.0f},
                                           RunCase{85, false, false, true, 3.4f},
                                           RunCase{84, false, false, false, 3.36f}));

class BoostFinishTest : public EndingFixture, public ::testing::WithParamInterface<bool> {};

// A rider that comes to the line in boost gets 15 more units of ramp and a longer jump.
TEST_P(BoostFinishTest, BoostAddsRampAndJumpShare) {
    const bool boost = GetParam();
    StartGame();
    finish().ShowEndWidgetOnShortRuns = false;
    PlayLevel(1);
    ToTheLine(20, boost);
    ASSERT_TRUE(RunUntil([&] { return ReachedEnd(); }, 3.0f));
    Frame();
    EXPECT_EQ(finish().BoostForFinish(), boost);
    EXPECT_FLOAT_EQ(finish().FinishRampLength(), boost ? 35.0f : 20.0f);
    const float e = finish().Elevation();
    ASSERT_GT(e, 0.0f);
    const float k = boost ? 0.4f : 0.3f;
    EXPECT_NEAR(finish().GetJumpPosition(glm::vec3(0.0f), 100.0f).x, 100.0f + 25.0f + k * e * 100.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Boost, BoostFinishTest, ::testing::Bool());

struct PitchCase {
    int capacity;
    bool plays;
};
class RiseSoundTest : public EndingFixture, public ::testing::WithParamInterface<PitchCase> {};

// pitch = (T + 0.3) * 0.8 / 3.2: runs under about 0.7 s are silent.
TEST_P(RiseSoundTest, RiseIsSilentAtLowPitch) {
    const PitchCase c = GetParam();
    StartGame();
    PlayLevel(1);
    ToTheLine(c.capacity);
    const bool ok = RunUntil([&] { return ReachedEnd(); }, 3.0f);
    if (!ok) {
        std::fprintf(stderr, "pos %f %f state %d dead %d playing %d end %f ts %f pause %d\n", RiderPos().x,
                     RiderPos().y, int(rider().GetState()), rider().IsDead(), gc().IsLevelPlaying,
                     WorldBuilder::Instance->EndLinePosX(), Time::timeScale(), gc().GameInPause);
    }
    ASSERT_TRUE(ok);
    Frame();
    const float pitch = (float(c.capacity) * 0.04f + 0.3f) * 0.25f;
    EXPECT_NEAR(finish().RisePitch(), pitch, 1e-5f);
    const PlayedSound* rise = LastSound("Rise");
    ASSERT_EQ(rise != nullptr, c.plays);
    if (rise) {
        EXPECT_NEAR(rise->pitch, pitch, 1e-5f);
        EXPECT_FLOAT_EQ(rise->volume, 0.3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Pitches, RiseSoundTest,
                         ::testing::Values(PitchCase{0, false}, PitchCase{17, false}, PitchCase{18, true},
                                           PitchCase{40, true}));

TEST_F(FinishTest, JumpGrowsWithTheCrossingHeightUpTo300) {
    StartGame();
    PlayLevel(1);
    struct Case {
        float height, duration, force;
    };
    for (const Case c : {Case{-30.0f, 3.0f, 30.0f}, Case{0.0f, 3.0f, 30.0f}, Case{150.0f, 7.0f, 165.0f},
                         Case{300.0f, 11.0f, 300.0f}, Case{450.0f, 11.0f, 300.0f}}) {
        rider()._startAnimYpos = c.height;
        EXPECT_NEAR(finish().EndingDuration(), c.duration, 1e-4f) << c.height;
        EXPECT_NEAR(finish().EndingJumpForce(), c.force, 1e-3f) << c.height;
    }
    // Landing point: F + 25 + 0.3 e F ahead, 30 and the crossing height below.
    rider()._startAnimYpos = 150.0f;
    const glm::vec3 p = finish().GetJumpPosition({10.0f, 50.0f, 0.0f}, 100.0f);
    EXPECT_NEAR(p.x, 10.0f + 100.0f + 25.0f + 0.3f * 0.5f * 100.0f, 1e-3f);
    EXPECT_NEAR(p.y, 50.0f - 30.0f - 150.0f, 1e-3f);
}

// The whole long ending: the final stroke drawn in slow motion, ridden, the jump, the landing,
// the level's completion and the save.
TEST_F(FinishTest, FinalStrokeIsDrawnInSlowMotionRiddenAndTheLevelCompletes) {
    StartGame();
    PlayLevel(1);
    ToTheLine(60);
    ASSERT_TRUE(RunUntil([&] { return ReachedEnd(); }, 3.0f));
    ASSERT_TRUE(RunUntil([&] { return gc()._isDrawingReady; }, 8.0f));
    RampDrawer& drawer = *RampDrawer::Instance;
    const size_t rampsBefore = gc()._ramps.size();
    EXPECT_GT(rampsBefore, 20u);                 // the finish ramp
    const glm::vec3 start = drawer._drawEndPos;  // where the finish ramp ends

    // Drawn anywhere: down to the right, then up, one unit a frame.
    const glm::vec3 from = RiderPos() + glm::vec3(-4.0f, -6.0f, 0.0f);
    Pointer(RawInputEvent::Kind::PointerDown, from);
    Frame();
    EXPECT_TRUE(gc()._isDrawing);
    const glm::vec2 path[] = {{6.0f, -3.0f}, {12.0f, -2.0f}, {17.0f, 3.0f}};
    glm::vec2 at(0.0f);
    for (const glm::vec2& to : path) {
        const int steps = int(std::ceil(glm::length(to - at) / 0.8f));
        for (int i = 1; i <= steps; ++i) {
            const glm::vec2 p = at + (to - at) * (float(i) / float(steps));
            Pointer(RawInputEvent::Kind::PointerMove, from + glm::vec3(p, 0.0f));
            Frame();
            EXPECT_NEAR(Time::timeScale(), 0.1f, 1e-6f);
        }
        at = to;
    }
    Pointer(RawInputEvent::Kind::PointerUp, from + glm::vec3(at, 0.0f));
    Frame();
    EXPECT_TRUE(gc()._isDrawFinish);
    EXPECT_FALSE(gc()._isDrawingReady);
    EXPECT_FLOAT_EQ(gc().CurrentTimeScale, 1.0f);
    // The stroke was moved to start where the finish ramp ends.
    Ramp* first = nullptr;
    for (size_t i = rampsBefore; i < gc()._ramps.size() && !first; ++i) first = gc()._ramps[i].Get();
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(glm::length(first->StartPos - start), 0.0f, 1e-3f);

    bool slid = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            slid = slid || rider().GetState() == CharacterState::Sliding;
            return finish().Jumped();
        },
        12.0f));
    EXPECT_TRUE(slid);
    EXPECT_FALSE(gc()._isDrawFinish);
    ASSERT_TRUE(RunUntil([&] { return !gc().IsLevelPlaying; }, 15.0f));
    const int landed = finish().LandedPanelIndex();
    EXPECT_GE(landed, 0);
    EXPECT_FLOAT_EQ(gc().LastScore, 10.0f + 10.0f * float(landed));
    EXPECT_EQ(LevelIdx(), 2);
    std::ifstream in(dir / "save.json");
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json save = nlohmann::json::parse(text.str());
    EXPECT_EQ(save["GameSave"]["LevelIdx"], 2);
    EXPECT_TRUE(gc()._ramps.empty());

    // The state dump tells the ending.
    ASSERT_TRUE(Exec("DumpState dump.json"));
    std::ifstream dumpFile(dir / "dump.json");
    std::stringstream dumpText;
    dumpText << dumpFile.rdbuf();
    const nlohmann::json dump = nlohmann::json::parse(dumpText.str());
    const nlohmann::json& ending = dump.at("ending");
    EXPECT_FLOAT_EQ(ending.at("JumpForceAdderRatio").get<float>(), 1.0f);
    EXPECT_FALSE(ending.at("_validateEndScore").get<bool>());
    EXPECT_FALSE(ending.at("_isDrawingReady").get<bool>());
    EXPECT_FALSE(ending.at("_isDrawing").get<bool>());
    EXPECT_FALSE(ending.at("_isDrawFinish").get<bool>());
    EXPECT_FLOAT_EQ(ending.at("LastScore").get<float>(), gc().LastScore);
    EXPECT_FLOAT_EQ(ending.at("finishRampLength").get<float>(), 60.0f);
    EXPECT_EQ(ending.at("landedPanelIndex").get<int>(), landed);
    ASSERT_EQ(ending.at("panelValues").size(), 25u);
    EXPECT_EQ(ending.at("panelValues")[0].get<int>() % 10, 0);
}

// A final stroke that leaves the rider standing never gives it the second of flight that ends
// the ride; after a while it jumps anyway instead of waiting forever.
TEST_F(FinishTest, ARiderStuckOnItsFinalStrokeJumpsAfterAWhile) {
    StartGame();
    PlayLevel(1);
    ToTheLine(60);
    ASSERT_TRUE(RunUntil([&] { return gc()._isDrawingReady; }, 10.0f));
    const glm::vec3 p = RiderPos() + glm::vec3(2.0f, -3.0f, 0.0f);
    Pointer(RawInputEvent::Kind::PointerDown, p);
    Frame();
    Pointer(RawInputEvent::Kind::PointerUp, p);
    Frame();
    ASSERT_TRUE(gc()._isDrawFinish);
    rider().SetState(CharacterState::Idle);  // standing still on the finish ramp
    Seconds(finish().FinalStrokeRideLimit - 0.5f);
    EXPECT_FALSE(finish().Jumped());
    EXPECT_TRUE(rider().IsGrounded());
    ASSERT_TRUE(RunUntil([&] { return finish().Jumped(); }, 1.0f));
    EXPECT_FALSE(gc()._isDrawFinish);
    EXPECT_TRUE(gc()._ramps.empty());
}

}  // namespace
}  // namespace vorlin::testing
