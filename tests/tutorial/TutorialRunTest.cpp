// Level 0 played through the real loop: each zone stops the rider, shows its clip, accepts the
// stroke it asks for, and the rider rides it past the zone's safe spot.
#include "engine/render/LineRenderer.h"
#include "tests/tutorial/TutorialFixture.h"

namespace vorlin::testing {
namespace {

class TutorialRunTest : public TutorialFixture {};

TEST_F(TutorialRunTest, FollowingTheHintsCrossesEveryZoneAndFinishesTheTutorial) {
    StartGame();
    ASSERT_EQ(save().LevelIdx, 0);
    for (int i = 0; i < 3; ++i) {
        PlayUntilZone(i);
        // The rider waits standing on the floor, never held in the air.
        EXPECT_TRUE(Rider()->IsGrounded()) << "zone " << i << " stopped the rider in the air";
        Frame();  // the zone's slow motion starts with the next frame
        // The gap and the climb start on floor 1, the spikes lie on floor 2.
        const float y = Rider()->transform().Position().y;
        if (i < 2)
            EXPECT_NEAR(y, 11.0f, 1.0f) << "zone " << i;
        else
            EXPECT_GT(y, 21.0f) << "the rider did not climb";
        EXPECT_FLOAT_EQ(Time::timeScale(), FrameLoop::Instance->TutoTimeScale);
        DrawZoneLine();
        EXPECT_EQ(manager().ActiveZone.Get(), nullptr) << "zone " << i << " refused the guided stroke";
        for (int f = 0; f < 1200 && !zone(i)->_validated; ++f) Frame();
        EXPECT_TRUE(zone(i)->_validated) << "rider stuck at x " << RiderX() << " after zone " << i;
    }
    EXPECT_TRUE(manager().TutoFinished);
    for (int f = 0; f < 1200 && !FrameLoop::Instance->EndReached; ++f) Frame();
    EXPECT_TRUE(FrameLoop::Instance->EndReached) << "rider at x " << RiderX();
}

TEST_F(TutorialRunTest, FollowingTheFinalHintEndsTheTutorialLevelAndOpensLevelOne) {
    StartGame();
    for (int i = 0; i < 3; ++i) {
        PlayUntilZone(i);
        DrawZoneLine();
    }
    // A short finish run ends on the score panels by itself; a long one asks for the final stroke,
    // which the final hint shows.
    for (int f = 0; f < 3000 && !gc()._isDrawingReady && save().LevelIdx == 0; ++f) Frame();
    if (gc()._isDrawingReady) {
        ASSERT_TRUE(manager().TutoFinal->activeSelf());
        const LineRenderer& line = *manager().lineFinal;
        Stroke(glm::vec2(line.GetPosition(0)), glm::vec2(line.GetPosition(2)), 0.5f);
        EXPECT_FALSE(manager().TutoFinal->activeSelf());
    }
    for (int f = 0; f < 3000 && save().LevelIdx == 0; ++f) Frame();
    EXPECT_EQ(save().LevelIdx, 1);
}

}  // namespace
}  // namespace vorlin::testing
