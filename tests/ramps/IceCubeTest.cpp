// The ice bucket: capacities, the stack's height and visibility, consumption flashes, shattering
// into pieces, bonus levels, the completed lock, boost colouring and the debug key.
#include <sstream>

#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics3d/Rigidbody3D.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/ramps/RampSkin.h"
#include "tests/ramps/DrawingFixture.h"

namespace vorlin::testing {
namespace {

// Drives the ice bucket straight through its public calls: a test fills it with Init, changes it,
// steps time with Frame where an animation or a lifetime matters, then reads capacity, height,
// visibility or colour back. The capacity changes within the call, while the drawn stack follows
// over later frames, so when a check happens is part of what it tests. Broken pieces are counted
// among the children of CleanRoot and outlive an Init, so a test that breaks ice repeatedly must
// compare counts.
class Bucket : public DrawingFixture {
protected:
    int Pieces() const {
        int n = 0;
        // The comparison yields 0 or 1, so the sum is the number of children with that exact name;
        // renaming the pieces would make every count zero.
        for (Transform* c : gc->CleanRoot->transform().Children()) n += c->gameObject().name == "IcePiece";
        return n;
    }
    Color StackColor() const { return bucket->IceRenderer->sharedMaterial()->color(); }
};

// Every case restarts from Init because all share one bucket. Fractions are dropped both on Init
// (30.9 gives 30) and on a refill (2.9 adds 2).
TEST_F(Bucket, CapacityChanges) {
    struct Case {
        const char* name;
        void (*apply)(IceCube&);
        int added;
    };
    const Case cases[] = {
        {"cube", [](IceCube& b) { b.IncreaseCapacity(false); }, 5},
        {"bonus cube", [](IceCube& b) { b.IncreaseCapacity(true); }, 7},
        {"ice item", [](IceCube& b) { b.IncreaseCapacityByItem(); }, 80},
        {"revive refill, whole units", [](IceCube& b) { b.IncreaseCapacity(2.9f); }, 2},
        {"one segment", [](IceCube& b) { b.ConsumePlatform(); }, -1},
    };
    for (const auto& c : cases) {
        bucket->Init(30.9f, 0.0f);
        EXPECT_EQ(bucket->PlateformCapacity(), 30) << c.name;
        c.apply(*bucket);
        EXPECT_EQ(bucket->PlateformCapacity(), 30 + c.added) << c.name;
        Frame(20);  // the height animation ends
        // Height is 0.007 per unit: the plain cube's 35 units stand 0.245 high, the consumed
        // segment's 29 units 0.203.
        EXPECT_NEAR(bucket->StackHeight(), 0.007f * float(30 + c.added), 1e-5f) << c.name;
        EXPECT_TRUE(bucket->StackVisible()) << c.name;
    }
}

// The count reaches zero at once, but the stack is still drawn 3 frames later and is gone by frame
// 15. Consuming from an empty bucket must neither go negative nor flash.
TEST_F(Bucket, LastUnitHidesTheStackWhenItsAnimationEnds) {
    bucket->Init(1.0f, 0.0f);
    EXPECT_TRUE(bucket->StackVisible());
    bucket->ConsumePlatform();
    EXPECT_EQ(bucket->PlateformCapacity(), 0);
    Frame(3);
    EXPECT_TRUE(bucket->StackVisible());
    Frame(12);
    EXPECT_FALSE(bucket->StackVisible());
    const int flashes = bucket->ConsumptionFlashes();
    bucket->ConsumePlatform();
    EXPECT_EQ(bucket->PlateformCapacity(), 0);
    EXPECT_EQ(bucket->ConsumptionFlashes(), flashes);
}

// What counts is the value after consumption: 7 to 6 lands on a multiple of three and flashes
// twice, 6 to 5 only starts from one and flashes once. The counter is cumulative, hence the
// differences.
TEST_F(Bucket, MultiplesOfThreeFlashTwice) {
    bucket->Init(7.0f, 0.0f);
    int flashes = bucket->ConsumptionFlashes();
    bucket->ConsumePlatform();  // 7 -> 6
    EXPECT_EQ(bucket->ConsumptionFlashes() - flashes, 2);
    flashes = bucket->ConsumptionFlashes();
    bucket->ConsumePlatform();  // 6 -> 5
    EXPECT_EQ(bucket->ConsumptionFlashes() - flashes, 1);
}

// The piece count is units / 5 rounded up: 12 units break as 5 + 5 + 2, so 3 pieces. Asking for 31
// of the 30 units held breaks nothing and leaves the capacity alone.
TEST_F(Bucket, ShatterBreaksOnePiecePerFiveUnits) {
    struct Case {
        int units, pieces;
    };
    const Case cases[] = {{12, 3}, {5, 1}, {6, 2}, {1, 1}, {0, 0}, {31, 0}};
    for (const auto& c : cases) {
        bucket->Init(30.0f, 0.0f);
        // Pieces from earlier cases are still alive here, so only the increase belongs to this
        // case.
        const int before = Pieces();
        bucket->Shatter(c.units, true);
        Frame();
        EXPECT_EQ(Pieces() - before, c.pieces) << c.units;
        EXPECT_EQ(bucket->PlateformCapacity(), c.pieces ? 30 - c.units : 30) << c.units;
    }
    // Self-destructing pieces are gone after 5 s of real time.
    EXPECT_GT(Pieces(), 0);
    Frame(5 * 60 + 5);
    EXPECT_EQ(Pieces(), 0);
}

// LastShatterPieces reports all 40 pieces of a break (200 / 5), whereas the live count stays at
// the cap, also when pieces of earlier rounds are still around.
TEST_F(Bucket, BreaksInARowKeepAtMostTheCapOfPiecesAlive) {
    for (int round = 0; round < 3; ++round) {
        bucket->Init(200.0f, 0.0f);
        bucket->ShatterAll(true);  // 40 pieces each time
        EXPECT_EQ(bucket->LastShatterPieces(), 40);
        Frame();
        EXPECT_EQ(Pieces(), IceCube::kMaxLivePieces) << round;
    }
}

// Unlike consuming the last unit, ShatterAll hides the stack within the call, with no frame in
// between. Ten units give two pieces.
TEST_F(Bucket, ShatterAllEmptiesTheStackAndDropsTheBoostColour) {
    bucket->Init(10.0f, 0.0f);
    bucket->RefreshVisual(true, false);
    bucket->ShatterAll(false);
    EXPECT_EQ(bucket->PlateformCapacity(), 0);
    EXPECT_FALSE(bucket->StackVisible());
    EXPECT_EQ(Pieces(), 2);
    EXPECT_FALSE(bucket->isInBoost);
    Frame(5 * 60 + 5);
    EXPECT_EQ(Pieces(), 2);  // not self-destructing: they stay
}

// Only the drawing is suppressed; the capacity still counts, 30 + 7 = 37. Each frame is checked so
// that a stack shown briefly during the height animation is caught too.
TEST_F(Bucket, BonusLevelNeverShowsTheStack) {
    gc->IsBonusLevel = true;
    bucket->Init(30.0f, 0.0f);
    EXPECT_FALSE(bucket->StackVisible());
    bucket->IncreaseCapacity(true);
    for (int i = 0; i < 20; ++i) {
        Frame();
        EXPECT_FALSE(bucket->StackVisible()) << i;
    }
    EXPECT_EQ(bucket->PlateformCapacity(), 37);
}

// EmptyBarAnim zeroes the capacity and sets _completed immediately, not when its animation ends.
// After that all four ways of changing the capacity do nothing until Init clears the flag, when 10
// + 5 = 15 works again.
TEST_F(Bucket, CompletedBucketIgnoresEveryChangeUntilTheNextInit) {
    bucket->Init(20.0f, 0.0f);
    bucket->EmptyBarAnim(0.5f);
    EXPECT_EQ(bucket->PlateformCapacity(), 0);
    EXPECT_TRUE(bucket->_completed);
    bucket->IncreaseCapacity(true);
    bucket->IncreaseCapacity(4.0f);
    bucket->IncreaseCapacityByItem();
    bucket->ConsumePlatform();
    EXPECT_EQ(bucket->PlateformCapacity(), 0);
    Frame(40);
    EXPECT_FALSE(bucket->StackVisible());
    bucket->Init(10.0f, 0.0f);
    EXPECT_FALSE(bucket->_completed);
    bucket->IncreaseCapacity(false);
    EXPECT_EQ(bucket->PlateformCapacity(), 15);
}

TEST_F(Bucket, BoostColouringFlashesUntilTheBoostEnds) {
    bucket->Init(10.0f, 0.0f);
    const Color skin = drawer->Skin->CollectibleColor.Evaluate(0.0f);
    EXPECT_EQ(StackColor(), skin);
    bucket->RefreshVisual(true, false);
    EXPECT_EQ(StackColor(), bucket->BoostIceColor);
    Frame(6);
    const Color mid = StackColor();
    EXPECT_GT(mid.g, bucket->BoostIceColor.g);  // on its way to white
    bucket->RefreshVisual(true, false);         // no change: keeps flashing from where it is
    Frame(30);
    EXPECT_NE(StackColor(), bucket->BoostIceColor);
    bucket->RefreshVisual(false, false);
    EXPECT_EQ(StackColor(), skin);
    // The colour must hold over further frames, which shows that the flash has stopped writing to
    // the material.
    Frame(10);
    EXPECT_EQ(StackColor(), skin);
}

TEST_F(Bucket, CeilingBreaksOffWhatRisesIntoIt) {
    bucket->Init(100.0f, 0.0f);  // a stack from y = 0.1 to 0.8
    Frame(2);
    EXPECT_EQ(bucket->PlateformCapacity(), 100);  // nothing above yet
    // A thin floor slab from 0.5 to 0.6 over the rider.
    GameObject* ceiling = Application::Instance().scene().CreateGameObject("Ceiling");
    ceiling->transform().SetPosition(glm::vec3(0.0f, 0.55f, 0.0f));
    // Centred on y = 0.55 and 0.1 high, the slab cuts through the stack. The floor layer matters:
    // the last part of the test repeats this with another layer.
    ceiling->AddComponent<BoxCollider2D>(glm::vec2(6.0f, 0.1f))->SetPhysicsLayer(PhysicsLayers::kFloor);
    Frame(3);
    // Kept: the units below 0.2 under the slab's top, (0.6 - 0.2 - 0.1) / 0.7 of 100.
    EXPECT_EQ(bucket->PlateformCapacity(), 43);
    // 100 - 43 = 57 units break off, and 57 / 5 rounded up is 12 pieces.
    EXPECT_EQ(Pieces(), 12);
    Frame(3);
    // 43 units end at 0.1 + 43 * 0.007 = 0.401, below the slab's underside at 0.5, so nothing more
    // may break.
    EXPECT_EQ(bucket->PlateformCapacity(), 43);  // the shortened stack clears the slab

    // A slab on another layer breaks nothing.
    ceiling->GetComponent<BoxCollider2D>()->SetPhysicsLayer(PhysicsLayers::kDefault);
    bucket->Init(100.0f, 0.0f);
    Frame(3);
    EXPECT_EQ(bucket->PlateformCapacity(), 100);
}

TEST_F(Bucket, BrokenPiecesAreRigidBodiesPushedApart) {
    bucket->Init(10.0f, 0.0f);
    bucket->Shatter(10, true);
    std::vector<Rigidbody3D*> bodies;
    gc->CleanRoot->GetComponentsInChildren<Rigidbody3D>(bodies, true);
    ASSERT_EQ(bodies.size(), 2u * 3u);  // two pieces of three chips
    // No frame has run since Shatter, so the speeds must have been set by the break itself and not
    // by gravity.
    for (Rigidbody3D* b : bodies) EXPECT_GT(glm::length(b->velocity()), 0.0f);
}

TEST_F(Bucket, JKeyAddsABonusCube) {
    bucket->Init(10.0f, 0.0f);
    std::ostringstream script;
    // Script frames are numbered by the absolute frame count, so the key is placed relative to the
    // current frame; a fixed number would depend on how many frames had already run.
    script << (Time::frameCount() + 1) << " key j\n";
    std::string error;
    auto parsed = InputScript::Parse(script.str(), &error);
    // Must stop the test on failure, since the result is dereferenced below.
    ASSERT_TRUE(parsed) << error;
    input.SetScript(*parsed);
    Frame(3);
    EXPECT_EQ(bucket->PlateformCapacity(), 17);
}

}  // namespace
}  // namespace vorlin::testing
