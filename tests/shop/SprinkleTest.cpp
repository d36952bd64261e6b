// Decorations of ramp skins: how many a segment gets by its place in the stroke and its slope,
// where they go, and what the rider passing does to each kind.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/ramps/Ramp.h"
#include "game/ramps/RampSkin.h"
#include "game/ramps/RampSprinkle.h"
#include "tests/ui_game/ScreensFixture.h"

namespace vorlin::testing {
namespace {

// Builds ramp segments by hand, lets them draw their decorations and checks the number, the
// positions and the use of the shared pool. A stroke is made by linking segments through
// PreviousRamp and NextRamp; an empty link marks an end of the stroke. The number drawn depends on
// these links, so they are set before SpawnSprinkles is called. The results are read straight from
// the ramp's _sprinkleCount and _sprinkles.
class SprinkleTest : public ScreensFixture {
protected:
    std::shared_ptr<RampSkin> SkinWith(std::vector<SprinkleKind> kinds, bool front, bool back, bool edges) {
        // Changes a copy, because the default skin is shared and another test here relies on it
        // having no decorations.
        auto s = std::make_shared<RampSkin>(*RampSkins::Default());
        s->Sprinkles = std::move(kinds);
        s->SprinkleFront = front;
        s->SprinkleBack = back;
        s->SprinkleEdges = edges;
        return s;
    }
    Ramp& MakeRamp(const std::shared_ptr<RampSkin>& skin, glm::vec3 a, glm::vec3 b) {
        GameObject* go = Application::Instance().scene().CreateGameObject("TestRamp");
        auto* r = go->AddComponent<Ramp>();
        // Both ends are set before Init, which builds the segment. The scene owns the ramp, so the
        // reference is good only until its object is destroyed.
        r->StartPos = a;
        r->EndPos = b;
        r->Init(skin, 0, false, false, false, true, false);
        return *r;
    }
    // The counts a segment gets over many draws.
    std::set<int> Counts(Ramp& r, int draws = 60) {
        std::set<int> seen;
        // The number is random, so many draws are gathered into a set. If five values were equally
        // likely, 60 draws would miss a given one about 1.5 times in a million. The ramp keeps the
        // decorations of the last draw.
        for (int i = 0; i < draws; ++i) {
            r.SpawnSprinkles();
            seen.insert(r._sprinkleCount);
        }
        return seen;
    }
};

TEST_F(SprinkleTest, CountsFollowTheSlopeAndThePlaceInTheStroke) {
    StartGame();
    const auto front = SkinWith({SprinkleKind::Crystal}, true, false, false);
    const glm::vec3 o(0.0f, -300.0f, 0.0f);
    Ramp& prev = MakeRamp(front, o - glm::vec3(1, 0, 0), o);
    Ramp& flat = MakeRamp(front, o, o + glm::vec3(1, 0, 0));
    Ramp& next = MakeRamp(front, o + glm::vec3(1, 0, 0), o + glm::vec3(2, 0, 0));
    // Rises 1 for every 0.2 across, an angle of about 79 degrees.
    Ramp& steep = MakeRamp(front, o, o + glm::vec3(0.2f, 1.0f, 0));
    Ramp& lone = MakeRamp(front, o, o + glm::vec3(1, 0, 0));

    flat.PreviousRamp = &prev;
    flat.NextRamp = &next;
    EXPECT_EQ(Counts(flat), (std::set<int>{0, 1, 2, 3, 4})) << "a flat middle segment: 0 to 4";
    steep.PreviousRamp = &prev;
    steep.NextRamp = &next;
    EXPECT_EQ(Counts(steep), (std::set<int>{0})) << "a steep middle segment: none";
    // Without a next segment the same ramp becomes the end of its stroke, and the expected range
    // changes from none to 0 to 2.
    steep.NextRamp.Reset();
    EXPECT_EQ(Counts(steep), (std::set<int>{0, 1, 2})) << "a steep end segment: 0 to 2";
    lone.NextRamp = &next;
    EXPECT_EQ(Counts(lone), (std::set<int>{3, 4})) << "a flat first segment: 3 or 4";
    // Front decorations stand on the camera's side of the segment, inside its width.
    for (int i = 0; i < lone._sprinkleCount; ++i) {
        const glm::vec3 p = lone._sprinkles[size_t(i)]->transform().Position();
        // The camera's side is negative z. For a width of 1 the decoration must lie below -0.5 +
        // 0.21 = -0.29.
        EXPECT_LT(p.z, -lone.Width() * 0.5f + 0.21f);
        EXPECT_GE(p.x, o.x - 0.01f);
        EXPECT_LE(p.x, o.x + 1.01f);
    }
    // A skin without decorations places none.
    Ramp& plain = MakeRamp(RampSkins::Default(), o, o + glm::vec3(1, 0, 0));
    EXPECT_EQ(Counts(plain, 5), (std::set<int>{0}));
}

TEST_F(SprinkleTest, EdgeDecorationsAreOnlyAtTheEndsOfAStroke) {
    StartGame();
    const auto edges = SkinWith({SprinkleKind::Grass}, false, false, true);
    const glm::vec3 o(0.0f, -300.0f, 0.0f);
    Ramp& a = MakeRamp(edges, o, o + glm::vec3(1, 0, 0));
    Ramp& b = MakeRamp(edges, o + glm::vec3(1, 0, 0), o + glm::vec3(2, 0, 0));
    Ramp& c = MakeRamp(edges, o + glm::vec3(2, 0, 0), o + glm::vec3(3, 0, 0));
    a.NextRamp = &b;
    b.PreviousRamp = &a;
    b.NextRamp = &c;
    c.PreviousRamp = &b;
    EXPECT_EQ(Counts(b), (std::set<int>{0})) << "joints get no edge decorations";
    a.SpawnSprinkles();
    // With no decorations the loop below would check nothing and still pass.
    ASSERT_GT(a._sprinkleCount, 0);
    for (int i = 0; i < a._sprinkleCount; ++i)
        EXPECT_NEAR(a._sprinkles[size_t(i)]->transform().Position().x, o.x, 1e-3f) << "at the stroke's start";
}

TEST_F(SprinkleTest, PassingDropsCrystalsRevealsNotesAndLeavesGrass) {
    StartGame();
    const glm::vec3 o(0.0f, -300.0f, 0.0f);
    struct Case {
        SprinkleKind kind;
        bool leavesTheRamp;
        bool visibleBeforePassing;
    };
    // Notes are the kind that stays hidden until the rider passes; grass and flowers stay on the
    // ramp afterwards.
    for (const Case& c : {Case{SprinkleKind::Crystal, true, true}, Case{SprinkleKind::Notes, true, false},
                          Case{SprinkleKind::Grass, false, true}, Case{SprinkleKind::Flower, false, true}}) {
        SCOPED_TRACE(int(c.kind));
        Ramp& r = MakeRamp(SkinWith({c.kind}, true, true, true), o, o + glm::vec3(1, 0, 0));
        r.SpawnSprinkles();
        const int placed = r._sprinkleCount;
        ASSERT_GT(placed, 0);
        RampSprinkle* first = r._sprinkles[0];
        GameSeconds(0.4);  // all shown
        EXPECT_EQ(first->gameObject().activeSelf(), c.visibleBeforePassing);
        // Counted after placing, so it includes this ramp's own. With 10 in use and 4 placed,
        // crystals bring it to 6 once they have left, while grass keeps it at 10 until the ramp is
        // destroyed.
        const int inUse = SprinklePool::Instance->InUse();
        // The segment ends at x 1, so a rider at x 3 has passed all of it.
        r.RefreshSprinkles(o.x + 3.0f, 3.5f);
        EXPECT_EQ(r._sprinkleCount, c.leavesTheRamp ? 0 : placed);
        EXPECT_TRUE(first->gameObject().activeSelf()) << "a passed decoration shows while it leaves";
        Seconds(6.0f);
        // Those that left go back to the pool; the ramp's own go with the ramp.
        EXPECT_EQ(SprinklePool::Instance->InUse(), c.leavesTheRamp ? inUse - placed : inUse);
        Application::Instance().scene().Destroy(&r.gameObject());
        Frame();
        EXPECT_EQ(SprinklePool::Instance->InUse(), inUse - placed);
    }
}

}  // namespace
}  // namespace vorlin::testing
