// The end widget: grading by angle at the band edges, the tiles it lights, the first-tap-only
// rule, the time it gives back, and a tap through the interface during a real finish.
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "game/ending/EndWidget.h"
#include "tests/ending/EndingFixture.h"

namespace vorlin::testing {
namespace {

// One cursor angle and the grade it must give. The ratio is what ends up in JumpForceAdderRatio,
// and the sound is the one played with the grade.
struct GradeCase {
    float angle;
    bool easy;
    EndState state;
    float ratio;
    const char* sound;
};

class EndWidgetGradeTest : public ::testing::TestWithParam<GradeCase> {};

// The last argument of Grade marks a miss; it is false here, so the angle alone decides. In normal
// mode 40 is Good with ratio 0.9 and 40.01 is Perfect with 1.2. Easy mode widens the Perfect band
// to between 28.5 and 62.5, so 30 is Perfect there.
TEST_P(EndWidgetGradeTest, AngleGivesGrade) {
    const GradeCase c = GetParam();
    const EndGrade g = EndWidget::Grade(c.angle, c.easy, false);
    EXPECT_EQ(g.state, c.state) << c.angle << (c.easy ? " easy" : " normal");
    EXPECT_FLOAT_EQ(g.ratio, c.ratio);
    EXPECT_STREQ(g.sound, c.sound);
}

constexpr EndState P = EndState::Perfect, G = EndState::Good, N = EndState::Normal;

// The Perfect and Good tests are strict: the band edges fall to the grade outside.
INSTANTIATE_TEST_SUITE_P(
    Bands, EndWidgetGradeTest,
    ::testing::Values(GradeCase{45.0f, false, P, 1.2f, "SuccessQTE"},
                      GradeCase{40.0f, false, G, 0.9f, "HighQTE"},
                      GradeCase{40.01f, false, P, 1.2f, "SuccessQTE"},
                      GradeCase{51.0f, false, G, 0.9f, "HighQTE"}, GradeCase{17.0f, false, N, 0.8f, "MedQTE"},
                      GradeCase{17.2f, false, G, 0.9f, "HighQTE"}, GradeCase{74.0f, false, N, 0.8f, "MedQTE"},
                      GradeCase{73.9f, false, G, 0.9f, "HighQTE"}, GradeCase{0.0f, false, N, 0.8f, "MedQTE"},
                      GradeCase{90.0f, false, N, 0.8f, "MedQTE"}, GradeCase{28.5f, true, G, 0.9f, "HighQTE"},
                      GradeCase{62.5f, true, G, 0.9f, "HighQTE"},
                      GradeCase{30.0f, true, P, 1.2f, "SuccessQTE"}, GradeCase{6.0f, true, N, 0.8f, "MedQTE"},
                      GradeCase{85.0f, true, N, 0.8f, "MedQTE"}, GradeCase{84.9f, true, G, 0.9f, "HighQTE"}));

// The miss flag is looked at before the angle: 45 would be Perfect, yet it gives ratio 0 and the
// fail sound.
TEST(EndWidgetGrades, AMissFailsWhateverTheAngle) {
    for (float a : {0.0f, 45.0f, 90.0f}) {
        const EndGrade g = EndWidget::Grade(a, false, true);
        EXPECT_EQ(g.state, EndState::Fail);
        EXPECT_FLOAT_EQ(g.ratio, 0.0f);
        EXPECT_STREQ(g.sound, "BadQTE");
    }
}

// The white tiles expected to light, by index, with the centre tile kept apart because it can
// light together with a white tile or alone.
struct TileCase {
    float angle;
    bool easy;
    std::vector<int> tiles;
    bool centre;
};

class EndWidgetTileTest : public ::testing::TestWithParam<TileCase> {};

// Lower bounds are inclusive; tile and grade bands differ a little (17.2 is Good on tile 7).
TEST_P(EndWidgetTileTest, AngleLightsTiles) {
    const TileCase c = GetParam();
    // Starts as true so that TilesAt has to write false itself; a value left untouched would fail
    // the cases without the centre.
    bool centre = true;
    EXPECT_EQ(EndWidget::TilesAt(c.angle, c.easy, centre), c.tiles) << c.angle;
    EXPECT_EQ(centre, c.centre) << c.angle;
}

// Indices rise as the angle falls, from tile 0 at 90 to tile 8 near 0. At 85 the lower bound still
// gives tile 0, and 84.9 gives tile 1. Easy mode joins tiles into wider bands, so 70 lights 1 and
// 2, while 28.5 lights the centre alone.
INSTANTIATE_TEST_SUITE_P(
    Tiles, EndWidgetTileTest,
    ::testing::Values(TileCase{90.0f, false, {0}, false}, TileCase{85.0f, false, {0}, false},
                      TileCase{84.9f, false, {1}, false}, TileCase{73.5f, false, {1}, false},
                      TileCase{62.5f, false, {2}, false}, TileCase{51.0f, false, {3}, false},
                      TileCase{45.0f, false, {4}, true}, TileCase{40.0f, false, {4}, true},
                      TileCase{39.9f, false, {5}, false}, TileCase{17.5f, false, {6}, false},
                      TileCase{17.2f, false, {7}, false}, TileCase{5.9f, false, {8}, false},
                      TileCase{85.0f, true, {0}, false}, TileCase{70.0f, true, {1, 2}, false},
                      TileCase{28.5f, true, {}, true}, TileCase{20.0f, true, {6, 7}, false},
                      TileCase{3.0f, true, {8}, false}));

using EndWidgetTest = EndingFixture;

TEST_F(EndWidgetTest, OnlyTheFirstResultCountsAndTimeComesBack) {
    StartGame();
    PlayLevel(3);
    EndWidget& w = *EndWidget::Instance;
    ASSERT_FALSE(w.IsEasy());
    // Stands in for the slow motion of a real finish, so the test can show that the widget gives
    // the time back.
    gc().CurrentTimeScale = 0.01f;
    w.StartEndCursor(1.0f);
    EXPECT_TRUE(w.Shown());
    EXPECT_NEAR(w.CursorAngle(), 90.0f, 1e-3f);
    Frame(30);  // the cursor swings on real time, slow motion or not
    EXPECT_NEAR(w.CursorAngle(), 45.0f, 3.0f);
    // Placing the cursor by hand frees the grade from the exact frame: 45.5 lies inside the
    // Perfect band of 40 to 51 and lights tile 4 with the centre.
    w.EndCursor->SetLocalEulerAngles({0.0f, 0.0f, 45.5f});
    w.CheckEndValue(false);
    EXPECT_EQ(w.LastState(), EndState::Perfect);
    EXPECT_FLOAT_EQ(gc().JumpForceAdderRatio, 1.2f);
    EXPECT_TRUE(gc()._validateEndScore);
    EXPECT_EQ(CountSounds("SuccessQTE"), 1);
    const TrackedEvent* qte = LastEvent("endingQTE");
    ASSERT_NE(qte, nullptr);
    // Dimensions are read by position, the grade's name first and the level second.
    EXPECT_EQ(std::get<std::string>(qte->dimensions[0].second), "Perfect");
    EXPECT_EQ(std::get<int>(qte->dimensions[1].second), 3);

    // A second tap while the feedback plays changes nothing.
    w.EndCursor->SetLocalEulerAngles({0.0f, 0.0f, 5.0f});
    // On its own, 5 degrees would grade Normal, and the call after it would be a miss. Both are
    // dropped because a result is already in.
    w.CheckEndValue(false);
    w.CheckEndValue(true);
    EXPECT_EQ(w.LastState(), EndState::Perfect);
    EXPECT_FLOAT_EQ(gc().JumpForceAdderRatio, 1.2f);
    EXPECT_EQ(CountSounds("SuccessQTE") + CountSounds("MedQTE") + CountSounds("BadQTE"), 1);
    EXPECT_TRUE(w.WhiteTiles[4]->gameObject().activeSelf());
    EXPECT_TRUE(w.CenterTile->gameObject().activeSelf());

    // The widget closes after the feedback, then time eases back from 0.02 to 1 in 0.3 s.
    Seconds(0.9f);
    // The feedback holds the widget and the slow time at 0.9 s. By 1.1 s the widget is closed and
    // time is on its way up, and by 1.5 s it is back to 1.
    EXPECT_TRUE(w.Shown());
    EXPECT_FLOAT_EQ(gc().CurrentTimeScale, 0.01f);
    Seconds(0.2f);
    EXPECT_FALSE(w.Shown());
    EXPECT_LT(gc().CurrentTimeScale, 1.0f);
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(gc().CurrentTimeScale, 1.0f);
    EXPECT_FALSE(w.WhiteTiles[4]->gameObject().activeSelf());

    // A new showing takes a new result.
    w.StartEndCursor(1.0f);
    // StartEndCursor clears the finished state; without that the first-result rule would refuse
    // answers for good.
    EXPECT_FALSE(w.Complete());
    EXPECT_NEAR(w.CursorAngle(), 90.0f, 1e-3f);
}

TEST_F(EndWidgetTest, AMissClosesAtOnceAndRestoresTimeQuickly) {
    StartGame();
    PlayLevel(3);
    EndWidget& w = *EndWidget::Instance;
    gc().CurrentTimeScale = 0.01f;
    w.StartEndCursor(1.0f);
    // A miss has no feedback to wait for, so the widget is hidden within this call and time is
    // back to 1 within 0.25 s.
    w.CheckEndValue(true);
    EXPECT_FALSE(w.Shown());
    EXPECT_EQ(w.LastState(), EndState::Fail);
    EXPECT_FLOAT_EQ(gc().JumpForceAdderRatio, 0.0f);
    EXPECT_EQ(CountSounds("BadQTE"), 1);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(gc().CurrentTimeScale, 1.0f);
}

// A short run with some ice shows the widget; a tap anywhere on the screen stops the cursor, the
// grade is the ending's, and the rider jumps once time is back.
TEST_F(EndWidgetTest, ATapDuringAShortRunGradesTheEnding) {
    StartGame();
    PlayLevel(3);
    ToTheLine(20);
    ASSERT_TRUE(RunUntil([&] { return ReachedEnd(); }, 3.0f));
    EndWidget& w = *EndWidget::Instance;
    ASSERT_TRUE(RunUntil([&] { return w.Shown(); }, 1.0f));
    Frame(2);
    EXPECT_NEAR(Time::timeScale(), 0.01f, 1e-6f);
    EXPECT_FALSE(gc()._validateEndScore);
    const glm::vec2 centre(1080.0f * 0.5f, 1920.0f * 0.5f);
    // Press and release go in separate frames, as in a real tap, and pass through the pointer
    // input rather than calling CheckEndValue.
    PointerScreen(RawInputEvent::Kind::PointerDown, centre);
    Frame();
    PointerScreen(RawInputEvent::Kind::PointerUp, centre);
    Frame();
    ASSERT_TRUE(w.Complete());
    EXPECT_NE(w.LastState(), EndState::Fail);
    EXPECT_TRUE(gc()._validateEndScore);
    const float ratio = gc().JumpForceAdderRatio;
    // Where the swinging cursor stops is not fixed here, so the ratio of any hit will do; only a
    // miss would give 0.
    EXPECT_TRUE(ratio == 0.8f || ratio == 0.9f || ratio == 1.2f) << ratio;
    // The result is in, but the jump waits until the feedback is over and time runs again.
    EXPECT_FALSE(finish().Jumped());
    ASSERT_TRUE(RunUntil([&] { return finish().Jumped(); }, 3.0f));
    // The ratio graded at the tap must still hold at the jump.
    EXPECT_FLOAT_EQ(gc().JumpForceAdderRatio, ratio);
}

TEST_F(EndWidgetTest, UnansweredWidgetCountsAsAMiss) {
    StartGame();
    PlayLevel(3);
    ToTheLine(20);
    ASSERT_TRUE(RunUntil([&] { return EndWidget::Instance->Shown(); }, 4.0f));
    // The limit is read from the finish itself, plus 0.2 s of slack, so the test follows a change
    // of that delay.
    ASSERT_TRUE(
        RunUntil([&] { return EndWidget::Instance->Complete(); }, finish().EndWidgetMissAfter + 0.2f));
    EXPECT_EQ(EndWidget::Instance->LastState(), EndState::Fail);
    EXPECT_FLOAT_EQ(gc().JumpForceAdderRatio, 0.0f);
    // A missed ending still has to reach the jump, or the level would never finish.
    ASSERT_TRUE(RunUntil([&] { return finish().Jumped(); }, 3.0f));
}

}  // namespace
}  // namespace vorlin::testing
