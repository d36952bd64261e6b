// Drawing through scripted pointer input: segments, chaining, ice costs, the end line, boost,
// bonus and tutorial zones, the empty bucket, haptics, culling and the final stroke.
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameManager.h"
#include "tests/ramps/DrawingFixture.h"

namespace vorlin::testing {
namespace {

class Drawing : public DrawingFixture {
protected:
    void SetUp() override {
        DrawingFixture::SetUp();
        GameController::GameSave()->LevelIdx = 3;  // past the tutorial level
    }
    int Capacity() const { return bucket->PlateformCapacity(); }
};

TEST_F(Drawing, TapMakesOneInvisibleSegmentThatCostsOneUnit) {
    // Without a move the start and the end coincide, so there is nothing to show or to collide
    // with. Opening the segment still takes its unit, and lifting from an empty segment adds none:
    // 30 - 1 = 29.
    Play({{1, "down", 0.5f, 1.0f}, {2, "up", 0.5f, 1.0f}});
    auto ramps = Ramps();
    ASSERT_EQ(ramps.size(), 1u);
    EXPECT_EQ(ramps[0]->gameObject().name, "Ramp_1");
    EXPECT_NEAR(glm::length(ramps[0]->EndPos - ramps[0]->StartPos), 0.0f, 1e-5f);
    EXPECT_FALSE(ramps[0]->MeshRenderer->enabled());
    EXPECT_FALSE(ramps[0]->HasCollisionShape());
    EXPECT_EQ(Capacity(), 29);
    EXPECT_FALSE(drawer->CurrentRamp);
}

TEST_F(Drawing, StrokeChainsFullSegmentsAndPaysOnePerSegmentPlusTheRelease) {
    Stroke({-4, 0}, {0.5f, 0}, 0.25f);
    auto ramps = Ramps();
    ASSERT_EQ(ramps.size(), 5u);
    // A stroke of 4.5 units makes four segments of one unit and a half one. UVStart is the
    // distance from the start of the stroke, here 0 to 4, so the texture runs on across the
    // joints.
    const float starts[] = {-4, -3, -2, -1, 0};
    const float ends[] = {-3, -2, -1, 0, 0.5f};
    for (size_t i = 0; i < ramps.size(); ++i) {
        EXPECT_NEAR(ramps[i]->StartPos.x, starts[i], 1e-3f) << i;
        EXPECT_NEAR(ramps[i]->EndPos.x, ends[i], 1e-3f) << i;
        EXPECT_NEAR(ramps[i]->UVStart, starts[i] + 4, 1e-3f) << i;
        EXPECT_EQ(ramps[i]->PreviousRamp.Get(), i ? ramps[i - 1] : nullptr) << i;
        EXPECT_EQ(ramps[i]->NextRamp.Get(), i + 1 < ramps.size() ? ramps[i + 1] : nullptr) << i;
        EXPECT_FALSE(ramps[i]->IsBoostRamp);
        EXPECT_TRUE(ramps[i]->HasCollisionShape());
        // Caps covered by a neighbour are hidden by the shader.
        const glm::vec4 links = ramps[i]->PropertyBlock().GetVector("_Links");
        // x stands for a neighbour before, y for one after: the first segment has (0, 1), the
        // middle ones (1, 1) and the last (1, 0).
        EXPECT_EQ(links.x, i > 0 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(links.y, i + 1 < ramps.size() ? 1.0f : 0.0f) << i;
    }
    // Five units for the five segments opened and one for lifting the finger from a segment that
    // has some length, which leaves 24.
    EXPECT_EQ(Capacity(), 30 - 5 - 1);
    EXPECT_FALSE(drawer->CurrentRamp);
    EXPECT_EQ(haptics.size(), 1u);  // the first completion of the stroke
}

TEST_F(Drawing, FastFingerMakesAtMostOneSegmentPerFrame) {
    // The finger jumps 8 units in one frame. No extra frames are run, so the check sees the state
    // right after the jump, with the finger still down.
    Play({{1, "down", -4, 0}, {2, "move", 4, 0}}, 0);
    size_t before = Ramps().size();
    EXPECT_EQ(before, 2u);  // the first full segment and the next one opened
    // The finger rests now, yet each frame closes one more full segment towards it and opens the
    // next, so the count grows by exactly one.
    for (int i = 0; i < 5; ++i) {
        Frame();
        EXPECT_EQ(Ramps().size(), before + 1) << "frame " << i;
        before = Ramps().size();
    }
    // The run of full segments catches up with the finger in a straight line.
    for (Ramp* r : Ramps()) EXPECT_NEAR(r->StartPos.y, 0.0f, 1e-4f);
}

TEST_F(Drawing, HapticOnTheFirstAndEveryTenthSegmentOfAStroke) {
    // The longest stroke runs from x = -4 to 16.5, so the camera is centred near its middle and
    // moved back to keep it in view.
    camera->transform().SetPosition(glm::vec3(6.0f, 0.0f, -90.0f));
    struct Case {
        float length;  // a stroke of ceil(length) segments
        size_t pulses;
    };
    // 9.5 units make 10 segments and still one pulse, 10.5 make 11 segments and two, 20.5 make 21
    // and three.
    const Case cases[] = {{0.5f, 1}, {9.5f, 1}, {10.5f, 2}, {20.5f, 3}};
    float y = -6.0f;
    for (const auto& c : cases) {
        // Refilled for each stroke: together the four open 1 + 10 + 11 + 21 = 43 segments and pay
        // for four releases, more than the 30 units of the fixture.
        bucket->Init(100.0f, 0.0f);
        haptics.clear();
        const size_t before = Ramps().size();
        Stroke({-4, y}, {-4 + c.length, y}, 0.25f);
        y += 3.0f;
        EXPECT_EQ(Ramps().size() - before, size_t(std::ceil(c.length))) << c.length;
        EXPECT_EQ(haptics.size(), c.pulses) << c.length;
        for (const auto& h : haptics) EXPECT_EQ(h, "SelectionChange");
    }
}

TEST_F(Drawing, StrokeAcrossTheEndLineStopsThereWithOneMarker) {
    camera->transform().SetPosition(glm::vec3(kEndLineX, 0.0f, -40.0f));
    auto markers = [&] { return drawer->EndLineMarkerShowings(); };
    Stroke({kEndLineX - 2.8f, 0.5f}, {kEndLineX + 3, 0.5f}, 0.25f);
    ASSERT_FALSE(Ramps().empty());
    for (Ramp* r : Ramps()) {
        EXPECT_LE(r->EndPos.x, kEndLineX + 1e-4f);
        EXPECT_NEAR(r->EndPos.y, 0.5f, 1e-3f);
    }
    EXPECT_TRUE(gc->_spawnedRampDonut);
    EXPECT_EQ(markers(), 1);
    ASSERT_NE(drawer->EndLineMarker(), nullptr);
    EXPECT_TRUE(drawer->EndLineMarker()->activeSelf());
    EXPECT_NE(drawer->EndLineMarker()->GetComponentInChildren<SpriteRenderer>(), nullptr);

    // A second stroke across the line does not show the marker again, so the count stays at 1.
    Stroke({kEndLineX - 2, -2}, {kEndLineX + 2, -2}, 0.25f);
    EXPECT_EQ(markers(), 1);

    // A stroke that starts beyond the line draws nothing.
    const size_t count = Ramps().size();
    Stroke({kEndLineX + 1, 0}, {kEndLineX + 2, 0}, 0.25f);
    EXPECT_EQ(Ramps().size(), count);
}

TEST_F(Drawing, EndLineClampNeverChargesForSegmentsItDoesNotDraw) {
    camera->transform().SetPosition(glm::vec3(kEndLineX, 0.0f, -40.0f));
    // The finger jumps from far before the line to beyond it in one frame.
    Play({{1, "down", kEndLineX - 4.5f, 0}, {2, "move", kEndLineX + 3, 0}, {3, "up", kEndLineX + 3, 0}});
    // As for any fast stroke lifted at once: one full segment, the next one opened (one unit each),
    // and the release of an empty segment costs nothing.
    EXPECT_EQ(Capacity(), 28);
    // A segment is one unit long at most, so the first runs from 45.5 to 46.5 and stays well short
    // of the line, although the finger has already passed it.
    ASSERT_EQ(Ramps().size(), 2u);
    EXPECT_NEAR(Ramps()[0]->EndPos.x, kEndLineX - 3.5f, 1e-3f);
}

TEST_F(Drawing, StrokeHeldBeyondTheEndLineReachesTheLineWithNoEmptySegment) {
    camera->transform().SetPosition(glm::vec3(kEndLineX, 0.0f, -40.0f));
    struct Case {
        const char* name;
        float startX;  // relative to the line
        float step;    // finger travel per frame; the finger ends 3 units beyond the line
        float y;
    };
    // In the second case the full segments end 2.05, 1.05 and 0.05 before the line, so the last
    // piece has only 0.05 to cover. It must still be drawn, and no empty one may follow it. In the
    // third case a single move passes the line, and the chain has to reach it while the finger
    // rests.
    const Case cases[] = {
        {"slow finger", -2.8f, 0.25f, 0.5f},
        {"a chain lands just before the line", -3.05f, 0.45f, -1.5f},
        {"the finger jumps the line", -2.5f, 6.0f, -3.5f},
    };
    for (const auto& c : cases) {
        bucket->Init(100.0f, 0.0f);
        const size_t before = Ramps().size();
        const int capacity = Capacity();
        std::vector<Step> steps{{1, "down", kEndLineX + c.startX, c.y}};
        int frame = 1;
        // Running up to 3 + step and cutting with min puts the last move exactly 3 units beyond
        // the line. With a start of -2.5 and a step of 6 there is one move: 3.5 is cut to 3, and
        // 9.5 ends the loop.
        for (float x = c.startX + c.step; x < 3.0f + c.step; x += c.step)
            steps.push_back({++frame, "move", kEndLineX + std::min(x, 3.0f), c.y});
        // The finger rests beyond the line for a while before it lifts.
        steps.push_back({frame + 10, "up", kEndLineX + 3.0f, c.y});
        Play(steps);
        auto ramps = Ramps();
        ASSERT_GT(ramps.size(), before) << c.name;
        EXPECT_NEAR(ramps.back()->EndPos.x, kEndLineX, 1e-3f) << c.name;
        EXPECT_NEAR(ramps.back()->EndPos.y, c.y, 1e-3f) << c.name;
        for (size_t i = before; i < ramps.size(); ++i)
            EXPECT_GT(glm::length(ramps[i]->EndPos - ramps[i]->StartPos), 0.01f)
                << c.name << " segment " << i;
        // Every drawn segment and the release are paid, nothing more.
        EXPECT_EQ(capacity - Capacity(), int(ramps.size() - before) + 1) << c.name;
    }
}

struct CostCase {
    const char* name;
    bool boost, bonus, tutoZone, crossedTheLine;
    int expectedCost;  // for a stroke of 3 full segments and a half
};

TEST_F(Drawing, IceCostsInBoostBonusAndTutorialZones) {
    // The 3.5 units open four segments, and a normal level charges one more for the release.
    // Boost, bonus level and tutorial zone draw for free. Once the player has crossed the line,
    // boost no longer makes the stroke free: it costs 4, one less than the normal stroke.
    const CostCase cases[] = {
        {"normal", false, false, false, false, 4 + 1},
        {"boost", true, false, false, false, 0},
        {"boost near the end line", true, false, false, true, 4},
        {"bonus level", false, true, false, false, 0},
        {"tutorial zone", false, false, true, false, 0},
    };
    for (const auto& c : cases) {
        // Each case starts with no ramps, no open segment and a full bucket, so the cost and the
        // count below belong to one stroke.
        for (auto& r : gc->_ramps)
            if (r) r->Destroy();
        gc->_ramps.clear();
        drawer->CurrentRamp = nullptr;
        bucket->Init(30.0f, 0.0f);
        boost = c.boost;
        gc->IsBonusLevel = c.bonus;
        tutoZone = c.tutoZone;
        gc->PlayerCrossTheLine = c.crossedTheLine;
        Stroke({-4, 1}, {-0.5f, 1}, 0.25f);
        EXPECT_EQ(30 - Capacity(), c.expectedCost) << c.name;
        EXPECT_EQ(Ramps().size(), 4u) << c.name;
    }
}

TEST_F(Drawing, StrokeBegunInBoostStaysBoost) {
    boost = true;
    // The finger stays down half a unit into the first segment, so the boost ends in the middle of
    // the stroke.
    Play({{1, "down", -4, 0}, {2, "move", -3.5f, 0}}, 0);
    boost = false;
    // At one segment a frame, the three moves close segments at -3, -2 and -1 and open a new one
    // each time. The fourth has just been opened at -1 when the finger lifts, so it has no length
    // yet.
    Play({{1, "move", -2.5f, 0}, {2, "move", -1.5f, 0}, {3, "move", -0.5f, 0}, {4, "up", -0.5f, 0}});
    ASSERT_EQ(Ramps().size(), 4u);
    for (Ramp* r : Ramps()) {
        EXPECT_TRUE(r->IsBoostRamp);
        EXPECT_FLOAT_EQ(r->PropertyBlock().GetFloat("_isBoost"), 1.0f);
    }
    // Boost ended: the segments opened after it cost again (the release finds a zero-length end).
    EXPECT_EQ(Capacity(), 30 - 3);
    // The boost mark is taken at the touch, so a new stroke after the boost is a plain one.
    Stroke({-4, -3}, {-3.5f, -3}, 0.25f);
    EXPECT_FALSE(Ramps().back()->IsBoostRamp);
}

TEST_F(Drawing, EmptyBucketEndsTheStrokeAndNeedsANewTouch) {
    // Three units pay for opening three segments, which end at -3, -2 and -1. A fourth cannot be
    // paid for, so the stroke stops at x = -1 while the finger moves on.
    bucket->Init(3.0f, 0.0f);
    Play({{1, "down", -4, 0},
          {2, "move", -3.25f, 0},
          {3, "move", -2.5f, 0},
          {4, "move", -1.75f, 0},
          {5, "move", -1.0f, 0},
          {6, "move", -0.25f, 0},
          {7, "move", 0.5f, 0},
          {8, "move", 1.25f, 0}},
         0);
    EXPECT_EQ(Ramps().size(), 3u);
    EXPECT_EQ(Capacity(), 0);
    EXPECT_FALSE(drawer->CurrentRamp);
    EXPECT_EQ(noMoreIceShown, 1);
    EXPECT_NEAR(Ramps().back()->EndPos.x, -1.0f, 1e-3f);
    // The finger is still down from the Play before. Moving it further does not start a new
    // stroke, and lifting it hides the notice.
    Play({{1, "move", 2, 0}, {2, "up", 2, 0}});
    EXPECT_EQ(Ramps().size(), 3u);
    EXPECT_EQ(noMoreIceHidden, 1);
    // A new touch with an empty bucket shows the notice and draws nothing.
    Stroke({0, 2}, {1, 2}, 0.25f);
    EXPECT_EQ(Ramps().size(), 3u);
    EXPECT_EQ(noMoreIceShown, 2);
}

TEST_F(Drawing, RampsFarBehindTheCameraAreCulled) {
    Stroke({-4, 0}, {0.5f, 0}, 0.25f);
    ASSERT_EQ(Ramps().size(), 5u);
    Play({{1, "down", 3, 0}, {2, "move", 3.5f, 0}}, 0);  // a stroke in progress
    Ramp* current = drawer->CurrentRamp.Get();
    ASSERT_NE(current, nullptr);
    // The held finger would follow the moving camera: let it miss the plane meanwhile.
    drawer->_drawingPlane.point = glm::vec3(0.0f, 0.0f, -100.0f);
    // The ends at -3, -2 and -1 are now 100.2 units or more behind the camera and go, while the
    // end at 0 is 99.2 behind and stays. That leaves two of the five segments and the open one.
    camera->transform().SetPosition(glm::vec3(99.2f, 0.0f, -40.0f));
    Frame(2);
    auto ramps = Ramps();
    ASSERT_EQ(ramps.size(), 3u);  // the segments ending at -3, -2 and -1 are gone
    EXPECT_NEAR(ramps[0]->EndPos.x, 0.0f, 1e-3f);
    // Now everything is far behind. The open segment, some 496 units back, is spared because the
    // drawer still holds it as CurrentRamp.
    camera->transform().SetPosition(glm::vec3(500.0f, 0.0f, -40.0f));
    Frame(2);
    ASSERT_EQ(Ramps().size(), 1u);
    EXPECT_EQ(Ramps()[0], current);
}

TEST_F(Drawing, FinalStrokeIsMovedToStartAtTheLastRamp) {
    Stroke({-4, 0}, {-2.5f, 0}, 0.25f);
    const glm::vec3 last = drawer->lastRamp;
    EXPECT_NEAR(last.x, -2.5f, 1e-3f);
    const size_t before = Ramps().size();

    // The finish run has ended: the final stroke is allowed.
    loop->EndReached = true;
    loop->hooks.IsFinalStrokeAllowed = [this] { return gc->_isDrawingReady; };
    gc->_isDrawingReady = true;
    // A scale other than 1 makes the reset at the end of the stroke visible in the check below.
    gc->CurrentTimeScale = 0.1f;
    // The finger starts at (1, 3), but the ramps must start where the earlier stroke ended, at
    // (-2.5, 0). The shift is thus -3.5 in x and -3 in y.
    Stroke({1, 3}, {3.5f, 4}, 0.25f);

    EXPECT_FALSE(gc->_isDrawingReady);
    EXPECT_FALSE(gc->_isDrawing);
    EXPECT_TRUE(gc->_isDrawFinish);
    EXPECT_FLOAT_EQ(gc->CurrentTimeScale, 1.0f);
    EXPECT_FALSE(drawer->finalFirstRamp);
    auto ramps = Ramps();
    ASSERT_GT(ramps.size(), before + 1);
    Ramp* first = ramps[before];
    EXPECT_NEAR(first->StartPos.x, last.x, 1e-3f);
    EXPECT_NEAR(first->StartPos.y, last.y, 1e-3f);
    // The shift has to take the whole chain along: each segment still begins where the one before
    // it ends, and the texture runs on without a jump.
    for (size_t i = before + 1; i < ramps.size(); ++i) {
        EXPECT_NEAR(glm::length(ramps[i]->StartPos - ramps[i - 1]->EndPos), 0.0f, 1e-4f) << i;
        EXPECT_NEAR(ramps[i]->UVStart, ramps[i - 1]->UVEnd(), 1e-4f) << i;
    }
    EXPECT_EQ(drawer->lastRamp, last);  // the final stroke does not move it
}

TEST_F(Drawing, TheFinalPromptAndHintHandGoAsTheFinalStrokeStarts) {
    int promptsHidden = 0, hintHidden = 0;
    drawer->hooks.HideFinalPrompts = [&] { ++promptsHidden; };
    drawer->hooks.HideFinalTutorial = [&] { ++hintHidden; };
    loop->EndReached = true;
    loop->hooks.IsFinalStrokeAllowed = [this] { return gc->_isDrawingReady; };
    gc->_isDrawingReady = true;
    // The finger is not lifted here, so the hooks must have run at the start of the stroke and not
    // at its release. They may run more than once, hence the checks for at least one call.
    Play({{1, "down", 1, 3}, {2, "move", 1.5f, 3.2f}}, 0);
    ASSERT_TRUE(gc->_isDrawing);
    EXPECT_GE(promptsHidden, 1);
    EXPECT_GE(hintHidden, 1);
    Play({{1, "up", 1.5f, 3.2f}});
    EXPECT_TRUE(gc->_isDrawFinish);
}

TEST_F(Drawing, ClearRampsDestroysThem) {
    Stroke({-4, 0}, {-1.5f, 0}, 0.25f);
    // The copies outlive the list and turn null when their ramps are destroyed. The list is empty
    // at once, but the references are checked only after a frame has run.
    std::vector<Ref<Ramp>> refs(gc->_ramps.begin(), gc->_ramps.end());
    ASSERT_EQ(refs.size(), 3u);
    gc->ClearRamps();
    EXPECT_TRUE(gc->_ramps.empty());
    Frame();
    for (auto& r : refs) EXPECT_FALSE(r);
}

TEST_F(Drawing, LevelStartDropsTheStrokeInProgress) {
    Play({{1, "down", 1, 1}, {2, "move", 1.5f, 1}}, 0);
    ASSERT_TRUE(drawer->CurrentRamp);
    // Raised while the finger is still down, so the open segment must be let go without a release.
    gc->OnLevelStarted.Invoke(std::nullopt);
    EXPECT_FALSE(drawer->CurrentRamp);
    EXPECT_FALSE(drawer->finalFirstRamp);
}

TEST_F(Drawing, FingerMissingThePlaneLeavesTheStateUntouched) {
    drawer->_drawingPlane.point = glm::vec3(0.0f, 0.0f, -100.0f);  // behind the camera
    const glm::vec3 start = drawer->_drawStartPos;
    // With no point on the plane there is nothing to draw from: no ramp is made, no ice is spent
    // and the start position keeps its value.
    Play({{1, "down", 1, 1}, {2, "move", 2, 1}, {3, "up", 2, 1}});
    EXPECT_TRUE(Ramps().empty());
    EXPECT_EQ(drawer->_drawStartPos, start);
    EXPECT_EQ(Capacity(), 30);

    // Mid-stroke: the segment keeps its last good end.
    drawer->_drawingPlane.point = glm::vec3(0.0f);
    Play({{1, "down", 1, 1}, {2, "move", 1.5f, 1}}, 0);
    ASSERT_EQ(Ramps().size(), 1u);
    drawer->_drawingPlane.point = glm::vec3(0.0f, 0.0f, -100.0f);
    // A hit would have stretched the end to 1.8. The miss leaves it at the 1.5 of the last move
    // that met the plane.
    Play({{1, "move", 1.8f, 1}}, 0);
    EXPECT_NEAR(Ramps()[0]->EndPos.x, 1.5f, 1e-3f);
}

TEST_F(Drawing, NoFingerPathMakesNaNsOrFlatColliders) {
    struct Path {
        const char* name;
        std::vector<glm::vec2> points;
    };
    // These paths provoke directions of zero length or sudden reversal, where normalising a vector
    // could divide by zero. The jitter stays within a thousandth of a unit, two paths turn back on
    // themselves, and the zigzag holds the same point for two frames.
    const Path paths[] = {
        {"jitter on one spot", {{0, 0}, {0.001f, 0}, {0, 0.001f}, {0, 0}, {0.0005f, 0.0005f}, {0, 0}}},
        {"straight back", {{2, 0}, {1, 0}, {0, 0}, {-1, 0}, {-2, 0}}},
        {"up and down", {{0, 0}, {0, 1.5f}, {0, 3}, {0, 1.5f}, {0, 0}, {0, -1.5f}}},
        {"zigzag", {{0, 0}, {1.2f, 1.2f}, {0, 2.4f}, {1.2f, 3.6f}, {1.2f, 3.6f}, {0, 4.8f}}},
    };
    for (const auto& p : paths) {
        bucket->Init(50.0f, 0.0f);
        std::vector<Step> steps{{1, "down", p.points[0].x, p.points[0].y}};
        for (size_t i = 1; i < p.points.size(); ++i)
            steps.push_back({int(i) + 1, "move", p.points[i].x, p.points[i].y});
        steps.push_back({int(p.points.size()) + 1, "up", p.points.back().x, p.points.back().y});
        Play(steps, 15);
    }
    for (Ramp* r : Ramps()) {
        // The sum is NaN as soon as one component is, so one check covers all three.
        for (const auto& v : r->mesh()->vertices())
            EXPECT_TRUE(std::isfinite(v.x + v.y + v.z)) << r->gameObject().name;
        for (const auto& n : r->mesh()->normals())
            EXPECT_TRUE(std::isfinite(n.x + n.y + n.z)) << r->gameObject().name;
        // Segments too short for a collision shape, such as the one left by a tap, have no outline
        // worth measuring.
        if (!r->HasCollisionShape()) continue;
        const auto& v = r->mesh()->vertices();
        // The front outline spans the segment's length and its thickness.
        EXPECT_GT(glm::length(glm::vec2(v[14] - v[13])), 0.03f) << r->gameObject().name;
        // Vertex 13 is the shared corner: the edge to 14 runs along the segment, the edge to 12
        // across its thickness of 0.5.
        EXPECT_NEAR(glm::length(glm::vec2(v[12] - v[13])), 0.5f, 1e-4f) << r->gameObject().name;
    }
}

}  // namespace
}  // namespace vorlin::testing
