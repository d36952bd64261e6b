// The key, magnet, snow and ice items: picked up by a running rider, their effects, and what a
// dead rider or the level's end leaves of them.
#include "ItemsFixture.h"
#include "engine/core/Template.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "game/core/GameHooks.h"
#include "game/items/IceCube.h"
#include "game/items/ItemArt.h"
#include "game/items/ItemHooks.h"
#include "game/items/PickupItem.h"

using namespace vorlin;
using vorlin::testing::ItemsFixture;

namespace {

// Covers an item's whole course: a touch draws it to the rider, the effect follows, and about a
// second after the touch the item is destroyed. Some tests let a rider walk into the item, others
// call its trigger handler directly to choose the exact moment.
class PickupItemTest : public ItemsFixture {
protected:
    GameObject* Place(const Template& tpl, const glm::vec3& at) {
        return Application::Instance().scene().Instantiate(tpl, at, glm::quat(1, 0, 0, 0),
                                                           &gc().CleanRoot->transform());
    }
    // Needs a rider, since the ice is kept in his bucket.
    int Capacity() { return rider()->IceBucket->GetComponent<IceCube>()->PlateformCapacity(); }
};

TEST_F(PickupItemTest, EachItemFliesToTheRiderAndAppliesItsEffect) {
    struct Case {
        const char* name;
        // A function, so each template is fetched inside the loop, after the reset.
        const Template& (*tpl)();
    };
    const Case cases[] = {{"key", KeyItemTemplate},
                          {"magnet", MagnetItemTemplate},
                          {"snow", SnowItemTemplate},
                          {"ice", IceItemTemplate}};
    for (const Case& c : cases) {
        // All four cases share one SetUp, so the scene, the tweens and the records checked below
        // are cleared by hand.
        Application::Instance().Reset();
        Tweens::Reset();
        sounds.clear();
        missions.clear();
        flyKeys = 0;
        BuildScene(4, 4);
        AddFloor(-5.0f, 60.0f);
        // Held as a Ref, so that it reads as false once the item is destroyed.
        Ref<GameObject> item = Place(c.tpl(), {10.0f, 1.0f, 0.0f});
        SpawnRider({0.0f, 0.0f, 0.0f});
        const int capacity = Capacity();
        // Picked from 5 units: the rider, walking at 5 per second, is close within two seconds.
        Seconds(1.6f);
        ASSERT_TRUE(item) << c.name;
        // After 1.6 seconds at 5 per second the rider is near x = 8, past x = 5 where the reach of
        // an item at 10 begins.
        ASSERT_TRUE(item->GetComponent<PickupItem>()->IsAttracted()) << c.name;
        Seconds(0.5f);
        // The four items share this sound.
        EXPECT_EQ(CountSounds("GetKey"), 1) << c.name;
        const std::string name = c.name;
        if (name == "key") {
            EXPECT_EQ(flyKeys, 1);
            EXPECT_TRUE(spawning().GotKeyThisLevel);
            ASSERT_EQ(missions.size(), 1u);
            EXPECT_EQ(missions[0], std::make_pair(ItemHooks::DailyGoalCollectXKeys, 1));
        } else if (name == "magnet") {
            EXPECT_TRUE(power()._inMagnet);
        } else if (name == "snow") {
            EXPECT_TRUE(power()._inBoost);
            EXPECT_TRUE(rider()->IsInvicible);
        } else {
            // Compared with the capacity before the pick-up, so only what the ice added counts.
            EXPECT_EQ(Capacity() - capacity, 80);
        }
        // It rides with the rider until a second after the touch, then it is gone.
        Seconds(1.0f);
        EXPECT_FALSE(item) << c.name;
    }
}

TEST_F(PickupItemTest, TheMagnetWidensAnItemsReachAtOnce) {
    BuildScene(4, 4);
    GameObject* key = Place(KeyItemTemplate(), {40.0f, 1.0f, 0.0f});
    Frame(1);
    PickupItem* item = key->GetComponent<PickupItem>();
    EXPECT_FLOAT_EQ(item->Trigger->radius(), 5.0f);
    power().TriggerMagnet();
    // Read with no frame in between: the call itself has to widen items that are already placed.
    EXPECT_FLOAT_EQ(item->Trigger->radius(), 15.0f);
    // Just past ten seconds the magnet has run out and the old reach is back.
    Seconds(10.1f);
    EXPECT_FLOAT_EQ(item->Trigger->radius(), 5.0f);
}

TEST_F(PickupItemTest, ADeadRidersTouchUsesTheItemUpWithoutMovingIt) {
    BuildScene(4, 4);
    StandInRider({0.0f, 0.0f, 0.0f}, CharacterState::Idle);
    GameObject* key = Place(KeyItemTemplate(), {40.0f, 1.0f, 0.0f});
    Frame(1);
    PickupItem* item = key->GetComponent<PickupItem>();
    rider()->Die();
    // Called by hand, because the key lies 40 units away, far outside its reach.
    item->OnTriggerEnter2D(RiderBody());
    Seconds(1.5f);
    ASSERT_TRUE(key->IsAlive());
    EXPECT_EQ(key->transform().Position(), glm::vec3(40.0f, 1.0f, 0.0f));
    EXPECT_FALSE(item->IsFlying());
    // A living rider later cannot pick it up any more.
    gc().GeneratePlayer({0.0f, 0.0f, 0.0f});
    Frame(1);
    // GeneratePlayer has made a new rider, so his body is fetched anew.
    item->OnTriggerEnter2D(RiderBody());
    Seconds(1.5f);
    EXPECT_TRUE(key->IsAlive());
    EXPECT_EQ(flyKeys, 0);
    EXPECT_EQ(CountSounds("GetKey"), 0);
}

TEST_F(PickupItemTest, AnItemTouchedJustBeforeTheEndFliesAndVanishesWithoutItsEffect) {
    BuildScene(4, 4);
    StandInRider({0.0f, 0.0f, 0.0f}, CharacterState::Idle);
    Ref<GameObject> snow = Place(SnowItemTemplate(), {3.0f, 1.0f, 0.0f});
    Frame(1);
    snow->GetComponent<PickupItem>()->OnTriggerEnter2D(RiderBody());
    // Set after the touch: the item is already on its way when the level ends.
    FrameLoop::Instance->EndReached = true;
    Seconds(0.5f);
    ASSERT_TRUE(snow);
    // The item's goal is one unit above the rider's position, and half a second is enough to get
    // there.
    EXPECT_LT(
        glm::distance(snow->transform().Position(), rider()->transform().Position() + glm::vec3(0, 1, 0)),
        0.01f);
    // 1.1 seconds after the touch in all, just past the item's last second.
    Seconds(0.6f);
    EXPECT_FALSE(snow);
    // No boost, sound or vibration: the item vanished without being used.
    EXPECT_FLOAT_EQ(power().BoostRatio, 0.0f);
    EXPECT_EQ(CountSounds("GetKey"), 0);
    EXPECT_EQ(CountHaptics(), 0);
}

}  // namespace
