// The line test of a finished stroke, on chains of segments built by hand.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/ramps/Ramp.h"
#include "game/ramps/TutoRampCheck.h"

namespace vorlin::testing {
namespace {

// Builds strokes as linked Ramp components and collects log lines, since the check reports the
// result of each of its conditions through the log.
class TutoRampCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Instance().Reset();
        Log::SetEcho(false);
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed; a later log line would otherwise write into a dead object.
        sink = Log::AddSink([this](LogLevel, std::string_view m) { logs.emplace_back(m); });
    }
    void TearDown() override {
        Log::RemoveSink(sink);
        Log::SetEcho(true);
        Application::Instance().Reset();
    }
    // A chain through the points; returns its last segment.
    Ramp* Chain(const std::vector<glm::vec3>& points) {
        // Neighbouring segments share a corner and are linked both ways, so n points make n - 1
        // ramps. A single point makes none and returns null, which callers must not dereference.
        Ramp* previous = nullptr;
        for (size_t i = 1; i < points.size(); ++i) {
            Ramp* r = Application::Instance().scene().CreateGameObject("Ramp")->AddComponent<Ramp>();
            r->StartPos = points[i - 1];
            r->EndPos = points[i];
            if (previous) {
                r->PreviousRamp = previous;
                previous->NextRamp = r;
            }
            previous = r;
        }
        return previous;
    }
    std::vector<std::string> logs;
    int sink = 0;
};

// The guide runs 10 units along x, so in the cases below x measures progress along it and y the
// distance to its side.
const glm::vec3 kA(0, 0, 0), kB(10, 0, 0);

TEST_F(TutoRampCheckTest, EveryZoneWantsAStrokeThatFollowsTheLineFromStartToEnd) {
    // Accepted strokes are the ones the rider can ride to the safe spot; the rest would drop it
    // short, into the gap or onto the spikes.
    struct Case {
        const char* what;
        // The cases sit on both sides of each limit: a start 0.2 along passes and 1.2 fails, an
        // end at 9.5 passes and 8.9 fails, an overshoot of 1.2 passes and 1.6 fails, and straying
        // 0.8 sideways passes while 1.2 fails. The backward leg ends well at 9.5 but is refused
        // for going from 6 back to 4.
        std::vector<glm::vec3> corners;
        bool valid;
    } cases[] = {
        {"on the line", {{0.2f, 0.1f, 0}, {5, 0.4f, 0}, {9.5f, 0.3f, 0}}, true},
        {"a little past the end", {{0, 0, 0}, {11.2f, 0, 0}}, true},
        {"inside the corridor", {{0, 0.5f, 0}, {5, -0.8f, 0}, {10, 0.8f, 0}}, true},
        {"start too far", {{1.2f, 0, 0}, {10, 0, 0}}, false},
        {"stops short", {{0, 0, 0}, {8.9f, 0, 0}}, false},
        {"runs far past the end", {{0, 0, 0}, {11.6f, 0, 0}}, false},
        {"strays from the line", {{0, 0, 0}, {5, 1.2f, 0}, {10, 0, 0}}, false},
        {"ends more than 3 units away but elsewhere", {{0, 0, 0}, {0, 3.5f, 0}}, false},
        {"backward leg", {{0, 0, 0}, {6, 0, 0}, {4, 0.1f, 0}, {9.5f, 0, 0}}, false},
        {"backwards", {{10, 0, 0}, {0, 0, 0}}, false},
        {"a tap", {{0, 0, 0}}, false},
    };
    // With the straight flag set, perfect mode must give the same verdicts as free mode.
    for (const bool perfect : {false, true})
        for (const Case& c : cases)
            EXPECT_EQ(TutoRampCheck::IsStrokeValid(c.corners, kA, kB, perfect, true), c.valid)
                << c.what << (perfect ? " (perfect)" : "");
}

TEST_F(TutoRampCheckTest, PerfectDrawingAlsoNeedsAStraightStroke) {
    struct Case {
        const char* what;
        std::vector<glm::vec3> corners;
        // The flag is handed to the check rather than measured from the corners, which is why a
        // plain two-point line can stand for a crooked stroke.
        bool straight, perfectValid, freeValid;
    } cases[] = {
        {"on the line", {{0.2f, 0.1f, 0}, {9.5f, 0.3f, 0}}, true, true, true},
        {"not straight", {{0, 0, 0}, {10, 0, 0}}, false, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TutoRampCheck::IsStrokeValid(c.corners, kA, kB, true, c.straight), c.perfectValid)
            << c.what;
        EXPECT_EQ(TutoRampCheck::IsStrokeValid(c.corners, kA, kB, false, c.straight), c.freeValid) << c.what;
    }
    // Drops the lines logged by the loop, so only the next call is compared.
    logs.clear();
    TutoRampCheck::IsStrokeValid({{0.2f, 0.1f, 0}, {9.5f, 0.3f, 0}}, kA, kB, true, true);
    // Whole vectors are compared, so the order, the exact wording with its leading space, and the
    // absence of further lines all matter to this test.
    const std::vector<std::string> expected = {" Good Start ? True", " End reached ? True",
                                               " Ranp is straight ? True", " Ang is good ? True",
                                               " Follows the line ? True"};
    EXPECT_EQ(logs, expected);
}

TEST_F(TutoRampCheckTest, BackwardStrokeFailsAngleAndEndThoughItsSegmentsAreAligned) {
    // Starts at the guide's end and finishes about 11 units away from it, beyond the guide's
    // start.
    Ramp* last = Chain({{10, 0, 0}, {6, 0, 0}, {2, 0, 0}, {-1, 0.1f, 0}});
    logs.clear();
    // Straightness is passed as true, so the refusal has to come from the stroke's position and
    // direction.
    EXPECT_FALSE(TutoRampCheck::IsStrokeValid(TutoRampCheck::StrokeCorners(*last), kA, kB, true, true));
    EXPECT_NE(std::find(logs.begin(), logs.end(), " End reached ? False"), logs.end());
    EXPECT_NE(std::find(logs.begin(), logs.end(), " Ang is good ? False"), logs.end());
    // Aligned, but each end lies left of the one before.
    EXPECT_FALSE(TutoRampCheck::TutoRampIsStraight(*last));
}

TEST_F(TutoRampCheckTest, OnlyStrokesOfThreeSegmentsOrMoreCanBeCrooked) {
    // A zigzag: every turn is 90 degrees.
    EXPECT_TRUE(TutoRampCheck::TutoRampIsStraight(*Chain({{0, 0, 0}, {1, 1, 0}})));
    // Two segments pass even with a right angle between them; the third segment on the next line
    // is what makes the same zigzag fail.
    EXPECT_TRUE(TutoRampCheck::TutoRampIsStraight(*Chain({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}})));
    EXPECT_FALSE(TutoRampCheck::TutoRampIsStraight(*Chain({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}})));
    // Slopes of 0.02, -0.02 and 0.05 turn the stroke by about 2 and 4 degrees, which still counts
    // as straight.
    EXPECT_TRUE(
        TutoRampCheck::TutoRampIsStraight(*Chain({{0, 0, 0}, {1, 0.02f, 0}, {2, 0, 0}, {3, 0.05f, 0}})));
}

TEST_F(TutoRampCheckTest, GraphWalksBackFromTheLastSegmentAndFindsTheStrokeStart) {
    Ramp* last = Chain({{1, 2, 0}, {2, 2, 0}, {3, 2, 0}, {4, 2, 0}});
    const std::vector<Ramp*> g = TutoRampCheck::CreateRampGraph(*last);
    // Three segments give two entries because the last segment itself is left out; the list runs
    // from its predecessor back to the first.
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0], last->PreviousRamp.Get());
    EXPECT_EQ(g[1]->StartPos, glm::vec3(1, 2, 0));
    EXPECT_EQ(TutoRampCheck::GetChainedRampStartPos(*last), glm::vec3(1, 2, 0));
    const std::vector<glm::vec3> corners = {{1, 2, 0}, {2, 2, 0}, {3, 2, 0}, {4, 2, 0}};
    // Corners come in drawing order, the reverse of the graph's walk, and include both ends: three
    // segments, four corners.
    EXPECT_EQ(TutoRampCheck::StrokeCorners(*last), corners);
}

TEST_F(TutoRampCheckTest, AlignmentAcceptsParallelAndOppositeDirectionsOnly) {
    // Length plays no part: this pair is about 6 degrees apart and passes, while (1, 0.5) below is
    // about 27 degrees off and fails.
    EXPECT_TRUE(TutoRampCheck::PointsAreAligned({1, 0, 0}, {5, 0.5f, 0}));
    // Opposite directions count as aligned, so alignment alone can't tell a backward stroke from a
    // forward one.
    EXPECT_TRUE(TutoRampCheck::PointsAreAligned({1, 0, 0}, {-2, 0.1f, 0}));
    EXPECT_FALSE(TutoRampCheck::PointsAreAligned({1, 0, 0}, {1, 0.5f, 0}));
    EXPECT_FALSE(TutoRampCheck::PointsAreAligned({1, 0, 0}, {0, 0, 0}));  // no direction
}

}  // namespace
}  // namespace vorlin::testing
