// Drawn segments come from a pool: a segment that goes is hidden at once and every hold on it
// (refs, delayed calls, tweens) ends with it, a segment taken again starts as a new one, and
// drawing with segments from the pool allocates nothing.
#include "tests/support/CountingAllocator.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "game/ramps/RampPool.h"
#include "tests/ramps/DrawingFixture.h"

namespace vorlin::testing {
namespace {

using RampPooling = DrawingFixture;

TEST_F(RampPooling, AGoneSegmentComesBackAsANewOneThatNothingOldReaches) {
    Stroke({-4, 0}, {-1.5f, 0}, 0.25f);
    std::vector<Ref<Ramp>> refs(gc->_ramps.begin(), gc->_ramps.end());
    ASSERT_EQ(refs.size(), 3u);
    std::vector<Ramp*> old;
    for (auto& r : refs) old.push_back(r.Get());
    old[2]->Explode();
    // The first segment breaks its neighbours 0.1 s later; the level ends before that.
    old[0]->ChainExplode();
    gc->ClearRamps();
    for (auto& r : refs) EXPECT_FALSE(r);  // at once, not at the end of the frame
    for (Ramp* r : old) EXPECT_FALSE(r->gameObject().activeSelf());

    Stroke({0, 0}, {2.5f, 0}, 0.25f);
    auto ramps = Ramps();
    ASSERT_EQ(ramps.size(), 3u);
    for (Ramp* r : ramps) EXPECT_NE(std::find(old.begin(), old.end(), r), old.end()) << "taken from the pool";
    Frame(30);  // past the neighbours' delayed breaks of the old life
    for (Ramp* r : ramps) {
        EXPECT_TRUE(r->gameObject().activeSelf());
        EXPECT_FALSE(r->Destroyed);
        EXPECT_TRUE(r->HasCollisionShape());
        EXPECT_GE(r->StartPos.x, -1e-4f);
    }
    for (auto& r : refs) EXPECT_FALSE(r);
    EXPECT_FALSE(ramps[0]->PreviousRamp);
    EXPECT_EQ(ramps[0]->NextRamp.Get(), ramps[1]);
    EXPECT_EQ(ramps[2]->PreviousRamp.Get(), ramps[1]);
    EXPECT_FALSE(ramps[2]->NextRamp);
    EXPECT_NEAR(ramps[0]->UVStart, 0.0f, 1e-6f);
}

// The drawn fade changes the colours of the segment's renderer in place: they match the
// segment's own values on every frame, new segments and ones from the pool alike.
TEST_F(RampPooling, TheDrawnFadeReachesTheRendererOfNewAndPooledSegments) {
    auto expectSame = [&](const char* when) {
        for (Ramp* r : Ramps())
            for (const char* name : {"_Color", "_AddColor"}) {
                const Color mine = r->PropertyBlock().GetColor(name);
                const Color drawn = r->MeshRenderer->propertyBlock().GetColor(name);
                EXPECT_EQ(glm::vec4(mine.r, mine.g, mine.b, mine.a),
                          glm::vec4(drawn.r, drawn.g, drawn.b, drawn.a))
                    << when << " " << name;
            }
    };
    for (int round = 0; round < 2; ++round) {
        Stroke({-4.0f + 6.0f * float(round), 0}, {-1.5f + 6.0f * float(round), 0}, 0.25f);
        ASSERT_FALSE(Ramps().empty());
        Frame(10);
        expectSame("fading");
        const float glow = Ramps()[0]->MeshRenderer->propertyBlock().GetColor("_AddColor").r;
        EXPECT_GT(glow, 0.0f);
        EXPECT_LT(glow, 1.0f);
        Frame(60);
        expectSame("faded");
        EXPECT_FLOAT_EQ(Ramps()[0]->MeshRenderer->propertyBlock().GetColor("_AddColor").r, 0.0f);
        gc->ClearRamps();
    }
}

TEST_F(RampPooling, DrawingWithPooledSegmentsAllocatesNothing) {
    RampPool* pool = gc->gameObject().GetComponent<RampPool>();
    ASSERT_NE(pool, nullptr);
    const int made = pool->Made();
    boost = true;  // long strokes that cost no ice, level after level
    for (int round = 0; round < 5; ++round) {
        Play({{1, "down", -20, 0}});
        long long during = 0;
        for (int i = 1; i <= 40; ++i) {
            const std::string line = std::to_string(Time::frameCount() + 1) + " move-world " +
                                     std::to_string(-20.0f + 0.5f * float(i)) + " " +
                                     std::to_string(0.1f * float(i % 7));
            std::string error;
            auto script = InputScript::Parse(line, &error);
            ASSERT_TRUE(script) << error;
            input.SetScript(*script);
            const long long before = HeapAllocations();
            Frame();
            during += HeapAllocations() - before;
        }
        Play({{1, "up", 0, 0}});
        EXPECT_GE(Ramps().size(), 19u);
        if (round >= 3) {  // the trails take turns: three strokes have made them
            EXPECT_EQ(during, 0) << "round " << round;
        }
        gc->ClearRamps();
        Frame();
    }
    EXPECT_EQ(pool->Made(), made);  // every segment came from the pool made at start
}

TEST_F(RampPooling, BrokenChainsReuseTheirBurstsAndAllocateNothing) {
    RampDrawer* drawer = RampDrawer::Instance;
    ASSERT_NE(drawer, nullptr);
    const int made = drawer->BurstsMade();
    EXPECT_GT(made, 0);  // made with the drawer
    for (int round = 0; round < 3; ++round) {
        boost = true;
        Stroke({-10, 0}, {10, 0}, 0.25f);
        const std::vector<Ramp*> ramps = Ramps();
        ASSERT_GE(ramps.size(), 20u);
        const long long before = HeapAllocations();
        for (Ramp* r : ramps) r->Explode();  // more at once than the drawer made ahead
        const long long during = HeapAllocations() - before;
        EXPECT_EQ(drawer->BurstsPlaying(), int(ramps.size()));
        if (round > 0) {
            EXPECT_EQ(during, 0) << "round " << round;
        }
        Frame(120);  // the bursts play out
        EXPECT_EQ(drawer->BurstsPlaying(), 0);
        gc->ClearRamps();
        Frame();
    }
    EXPECT_GT(drawer->BurstsMade(), made);
}

}  // namespace
}  // namespace vorlin::testing
