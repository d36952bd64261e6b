// Static colliders follow their transforms (moved, parented, turned out of the plane, scaled), and
// polygons rebuilt at run time, usable or degenerate.
#include <cmath>
#include <limits>
#include <vector>

#include "tests/physics/PhysicsFixture.h"

namespace vorlin::testing_physics {
namespace {

using Follow = PhysicsTest;

float GroundY(const glm::vec2& from) {
    const RaycastHit2D hit = Physics2D::CircleCast(from, 0.25f, {0, -1}, 100.0f);
    return hit ? hit.point.y : -std::numeric_limits<float>::infinity();
}

TEST_F(Follow, MovedTransformsApplyAtTheNextStepOrFrame) {
    BoxCollider2D* floor = Box("floor", {0, 0, 0}, {10, 1});
    Frame();
    EXPECT_NEAR(GroundY({0, 10}), 0.5f, 1e-3f);

    floor->transform().SetPosition({0, 2, 0});
    Frame();
    EXPECT_NEAR(GroundY({0, 10}), 2.5f, 1e-3f);

    // Frames without a fixed step (time stopped) still see moves: the first query of a frame syncs.
    Time::SetTimeScale(0.0f);
    floor->transform().SetPosition({0, 4, 0});
    Frame();
    EXPECT_NEAR(GroundY({0, 10}), 4.5f, 1e-3f);
    Time::SetTimeScale(1.0f);

    // Within a frame, a move shows after SyncTransforms, or at once with autoSyncTransforms.
    floor->transform().SetPosition({0, 1, 0});
    Physics2D::SyncTransforms();
    EXPECT_NEAR(GroundY({0, 10}), 1.5f, 1e-3f);
    Physics2D::autoSyncTransforms = true;
    floor->transform().SetPosition({0, 3, 0});
    EXPECT_NEAR(GroundY({0, 10}), 3.5f, 1e-3f);
    floor->transform().SetEulerAngles({0, 0, 90});  // now 1 wide, 10 high
    EXPECT_NEAR(GroundY({0, 10}), 8.0f, 1e-3f);
    EXPECT_EQ(GroundY({0.8f, 10}), -std::numeric_limits<float>::infinity());
}

TEST_F(Follow, ChildrenOfAMovingChunkMoveWithIt) {
    GameObject* chunk = Object("chunk", {20, 0, 0});
    GameObject* slab = Object("slab", {20, 0, 0}, 0.0f, &chunk->transform());
    slab->AddComponent<BoxCollider2D>(glm::vec2(10, 1))->SetPhysicsLayer(PhysicsLayers::kFloor);
    Frame();
    for (int i = 1; i <= 10; ++i) {  // an up-down floor rising half a unit a frame
        chunk->transform().SetPosition({20, 0.5f * float(i), 0});
        Frame();
        EXPECT_NEAR(GroundY({22, 20}), 0.5f + 0.5f * float(i), 1e-3f) << i;
    }
    EXPECT_EQ(GroundY({12, 20}), -std::numeric_limits<float>::infinity());
}

TEST_F(Follow, TurningOverAboutXFlipsTheShape) {
    // Spikes pointing up, under a root that an inversion turns over about its x axis.
    GameObject* root = Object("InversionRoot", {0, 0, 0});
    auto* spikes = Object("spikes", {0, 0, 0}, 0.0f, &root->transform())->AddComponent<PolygonCollider2D>();
    spikes->SetPoints({{0, 0}, {1, 0}, {0.5f, 1}});
    Frame();
    EXPECT_TRUE(spikes->OverlapPoint({0.5f, 0.8f}));
    EXPECT_FALSE(spikes->OverlapPoint({0.5f, -0.8f}));

    root->transform().SetLocalEulerAngles({90, 0, 0});  // edge-on: no area left in the plane
    Frame();
    EXPECT_FALSE(spikes->HasShape());
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.0f}), nullptr);

    root->transform().SetLocalEulerAngles({180, 0, 0});
    Frame();
    EXPECT_TRUE(spikes->HasShape());
    EXPECT_FALSE(spikes->OverlapPoint({0.5f, 0.8f}));
    EXPECT_TRUE(spikes->OverlapPoint({0.5f, -0.8f}));
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, -0.8f}), spikes);
}

TEST_F(Follow, WorldScaleAndOffsetShapeTheCollider) {
    GameObject* parent = Object("parent", {0, 0, 0});
    parent->transform().SetLocalScale({2, 3, 1});
    GameObject* child = Object("child", {0, 0, 0}, 0.0f, &parent->transform());
    auto* box = child->AddComponent<BoxCollider2D>(glm::vec2(1, 1));
    auto* circle =
        Object("ball", {10, 0, 0}, 0.0f, &parent->transform())->AddComponent<CircleCollider2D>(0.5f);
    Frame();
    glm::vec2 lo, hi;
    ASSERT_TRUE(box->GetBounds(lo, hi));
    EXPECT_NEAR(lo.x, -1.0f, 1e-5f);
    EXPECT_NEAR(hi.y, 1.5f, 1e-5f);
    ASSERT_TRUE(circle->GetBounds(lo, hi));
    EXPECT_NEAR(lo.x, 10.0f - 1.5f, 1e-4f);  // the larger scale sets the radius
    EXPECT_NEAR(hi.y, 1.5f, 1e-4f);

    box->SetOffset({1, 0});  // offsets are in local space, so they scale too
    ASSERT_TRUE(box->GetBounds(lo, hi));
    EXPECT_NEAR(lo.x, 1.0f, 1e-5f);
    EXPECT_NEAR(hi.x, 3.0f, 1e-5f);

    parent->transform().SetLocalScale({1, 1, 1});
    Frame();
    ASSERT_TRUE(box->GetBounds(lo, hi));
    EXPECT_NEAR(hi.x, 1.5f, 1e-5f);
    parent->transform().SetLocalScale({0, 1, 1});  // flattened: no box left; a circle keeps its larger scale
    Frame();
    EXPECT_FALSE(box->HasShape());
    EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), nullptr);
    ASSERT_TRUE(circle->GetBounds(lo, hi));
    EXPECT_NEAR(hi.y - lo.y, 1.0f, 1e-4f);
}

TEST_F(Follow, DegeneratePolygonsTouchNothingUntilUsableAgain) {
    auto* poly = Object("ramp", {0, 0, 0})->AddComponent<PolygonCollider2D>();
    poly->SetPhysicsLayer(PhysicsLayers::kRamp);
    Frame();
    EXPECT_FALSE(poly->HasShape());  // a new polygon has no outline
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<glm::vec2> usable = {{-2, -0.5f}, {2, -0.5f}, {2, 0}, {-2, 0}};
    const std::vector<std::vector<glm::vec2>> bad = {
        {},
        {{0, 0}, {1, 1}},
        {{-2, 0}, {0, 0}, {2, 0}},           // on one line
        {{-2, 0}, {2, 0}, {2, 0}, {-2, 0}},  // doubled back: no area
        {{0, 0}, {0.001f, 0}, {0, 0.001f}},  // closer than the weld distance
        {{-2, -0.5f}, {2, -0.5f}, {2, nan}, {-2, 0}},
        {{-2, -0.5f}, {inf, -0.5f}, {2, 0}, {-2, 0}},
        {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}},
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        poly->SetPoints(usable);
        ASSERT_TRUE(poly->HasShape());
        EXPECT_NEAR(GroundY({0, 5}), 0.0f, 1e-3f);
        poly->SetPoints(bad[i]);
        EXPECT_FALSE(poly->HasShape()) << "case " << i;
        EXPECT_EQ(GroundY({0, 5}), -std::numeric_limits<float>::infinity()) << "case " << i;
        EXPECT_EQ(Physics2D::OverlapPoint({0, -0.25f}), nullptr) << "case " << i;
        EXPECT_EQ(poly->pointCount(), int(bad[i].size()));
    }
}

TEST_F(Follow, APolygonRebuiltEveryFrameTracksItsLatestOutline) {
    // A segment growing from its start, its joint bending one way then the other.
    auto* poly = Object("ramp", {0, 0, 0})->AddComponent<PolygonCollider2D>();
    const float h = 0.3f;
    for (int frame = 1; frame <= 40; ++frame) {
        const float len = 0.1f * float(frame);
        const glm::vec2 s(0, 0), e(len, 0);
        const float bend = frame % 2 ? 0.5f : -0.5f;
        const glm::vec2 pn(-std::sin(bend), std::cos(bend));
        poly->SetPoints({e - glm::vec2(0, h), s - glm::vec2(0, h), s - pn * h, s, e});
        Frame();
        ASSERT_TRUE(poly->HasShape()) << frame;
        EXPECT_NEAR(GroundY({len - 0.05f, 5}), 0.0f, 1e-3f) << frame;
        EXPECT_EQ(GroundY({len + 0.3f, 5}), -std::numeric_limits<float>::infinity()) << frame;
        // Bent forward, the start's lower corner is cut away; bent back, it sticks out.
        const glm::vec2 notch(0.5f * h * std::sin(0.5f), -0.9f * h);
        if (frame >= 3) {
            EXPECT_EQ(poly->OverlapPoint(notch), bend < 0.0f) << frame;
        }
    }
}

}  // namespace
}  // namespace vorlin::testing_physics
