// Lethal contact, moving spike balls and pendulums.
#include <fstream>

#include <nlohmann/json.hpp>

#include "ItemsFixture.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/PhysicsLayers.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "game/content/WorldContent.h"
#include "game/content/WorldContentData.h"
#include "game/items/BalancingBoulder.h"
#include "game/items/ItemHooks.h"
#include "game/items/LethalObstacle.h"
#include "game/items/MovingSpikeBall.h"
#include "game/items/ObstacleBehaviour.h"
#include "game/ramps/Ramp.h"
#include "game/world/ObstacleTemplate.h"

using namespace vorlin;
using vorlin::testing::ItemsFixture;

namespace {

// Runs a rider into trigger boxes that carry a LethalObstacle and checks what the game makes of
// it: the rider's state, the level's state, the tracked events and the save file.
class LethalTest : public ItemsFixture {
protected:
    // A strip of spikes standing on the floor at x.
    GameObject* AddSpikes(float x, const char* gpeName = "SpikesChunk") {
        GameObject* go = Application::Instance().scene().CreateGameObject("Spikes");
        // The box is one unit high, so a centre at 0.5 stands it on a floor whose top is at 0.
        go->transform().SetPosition({x, 0.5f, 0.0f});
        auto* box = go->AddComponent<BoxCollider2D>(glm::vec2(1.0f, 1.0f));
        box->SetPhysicsLayer(PhysicsLayers::kObstacle);
        // As a trigger it reports the touch without blocking the rider like a wall.
        box->SetTrigger(true);
        go->AddComponent<LethalObstacle>()->GPEName = gpeName;
        return go;
    }
    nlohmann::json SavedRecord() {
        // SetUp pointed the data folder at dir, so this reads what was really written to disk. A
        // missing file makes parse throw, which fails the test.
        std::ifstream in(dir / "save.json");
        return nlohmann::json::parse(in);
    }
};

TEST_F(LethalTest, SpikesKillTheRiderFailTheLevelAndRememberTheFirstDeathOnce) {
    BuildScene();
    AddFloor(-5.0f, 40.0f);
    AddSpikes(8.0f);
    SpawnRider({0.0f, 0.0f, 0.0f});
    Seconds(3.0f);
    EXPECT_TRUE(rider()->IsDead());
    // The spikes cover x = 7.5 to 8.5, so the rider went no further than their far edge.
    EXPECT_LT(rider()->transform().Position().x, 8.5f);
    EXPECT_FALSE(gc().IsLevelPlaying);
    EXPECT_TRUE(gc().CreateSameLevel);
    ASSERT_NE(LastEvent("playerDied"), nullptr);
    EXPECT_EQ(LastEvent("playerDied")->dimensions.at(0).first, "Reason");
    // The reason is the GPEName that AddSpikes gave the obstacle.
    EXPECT_EQ(std::get<std::string>(LastEvent("playerDied")->dimensions.at(0).second), "SpikesChunk");
    ASSERT_EQ(CountEvents("firstDeath"), 1);
    // Matches the LevelIdx that BuildScene sets.
    EXPECT_EQ(LastEvent("firstDeath")->value, 3.0f);
    EXPECT_FALSE(save().NeverDied);
    EXPECT_EQ(CountEvents("levelFailed"), 1);
    // dump() without arguments writes no spaces, so the pair can be searched for as plain text.
    EXPECT_NE(SavedRecord().dump().find("\"NeverDied\":false"), std::string::npos);
    // The effect is still there at the three second mark and has to be gone 2.1 seconds later.
    ASSERT_NE(Application::Instance().scene().Find("FX_Spike"), nullptr);
    Seconds(2.1f);
    EXPECT_EQ(Application::Instance().scene().Find("FX_Spike"), nullptr);

    // The next death is not the first any more.
    gc().ClearPlayer();
    Frame(1);
    SpawnRider({0.0f, 0.0f, 0.0f});
    Seconds(3.0f);
    EXPECT_TRUE(rider()->IsDead());
    EXPECT_EQ(CountEvents("playerDied"), 2);
    // Events pile up over both runs, so playerDied stands at two while firstDeath stays at one,
    // NeverDied being false by then.
    EXPECT_EQ(CountEvents("firstDeath"), 1);
}

TEST_F(LethalTest, ARampOverTheSpikesCarriesTheRiderAcrossUnharmed) {
    BuildScene();
    AddFloor(-5.0f, 40.0f);
    GameObject* spikes = AddSpikes(10.0f);
    // Scaling works about the centre at y = 0.5, so the box now reaches from 0.1 to 0.9 in height
    // and from 8.5 to 11.5 in x.
    spikes->transform().SetLocalScale({3.0f, 0.8f, 1.0f});  // 3 wide, 0.8 high, on the floor
    // Up from the floor, over the spikes a plank's thickness above their tips, and down again.
    AddBlock({5.5f, 0.45f}, {5.2f, 0.2f}, true, 12.0f);
    // Spans x = 7.9 to 12.1, wider than the spikes on both sides, with its top at 1.1.
    AddBlock({10.0f, 1.0f}, {4.2f, 0.2f}, true);
    // Mirrors the first ramp: 5.2 units at 12 degrees climb about 1.08, so the upper face runs
    // from about 1.09 beside the plank down to the floor.
    AddBlock({14.5f, 0.45f}, {5.2f, 0.2f}, true, -12.0f);
    CharacterController& r = SpawnRider({0.0f, 0.0f, 0.0f});
    float highest = 0.0f;
    // Gives up after six seconds, or stops as soon as the rider is well past the last ramp.
    for (int i = 0; i < 6 * 60 && r.transform().Position().x < 20.0f; ++i) {
        Frame(1);
        // Only heights above the spikes themselves count, x = 8.5 to 11.5; the peak there must lie
        // above the box's top at 0.9.
        if (std::fabs(r.transform().Position().x - 10.0f) < 1.5f)
            highest = std::max(highest, r.transform().Position().y);
    }
    EXPECT_FALSE(r.IsDead());
    EXPECT_GT(r.transform().Position().x, 20.0f);
    EXPECT_GT(highest, 0.9f) << "the rider rode over the spikes";
    EXPECT_EQ(CountEvents("playerDied"), 0);
}

// Covers the two conditions that spare a rider one after the other, so that each is seen to be
// enough by itself.
TEST_F(LethalTest, AnInvincibleRiderPassesAndNoLevelMeansNoHarm) {
    BuildScene();
    AddFloor(-5.0f, 40.0f);
    AddSpikes(8.0f);
    CharacterController& r = SpawnRider({0.0f, 0.0f, 0.0f});
    r.IsInvicible = true;
    Seconds(3.0f);
    EXPECT_FALSE(r.IsDead());
    EXPECT_GT(r.transform().Position().x, 10.0f);
    EXPECT_TRUE(gc().IsLevelPlaying);
    EXPECT_EQ(CountEvents("playerDied"), 0);

    // A rider in the spikes while no level plays.
    gc().IsLevelPlaying = false;
    // The box is one unit wide and centred 0.2 ahead, so it overlaps the rider at once and he need
    // not walk into it.
    AddSpikes(r.transform().Position().x + 0.2f);
    // Dropped only after the level has stopped; from here on, the stopped level is what has to
    // spare him.
    r.IsInvicible = false;
    Seconds(0.5f);
    EXPECT_FALSE(r.IsDead());
    EXPECT_EQ(CountEvents("playerDied"), 0);
}

// A death in the tutorial takes another path: the level goes on, the hooks are asked for the zone,
// and a new rider replaces the old one.
TEST_F(LethalTest, InTheTutorialTheRiderComesBackBeforeTheZoneWithoutItsRamps) {
    BuildScene();
    // Has to follow BuildScene, which sets the level to 3.
    save().LevelIdx = 0;
    int resets = 0;
    ItemHooks& items = ItemSpawning::Instance->hooks;
    items.CurrentTutoIndex = [] { return 2; };
    items.ResetPreviousTutoZone = [&resets] {
        ++resets;
        return true;
    };
    items.LastTutoZonePosition = [] { return std::optional<glm::vec3>(glm::vec3(30.0f, 0.0f, 0.0f)); };
    AddFloor(-5.0f, 40.0f);
    AddSpikes(8.0f);
    SpawnRider({0.0f, 0.0f, 0.0f});
    // A Ref reads as false once its object is destroyed, so the test can tell later that the old
    // rider still exists.
    Ref<GameObject> first = &rider()->gameObject();
    GameObject* ramp = Application::Instance().scene().CreateGameObject("Ramp");
    // Put straight into the controller's list, to see that the return empties it.
    gc()._ramps.emplace_back(ramp->AddComponent<Ramp>());
    // Stops at the frame that logs the event, three seconds at most, so the new rider has had no
    // time to walk away from where he was put.
    for (int i = 0; i < 180 && !CountEvents("tutoFailed"); ++i) Frame(1);
    EXPECT_EQ(CountEvents("levelFailed"), 0);
    EXPECT_TRUE(gc().IsLevelPlaying);
    ASSERT_NE(LastEvent("tutoFailed"), nullptr);
    EXPECT_EQ(std::get<int>(LastEvent("tutoFailed")->dimensions.at(0).second), 2);
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(gc()._ramps.empty());
    ASSERT_NE(rider(), nullptr);
    EXPECT_NE(&rider()->gameObject(), first.Get());
    EXPECT_FALSE(rider()->IsDead());
    // The zone lies at 30 and the rider returns 2.5 before it; the tolerance covers a frame or two
    // of walking.
    EXPECT_NEAR(rider()->transform().Position().x, 27.5f, 0.2f);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->activeSelf());
    // The old rider is switched off and parked under CleanRoot, not destroyed.
    EXPECT_EQ(first->transform().Parent(), &gc().CleanRoot->transform());
    // This death does not count as the first one.
    EXPECT_TRUE(save().NeverDied);
}

// Degrees brought into (-180, 180].
float Wrap(float degrees) {
    while (degrees > 180.0f) degrees -= 360.0f;
    while (degrees <= -180.0f) degrees += 360.0f;
    // For example, 315 comes out as -45 and -180 as 180.
    return degrees;
}

void ExpectColor(const Color& got, const Color& want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-4f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-4f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-4f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-4f) << what;
}

// Places obstacles from the loaded world content, gives them their behaviour and lets ramp-layer
// boxes touch them. The content has to be loaded before refs() is used, which SetUp takes care of.
class MovingObstacleTest : public ItemsFixture {
protected:
    void SetUp() override {
        ItemsFixture::SetUp();
        std::string error;
        ASSERT_TRUE(WorldContentLoaded() ||
                    LoadWorldContentFrom(std::string(VORLIN_ASSETS_DIR) + "/data", error))
            << error;
        BuildScene();
    }
    GameObject* Obstacle(const ObstacleTemplate* tpl, const glm::vec3& at, bool horizontal = false,
                         bool vertical = false) {
        EXPECT_NE(tpl, nullptr);
        GameObject* go = Application::Instance().scene().Instantiate(*tpl, at);
        auto* placed = go->GetComponent<PlacedObstacle>();
        // Both directions are set before the behaviour is attached, so it finds them in place.
        placed->MovingHorizontaly = horizontal;
        placed->MovingVerticaly = vertical;
        AttachObstacleBehaviour(*go);
        return go;
    }
    // A drawn-ramp stand-in: a box on the "Ramp" layer.
    GameObject* RampAt(const glm::vec3& at, bool withRamp = false) {
        GameObject* go = AddBlock(glm::vec2(at), {2.0f, 0.4f}, true);
        // A bare box on the layer is enough to ice or stop an obstacle; the component is added
        // where a test asks whether the ramp was destroyed.
        if (withRamp) go->AddComponent<Ramp>();
        return go;
    }
    const WorldContent::Refs& refs() { return CurrentWorldContent()->refs; }
};

TEST_F(MovingObstacleTest, ABallSwingsBetweenItsTwoEndsWithItsArrowShowingTheWay) {
    GameObject* go = Obstacle(refs().MovingSpikeBall, {50.0f, 5.0f, 0.0f}, true);
    auto* ball = go->GetComponent<MovingSpikeBall>();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(go->GetComponent<MovingSpikeBall>(), ball);
    AttachObstacleBehaviour(*go);  // a second call adds nothing
    std::vector<MovingSpikeBall*> all;
    go->GetComponents(all);
    EXPECT_EQ(all.size(), 1u);

    Frame(1);
    // The first direction is left to chance, so the checks below are made relative to it.
    const bool right = ball->_goingLeft;  // drawn true: the first leg goes right
    Seconds(1.0f);
    const float x1 = go->transform().Position().x;
    EXPECT_NEAR(std::fabs(x1 - 50.0f), 1.0f, 0.1f);  // 5 units in 5 s, linear
    EXPECT_EQ(x1 > 50.0f, right);
    EXPECT_FLOAT_EQ(go->transform().Position().y, 5.0f);
    // The sign is dropped because 180 and -180 are the same way round.
    EXPECT_NEAR(std::fabs(Wrap(ball->Direction->transform().LocalEulerAngles().z)), right ? 180.0f : 0.0f,
                1.0f);
    float lo = 1e9f, hi = -1e9f;
    // At one unit per second this is 30 units of travel, and from one end to the other is 10, so
    // both ends are reached whichever way the ball set off.
    for (int i = 0; i < 30 * 60; ++i) {
        Frame(1);
        lo = std::min(lo, go->transform().Position().x);
        hi = std::max(hi, go->transform().Position().x);
    }
    EXPECT_NEAR(lo, 45.0f, 0.1f);
    EXPECT_NEAR(hi, 55.0f, 0.1f);
}

TEST_F(MovingObstacleTest, AVerticalBallMovesOnYAndAStillBallHasNoArrow) {
    GameObject* vertical = Obstacle(refs().MovingSpikeBall, {50.0f, 5.0f, 0.0f}, false, true);
    GameObject* still = Obstacle(refs().SpikeBall, {70.0f, 5.0f, 0.0f});
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(vertical->transform().Position().x, 50.0f);
    EXPECT_NEAR(std::fabs(vertical->transform().Position().y - 5.0f), 1.0f, 0.1f);
    const bool up = vertical->transform().Position().y > 5.0f;
    // The sign is kept here, since it tells up from down.
    EXPECT_NEAR(Wrap(vertical->GetComponent<MovingSpikeBall>()->Direction->transform().LocalEulerAngles().z),
                up ? -90.0f : 90.0f, 1.0f);
    EXPECT_EQ(still->transform().Position(), glm::vec3(70.0f, 5.0f, 0.0f));
    // Passes when there is no arrow object and also when there is one that is switched off.
    EXPECT_FALSE(still->transform().Find("Direction") &&
                 still->transform().Find("Direction")->gameObject().activeSelf());
}

// The bot reads a ball's way from the ball itself; what it reads must be where the ball goes next,
// across its turns, and nothing once it is iced.
TEST_F(MovingObstacleTest, ABallTellsTheMiddleOfItsSlideAndTheVelocityItMovesWith) {
    for (const bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "sliding along" : "sliding up and down");
        const float x = horizontal ? 50.0f : 80.0f;  // away from the first one's ramp
        GameObject* go = Obstacle(refs().MovingSpikeBall, {x, 5.0f, 0.0f}, horizontal, !horizontal);
        auto* ball = go->GetComponent<MovingSpikeBall>();
        Frame(1);
        // The middle of the slide is the point where the ball was placed.
        EXPECT_EQ(ball->SlideMiddle(), glm::vec2(x, 5.0f));
        int wrong = 0;
        for (int i = 0; i < 30 * 60; ++i) {
            const glm::vec2 p(go->transform().Position());
            const glm::vec2 v = ball->Velocity();
            EXPECT_NEAR(glm::length(v), 1.0f, 1e-4f);
            Frame(1);
            const glm::vec2 next(go->transform().Position());
            // A frame's step is 1/60, about 0.017, so a tolerance of 0.01 notices a ball that
            // stood still, and one that went the other way, which would be 0.033 off.
            if (glm::length(p + v / 60.0f - next) > 0.01f) ++wrong;
            EXPECT_LE(glm::length(next - ball->SlideMiddle()), ball->MoveAmount + 0.01f);
        }
        EXPECT_LE(wrong, 6) << "one frame at most at each turn";  // 30 s: six ends of a 5 s leg
        // The box is 0.4 high, so its underside lies 0.8 above the ball's centre and touches it
        // from above.
        RampAt(go->transform().Position() + glm::vec3(0.0f, 1.0f, 0.0f));
        Frame(2);
        ASSERT_TRUE(ball->IsFrozen());
        EXPECT_EQ(ball->Velocity(), glm::vec2(0.0f));
    }
}

TEST_F(MovingObstacleTest, ARampIcesABallOnceAndARestartThawsIt) {
    GameObject* go = Obstacle(refs().MovingSpikeBall, {50.0f, 5.0f, 0.0f}, true);
    // Stands 40 units away, out of the ramp's reach, to show that icing recolours one ball and not
    // the others made from the same template.
    GameObject* other = Obstacle(refs().MovingSpikeBall, {90.0f, 5.0f, 0.0f}, true);
    auto* ball = go->GetComponent<MovingSpikeBall>();
    auto* otherBall = other->GetComponent<MovingSpikeBall>();
    Seconds(0.5f);
    GameObject* ramp = RampAt(go->transform().Position() + glm::vec3(0.0f, 1.0f, 0.0f));
    Frame(2);
    EXPECT_TRUE(ball->IsFrozen());
    // Cleared by the icing, and not set again by the thaw, as the last part of the test shows.
    EXPECT_FALSE(ball->CanVorlin);
    EXPECT_EQ(CountSounds("VorlinGPE"), 1);
    const float x = go->transform().Position().x;
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(go->transform().Position().x, x);
    ExpectColor(ball->Cylinder->color(), ball->CylinderVorlinColor, "body");
    ASSERT_FALSE(ball->Spikes.empty());
    ExpectColor(ball->Spikes.front()->color(), ball->SpikeVorlinColor, "spikes");
    ExpectColor(ball->Arrow->color, ball->ArrowVorlinColor, "arrow");
    // The other ball keeps its own colours.
    ExpectColor(otherBall->Cylinder->color(), otherBall->CylinderBaseColor, "other body");
    EXPECT_FALSE(otherBall->IsFrozen());
    // Still deadly while iced.
    EXPECT_NE(go->GetComponentInChildren<LethalObstacle>(), nullptr);

    // The ramp goes before the thaw, so that it no longer touches the ball when it starts to move.
    Application::Instance().scene().Destroy(ramp);
    ball->UnVorlin();
    Seconds(0.2f);
    EXPECT_FALSE(ball->IsFrozen());
    ExpectColor(ball->Cylinder->color(), ball->CylinderBaseColor, "thawed body");
    Seconds(1.0f);
    EXPECT_NE(go->transform().Position().x, x);
    // It can no longer be iced.
    RampAt(go->transform().Position());
    // This box sits right on the ball, so the contact is certain; neither the state nor the sound
    // count may change.
    Seconds(0.5f);
    EXPECT_FALSE(ball->IsFrozen());
    EXPECT_EQ(CountSounds("VorlinGPE"), 1);
}

TEST_F(MovingObstacleTest, ARampStopsTheBoulderUntilARestart) {
    GameObject* go = Obstacle(refs().BalancingBoulder, {50.0f, 13.0f, 0.0f});
    auto* pendulum = go->GetComponent<BalancingBoulder>();
    ASSERT_NE(pendulum, nullptr);
    ASSERT_TRUE(pendulum->CanVorlin);
    Seconds(1.0f);
    EXPECT_TRUE(pendulum->IsSwinging());
    // Placed where the sphere is at this moment of the swing, so the two overlap at once.
    GameObject* ramp = RampAt(pendulum->SphereOrigin->Position());
    Frame(1);
    // Taken a frame after the contact, when the swing has stopped; the exact comparisons below
    // allow no drift.
    const float a1 = pendulum->AxeRoot->LocalEulerAngles().z;
    Seconds(1.0f);
    EXPECT_FALSE(pendulum->IsSwinging());
    EXPECT_FLOAT_EQ(pendulum->AxeRoot->LocalEulerAngles().z, a1);
    Application::Instance().scene().Destroy(ramp);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(pendulum->AxeRoot->LocalEulerAngles().z, a1);  // the pause outlives the ramp
    // Only the restart sets it swinging again.
    RestartObstacle(*go);
    Seconds(0.5f);
    EXPECT_TRUE(pendulum->IsSwinging());
    EXPECT_NE(pendulum->AxeRoot->LocalEulerAngles().z, a1);
}

TEST_F(MovingObstacleTest, TheSpikedPendulumSmashesRampsAndSwingsOn) {
    GameObject* go = Obstacle(refs().BalancingSpikes, {50.0f, 13.0f, 0.0f});
    auto* pendulum = go->GetComponent<BalancingBoulder>();
    ASSERT_NE(pendulum, nullptr);
    // With CanVorlin off, a ramp is broken instead of stopping the pendulum.
    ASSERT_FALSE(pendulum->CanVorlin);
    Seconds(1.0f);
    GameObject* ramp = RampAt(pendulum->SphereOrigin->Position(), true);
    Frame(2);
    EXPECT_TRUE(ramp->GetComponent<Ramp>()->Destroyed);
    // The ramp is switched off but still exists, so its component can be read above.
    EXPECT_FALSE(ramp->activeSelf());
    EXPECT_EQ(CountSounds("IceBreak"), 1);
    // The pitch varies, so it is held to a range.
    const float pitch = Pitches("IceBreak").front();
    EXPECT_GE(pitch, 0.7f);
    EXPECT_LE(pitch, 0.9f);
    EXPECT_TRUE(pendulum->IsSwinging());
    // The swing runs from -45 to 45 degrees.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 12 * 60; ++i) {
        Frame(1);
        // Wrapped first, because an angle read back as 315 instead of -45 would spoil the minimum
        // and maximum.
        const float z = Wrap(pendulum->AxeRoot->LocalEulerAngles().z);
        lo = std::min(lo, z);
        hi = std::max(hi, z);
    }
    EXPECT_NEAR(lo, -45.0f, 0.5f);
    EXPECT_NEAR(hi, 45.0f, 0.5f);
}

}  // namespace
