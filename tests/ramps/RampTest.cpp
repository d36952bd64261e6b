// The ramp component: initialisation, rebuilds into its own mesh, growth, skins, the collider of
// a segment too short to see, angles, and breaking a stroke.
#include <cmath>

#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/ramps/RampGeometry.h"
#include "game/ramps/RampSkin.h"
#include "tests/ramps/DrawingFixture.h"

namespace vorlin::testing {
namespace {

class RampComponent : public DrawingFixture {
protected:
    Ramp* Make(glm::vec3 start, glm::vec3 end, bool grow = false, Ramp* previous = nullptr) {
        GameObject* o = Application::Instance().scene().CreateGameObject("Ramp");
        auto* r = o->AddComponent<Ramp>();
        r->StartPos = start;
        r->EndPos = end;
        if (previous) {
            r->PreviousRamp = previous;
            previous->NextRamp = r;
            r->UVStart = previous->UVEnd();
        }
        r->Init(drawer->Skin, 0, false, false, grow, false, false);
        return r;
    }
};

TEST_F(RampComponent, InitBuildsItsPartsAndCopiesTheSharedArrays) {
    GameController::s_RampCounters = {7, 0};
    Ramp* r = Make({0, 0, 0}, {1, 0.5f, 0});
    EXPECT_EQ(r->gameObject().name, "Ramp_7");
    ASSERT_NE(r->MeshRenderer, nullptr);
    EXPECT_EQ(r->MeshRenderer->gameObject().name, "VisualRoot");
    EXPECT_EQ(r->MeshRenderer->gameObject().transform().Parent(), &r->transform());
    EXPECT_EQ(r->MeshRenderer->sharedMaterial(), drawer->Skin->Material);
    EXPECT_FLOAT_EQ(r->_growth, 1.0f);
    EXPECT_TRUE(r->MeshRenderer->enabled());
    EXPECT_TRUE(r->HasCollisionShape());
    const Mesh& m = *r->mesh();
    ASSERT_EQ(m.vertexCount(), 34);
    ASSERT_EQ(m.triangles().size(), 54u);
    // The mesh holds its own copy: a rebuild of another ramp leaves it alone.
    const glm::vec3 before = m.vertices()[2];
    Make({5, 5, 0}, {6, 5, 0});
    EXPECT_EQ(m.vertices()[2], before);
    EXPECT_NEAR(before.x, 1.0f, 1e-6f);
    EXPECT_NEAR(before.y, 0.5f, 1e-6f);
    // Bounds follow the rebuilt vertices.
    EXPECT_NEAR(m.bounds().max().z, 2.5f, 1e-5f);
}

TEST_F(RampComponent, TooShortSegmentIsHiddenAndHasNoShape) {
    Ramp* r = Make({0, 0, 0}, {0.02f, 0.02f, 0});  // squared length 0.0008
    EXPECT_FALSE(r->MeshRenderer->enabled());
    EXPECT_FALSE(r->HasCollisionShape());
    EXPECT_EQ(r->mesh()->vertexCount(), 0);
    // Long enough now: shown and shaped; back below the limit it is hidden and touches nothing.
    r->EndPos = {1, 0, 0};
    r->Refresh();
    EXPECT_TRUE(r->MeshRenderer->enabled());
    EXPECT_TRUE(r->HasCollisionShape());
    r->EndPos = r->StartPos;
    r->Refresh();
    EXPECT_FALSE(r->MeshRenderer->enabled());
    EXPECT_FALSE(r->HasCollisionShape());
    EXPECT_EQ(r->Collider->pointCount(), 0);
    EXPECT_NEAR(r->mesh()->vertices()[2].x, 1.0f, 1e-6f);
}

TEST_F(RampComponent, GrowthWidensOverAFifthOfASecondOfRealTime) {
    Ramp* first = Make({-1, 0, 0}, {0, 0, 0});
    Ramp* r = Make({0, 0, 0}, {1, 0, 0}, true, first);
    EXPECT_FLOAT_EQ(r->_growth, 0.0f);
    Time::SetTimeScale(0.1f);  // real time drives it, not game time
    gc->CurrentTimeScale = 0.1f;
    Frame(6);  // 0.1 s
    EXPECT_GT(r->_growth, 0.3f);
    EXPECT_LT(r->_growth, 0.7f);
    const auto& v = r->mesh()->vertices();
    EXPECT_NEAR(v[1].z, 2.5f, 1e-5f);               // the start keeps the full previous width
    EXPECT_NEAR(v[3].z, 2.5f * r->_growth, 1e-5f);  // the end is as wide as grown
    Frame(7);
    EXPECT_FLOAT_EQ(r->_growth, 1.0f);
    EXPECT_NEAR(r->mesh()->vertices()[3].z, 2.5f, 1e-5f);
}

TEST_F(RampComponent, SkinChangeRebuildsWithItsBorderTile) {
    Ramp* r = Make({0, 0, 0}, {2, 0, 0});
    EXPECT_NEAR(r->mesh()->uvs()[31].x, 2.0f, 1e-6f);  // stretched end cap
    auto tiled = std::make_shared<RampSkin>(*drawer->Skin);
    tiled->BorderTile = 0.3f;
    tiled->RampThiccness = 2.0f;
    r->SetSkin(tiled);
    EXPECT_NEAR(r->mesh()->uvs()[31].x, 0.3f, 1e-6f);
    EXPECT_EQ(r->MeshRenderer->sharedMaterial(), tiled->Material);
    // Thickness is chosen at init: a drawn segment takes the skin's factor.
    Ramp* thick = nullptr;
    {
        GameObject* o = Application::Instance().scene().CreateGameObject("Ramp");
        thick = o->AddComponent<Ramp>();
        thick->EndPos = {1, 0, 0};
        thick->Init(tiled, 0, false, false, false, false, false);
    }
    EXPECT_FLOAT_EQ(thick->ThicknessScale, 2.0f);
    EXPECT_NEAR(thick->mesh()->vertices()[4].y, -1.0f, 1e-6f);
}

TEST_F(RampComponent, AngleIsMeasuredFromTheTravelDirection) {
    struct Case {
        glm::vec3 end;
        bool backward;
        float angle;
    };
    const Case cases[] = {
        {{1, 1, 0}, false, 45},  {{1, -1, 0}, false, -45}, {{0, 1, 0}, false, 90},
        {{-1, 1, 0}, true, -45}, {{-1, -1, 0}, true, 45},  {{-1, 0, 0}, true, 0},
    };
    for (const auto& c : cases) {
        Ramp* r = Make({0, 0, 0}, c.end);
        EXPECT_EQ(r->IsGoingBackward(), c.backward);
        EXPECT_NEAR(r->Angle(), c.angle, 1e-4f) << c.end.x << "," << c.end.y;
        EXPECT_NEAR(r->UVEnd(), glm::length(c.end), 1e-6f);
    }
}

TEST_F(RampComponent, BreakingOneSegmentBreaksTheStrokeOutwardsUntilAnUnbreakableOne) {
    std::vector<Ramp*> chain;
    for (int i = 0; i < 6; ++i)
        chain.push_back(Make({float(i), 0, 0}, {float(i + 1), 0, 0}, false, i ? chain.back() : nullptr));
    chain[5]->Unbreakable = true;
    chain[2]->ChainExplode();
    EXPECT_TRUE(chain[2]->Destroyed);
    EXPECT_FALSE(chain[2]->gameObject().activeSelf());
    EXPECT_FALSE(chain[1]->Destroyed);
    Frame(7);  // a little over 0.1 s
    EXPECT_TRUE(chain[1]->Destroyed);
    EXPECT_TRUE(chain[3]->Destroyed);
    EXPECT_FALSE(chain[0]->Destroyed);
    EXPECT_FALSE(chain[4]->Destroyed);
    Frame(30);
    EXPECT_TRUE(chain[0]->Destroyed);
    EXPECT_TRUE(chain[4]->Destroyed);
    EXPECT_FALSE(chain[5]->Destroyed);
    EXPECT_TRUE(chain[5]->gameObject().activeSelf());
    // Breaking again does nothing.
    chain[2]->Explode();
    chain[5]->Explode();
    EXPECT_FALSE(chain[5]->Destroyed);
}

TEST_F(RampComponent, WaveStopsWhenTheNextSegmentIsGone) {
    Ramp* a = Make({0, 0, 0}, {1, 0, 0});
    Ref<Ramp> b = Make({1, 0, 0}, {2, 0, 0}, false, a);
    a->ChainExplode();
    b->Destroy();
    Frame(12);  // the delayed break finds nothing and does nothing
    EXPECT_FALSE(b);
    EXPECT_TRUE(a->Destroyed);
}

}  // namespace
}  // namespace vorlin::testing
