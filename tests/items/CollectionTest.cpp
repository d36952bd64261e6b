// Picking up pooled collectibles: the flight, the counts, the sound's pitch, vibration, the
// magnet's reach and what a dead rider leaves behind.
#include <algorithm>

#include "ItemsFixture.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PhysicsLayers.h"
#include "game/core/GameHooks.h"
#include "game/items/Collectible.h"
#include "game/items/IceCube.h"
#include "game/items/ItemArt.h"
#include "game/items/ItemHooks.h"
#include "game/items/PickupItem.h"

using namespace vorlin;
using vorlin::testing::ItemsFixture;

namespace {

class CollectionTest : public ItemsFixture {
protected:
    int Capacity() { return rider()->IceBucket->GetComponent<IceCube>()->PlateformCapacity(); }
    int Missions(int goal) const {
        int n = 0;
        for (auto& [g, a] : missions) n += g == goal ? a : 0;
        return n;
    }
    // Pick-ups in column 9, far from a rider standing near the origin: only direct touches count.
    void FarPickups(int cubes, int coins = 0) {
        for (int i = 0; i < cubes; ++i) Record({90.0f + 0.2f * float(i), 5.0f, 0.0f});
        for (int i = 0; i < coins; ++i) Record({95.0f + 0.2f * float(i), 5.0f, 0.0f}, true);
        pool().ActiveCollectibleForColumn(9, true);
        Frame(1);
    }
};

TEST_F(CollectionTest, ARunningRiderCollectsTheCubesAheadIntoItsBucket) {
    BuildScene(32, 32);
    AddFloor(-5.0f, 80.0f);
    for (float x : {12.0f, 16.0f, 20.0f}) Record({x, 1.5f, 0.0f});
    Record({24.0f, 1.5f, 0.0f}, false, true);
    pool().ActiveCollectibleForColumn(1, true);
    pool().ActiveCollectibleForColumn(2, true);
    SpawnRider({0.0f, 0.0f, 0.0f});
    const int start = Capacity();
    Seconds(7.0f);
    ASSERT_GT(rider()->transform().Position().x, 30.0f);
    EXPECT_EQ(gc()._numBlockCollected, 4);
    EXPECT_EQ(Missions(ItemHooks::DailyGoalCollectXIceCubes), 4);
    EXPECT_EQ(Capacity() - start, 5 + 5 + 5 + 7);  // a bonus cube fills one and a half times more
    EXPECT_EQ(CountSounds("Collect"), 4);
    EXPECT_EQ(CountHaptics(), 4);
    EXPECT_EQ(ActivePooled(), 0);
    // Gone objects are back at full size for their next use.
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(pool().Collectibles[i]->transform().LocalScale().x, 1.0f);
}

TEST_F(CollectionTest, ACubeFliesToTheBucketAndACoinToTheRider) {
    BuildScene(8, 8);
    StandInRider({0.0f, 0.0f, 0.0f}, CharacterState::Idle);
    FarPickups(1, 1);
    Collectible* cube = CollectibleAt(0);
    Collectible* coinC = CollectibleAt(1);
    cube->OnTriggerEnter2D(RiderBody());
    coinC->OnTriggerEnter2D(RiderBody());
    EXPECT_TRUE(cube->Trail->activeSelf());
    // A coin is gone after 0.4 s, a cube after 1 s.
    Seconds(0.45f);
    EXPECT_FALSE(coinC->gameObject().activeSelf());
    EXPECT_TRUE(cube->gameObject().activeSelf());
    Seconds(0.1f);
    IceCube* bucket = rider()->IceBucket->GetComponent<IceCube>();
    const glm::vec3 top = bucket->MaxIceCubePos->Position();
    EXPECT_LT(glm::distance(cube->transform().Position(), top), 0.05f);
    EXPECT_LT(cube->transform().LocalScale().x, 0.05f);  // shrunk after 0.3 + 0.2 s
    Seconds(0.5f);
    EXPECT_FALSE(cube->gameObject().activeSelf());
    EXPECT_EQ(spawning().CoinsCollected, 1);
    EXPECT_EQ(gc()._numBlockCollected, 1);
}

// A pick-up on its way to the rider has nothing left to touch: its trigger leaves the physics
// world for the flight, and the pooled object has it back when it is shown again.
TEST_F(CollectionTest, APickUpInFlightLeavesThePhysicsWorldAndIsBackWhenShownAgain) {
    BuildScene(8, 8);
    StandInRider({0.0f, 0.0f, 0.0f}, CharacterState::Idle);
    FarPickups(1, 1);
    for (size_t i = 0; i < 2; ++i) {
        Collectible* c = CollectibleAt(i);
        const glm::vec3 spot = c->transform().Position();
        auto triggerFound = [&] {
            QueryFilter2D filter;
            filter.layerMask = PhysicsLayers::MaskOf(PhysicsLayers::kCollectible);
            filter.includeTriggers = true;
            Collider2D* found[4] = {};
            const int n = Physics2D::OverlapCircle(glm::vec2(c->transform().Position()), 0.1f, found, filter);
            return std::find(found, found + n, c->Trigger) != found + n;
        };
        EXPECT_TRUE(triggerFound()) << "pick-up " << i;
        c->OnTriggerEnter2D(RiderBody());
        Frame(2);
        ASSERT_TRUE(c->IsBeingCollected());
        EXPECT_FALSE(triggerFound()) << "pick-up " << i;
        Seconds(1.1f);
        ASSERT_FALSE(c->gameObject().activeSelf());
        c->transform().SetPosition(spot);  // where the pool shows it next, away from the rider
        c->gameObject().SetActive(true);
        Frame(1);
        EXPECT_TRUE(triggerFound()) << "pick-up " << i;
        EXPECT_FLOAT_EQ(c->CurrentRadius(), i == 0 ? 5.0f : 1.0f);
        c->OnTriggerEnter2D(RiderBody());
        EXPECT_TRUE(c->IsBeingCollected()) << "pick-up " << i;
    }
}

TEST_F(CollectionTest, TheCollectSoundRisesWithQuickPickUpsAndFallsBackAfterAPause) {
    BuildScene(32, 32);
    StandInRider({0.0f, 0.0f, 0.0f}, CharacterState::Idle);
    FarPickups(20);
    Seconds(1.0f);
    // Frames between touches, and the pitch each pick-up's sound gets.
    struct Step {
        int framesBefore;
        float pitch;
    };
    const Step steps[] = {
        {0, 0.8f},               // more than 0.6 s since the last one
        {12, 0.9f},              // 0.2 s: up by 0.1
        {12, 1.0f}, {3, 1.0f},   // 0.05 s: too close to rise
        {12, 1.1f}, {42, 0.8f},  // 0.7 s: back to the start
        {12, 0.9f},
    };
    size_t next = 0;
    for (const Step& s : steps) {
        Frame(s.framesBefore);
        CollectibleAt(next++)->OnTriggerEnter2D(RiderBody());
    }
    Seconds(1.2f);
    std::vector<float> expected;
    for (const Step& s : steps) expected.push_back(s.pitch);
    const std::vector<float> got = Pitches("Collect");
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-4f) << "pick-up " << i;
    EXPECT_EQ(CountHaptics(), int(expected.size()));  // cubes always vibrate
}

TEST_F(CollectionTest, TheCollectSoundStopsRisingAtTwo) {
    BuildScene(32, 32);
    StandInRider({0.0f, 0.0f, 0.0f}, CharacterState::Idle);
    FarPickups(16);
    Seconds(1.0f);
    for (int i = 0; i < 16; ++i) {
        CollectibleAt(size_t(i))->OnTriggerEnter2D(RiderBody());
        Frame(12);
    }
    Seconds(1.2f);
    const std::vector<float> got = Pitches("Collect");
    ASSERT_EQ(got.size(), 16u);
    EXPECT_NEAR(got[11], 1.9f, 1e-4f);
    EXPECT_NEAR(got[12], 2.0f, 1e-4f);
    EXPECT_NEAR(got.back(), 2.0f, 1e-4f);
}

TEST_F(CollectionTest, CoinsVibrateAtMostOnceInTheHapticInterval) {
    BuildScene(16, 16);
    StandInRider({0.0f, 0.0f, 0.0f}, CharacterState::Idle);
    FarPickups(0, 6);
    Seconds(1.0f);
    for (int i = 0; i < 6; ++i) {
        CollectibleAt(size_t(i))->OnTriggerEnter2D(RiderBody());
        Frame(7);  // about 0.12 s apart, the interval is 0.2 s
    }
    Seconds(0.6f);
    EXPECT_EQ(spawning().CoinsCollected, 6);
    EXPECT_EQ(CountSounds("Collect"), 6);
    EXPECT_EQ(CountHaptics(), 3);
    EXPECT_EQ(gc()._numBlockCollected, 0);  // coins are not blocks
}

TEST_F(CollectionTest, ADeadRidersTouchLeavesTheCollectibleWhereItIs) {
    BuildScene(8, 8);
    StandInRider({0.0f, 0.0f, 0.0f}, CharacterState::Idle);
    FarPickups(1);
    Collectible* c = CollectibleAt(0);
    const glm::vec3 at = c->transform().Position();
    rider()->Die();
    c->OnTriggerEnter2D(RiderBody());
    Seconds(1.5f);
    EXPECT_TRUE(c->gameObject().activeSelf());
    EXPECT_FALSE(c->IsBeingCollected());
    EXPECT_EQ(c->transform().Position(), at);
    EXPECT_FALSE(c->Trail->activeSelf());
    EXPECT_EQ(CountSounds("Collect"), 0);
    EXPECT_EQ(gc()._numBlockCollected, 0);
}

TEST_F(CollectionTest, ACollectionCutShortByDeathDisappearsWithoutSoundOrIce) {
    BuildScene(8, 8);
    StandInRider({0.0f, 0.0f, 0.0f}, CharacterState::Idle);
    FarPickups(1);
    CollectibleAt(0)->OnTriggerEnter2D(RiderBody());
    Frame(5);
    rider()->Die();
    const int start = Capacity();
    Seconds(1.2f);
    EXPECT_FALSE(CollectibleAt(0)->gameObject().activeSelf());
    EXPECT_EQ(CountSounds("Collect"), 0);
    EXPECT_EQ(Capacity(), start);
}

TEST_F(CollectionTest, TheMagnetWidensEveryActivePickUpAndNarrowsThemTogether) {
    BuildScene(16, 16);
    MakeWorld(12);
    StandInRider({0.0f, 0.0f, 0.0f}, CharacterState::Walking);
    gc().StartLevel(false);
    FarPickups(3, 2);
    GameObject* key = Application::Instance().scene().Instantiate(KeyItemTemplate(), {60, 5, 0});
    Frame(1);
    auto radii = [&] {
        std::vector<float> r;
        for (size_t i = 0; i < 5; ++i) r.push_back(CollectibleAt(i)->CurrentRadius());
        r.push_back(key->GetComponent<PickupItem>()->Trigger->radius());
        return r;
    };
    EXPECT_EQ(radii(), (std::vector<float>{5, 5, 5, 1, 1, 5}));
    power().IntoMagnet();
    Frame(1);  // the frame loop starts it
    ASSERT_TRUE(power()._inMagnet);
    EXPECT_EQ(radii(), (std::vector<float>{15, 15, 15, 3, 3, 15}));
    EXPECT_EQ(magnetVisuals, std::vector<bool>{true});
    // One shown during the magnet reaches far at once.
    Record({105.0f, 5.0f, 0.0f});
    pool().ActiveCollectibleForColumn(10, true);
    Frame(1);
    EXPECT_FLOAT_EQ(CollectibleAt(5)->CurrentRadius(), 15.0f);
    Seconds(10.1f);  // the magnet's length, in real time
    EXPECT_FALSE(power()._inMagnet);
    EXPECT_EQ(radii(), (std::vector<float>{5, 5, 5, 1, 1, 5}));
    EXPECT_FLOAT_EQ(CollectibleAt(5)->CurrentRadius(), 5.0f);
    EXPECT_EQ(magnetVisuals, (std::vector<bool>{true, false}));
}

}  // namespace
