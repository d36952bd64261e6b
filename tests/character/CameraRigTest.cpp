/*
 * Checks how the camera rig picks its values for each camera state, blends between states and
 * follows its target. Most tests build the rider scene, give the rig a target of their own, switch
 * state and then run frames, comparing the rig with its own per-state tables. A switch with
 * duration 0 takes effect inside the call, so tests use it to reach a known start before they
 * measure a blend or a movement. About 60 frames make one second of real time.
 */
#include <stdexcept>

#include "RiderFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

using namespace vorlin;
using vorlin::testing::RiderFixture;

namespace {

using CameraRigTest = RiderFixture;

// Compares each axis on its own, so the tolerance is not a limit on the distance between the
// points.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(CameraValueTest, IndexersReturnEachStateAndRejectOthersWithTheirMessage) {
    CameraValue v;
    CameraVector w;
    for (int s = 0; s < kCamStateCount; ++s) {
        // Each state gets a different number, so a state wired to the wrong field shows up: state
        // 6 must land in CollectingChestValue as 6.5.
        v[CamState(s)] = float(s) + 0.5f;
        w[CamState(s)] = glm::vec3(float(s));
    }
    EXPECT_EQ(v.StartValue, 0.5f);
    EXPECT_EQ(v.CollectingChestValue, 6.5f);
    EXPECT_EQ(v.FinalValue, 8.5f);
    EXPECT_EQ(w.ShopValue, glm::vec3(7.0f));
    // These are one below the first state, one past the last (8, the final state) and one far
    // outside.
    for (int bad : {-1, 9, 42}) {
        try {
            (void)v[CamState(bad)];
            ADD_FAILURE() << "no error for " << bad;
        } catch (const std::out_of_range& e) {
            // The text is compared in full and names the type, so the two indexers cannot share
            // one message.
            EXPECT_STREQ(e.what(), "Invalid CameraValue value state!");
        }
        try {
            (void)w[CamState(bad)];
            ADD_FAILURE() << "no error for " << bad;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Invalid CameraVector value state!");
        }
    }
}

TEST_F(CameraRigTest, WithoutATargetTheFocusIsFixedAndTheRigStaysPut) {
    BuildScene();
    CameraRig& rig = *CameraRig::Instance();
    // With no target the rig must neither fail nor drift towards the fixed focus point.
    rig.Target.Reset();
    ExpectNear(rig.CurrentFocusPosition(), {0.0f, 15.0f, 0.0f});
    rig.transform().SetPosition({3.0f, 4.0f, 5.0f});
    Frame(10);
    ExpectNear(rig.transform().Position(), {3.0f, 4.0f, 5.0f});
}

TEST_F(CameraRigTest, ASwitchWithoutDurationLandsOnTheFocusInTheSameFrame) {
    BuildScene();
    CameraRig& rig = *CameraRig::Instance();
    GameObject* target = Application::Instance().scene().CreateGameObject("Target");
    target->transform().SetPosition({20.0f, 7.0f, 3.0f});  // its depth is ignored
    rig.Target = target;
    rig.GoToState(CamState::Death, 0.0f);
    // The target's z of 3 is replaced by 0 before the state's offset is added. No frame runs
    // between the switch and these checks.
    const glm::vec3 expected = glm::vec3(20.0f, 7.0f, 0.0f) + rig.V_Offset[CamState::Death];
    ExpectNear(rig.transform().Position(), expected);
    EXPECT_EQ(rig._cameraDistance, rig.V_Z_CamDist[CamState::Death]);
    EXPECT_EQ(rig._yRot, rig.V_Y_Rot[CamState::Death]);
    EXPECT_EQ(rig._xRot, rig.V_X_Rot[CamState::Death]);
    // The camera distance is applied as the local z of a child transform, apart from the rig's own
    // position.
    ExpectNear(rig.T_Z_CamDist->LocalPosition(), {0.0f, 0.0f, rig.V_Z_CamDist[CamState::Death]});
}

TEST_F(CameraRigTest, ABlendTakesOneSecondOfRealTimeEvenInSlowMotion) {
    BuildScene();
    CameraRig& rig = *CameraRig::Instance();
    rig.Target = Application::Instance().scene().CreateGameObject("Target");
    rig.GoToGameMode(0.0f);
    gc().StartLevel(false);
    gc().CurrentTimeScale = 0.1f;
    // The controller's time scale needs frames to reach the global clock; the check below makes
    // sure that slow motion is really on.
    Frame(2);
    ASSERT_FLOAT_EQ(Time::timeScale(), 0.1f);
    const float from = rig._cameraDistance, to = rig.V_Z_CamDist[CamState::Death];
    // If both states had the same distance, the blend could not be measured.
    ASSERT_NE(from, to);
    rig.GoToState(CamState::Death, 1.0f);
    Frame(30);
    // Halfway through, the wide bounds leave room for any easing curve. On game time the blend
    // would be just 5% done here.
    EXPECT_GT(std::abs(rig._cameraDistance - from), 0.3f * std::abs(to - from));
    EXPECT_LT(std::abs(rig._cameraDistance - from), 0.99f * std::abs(to - from));
    // 61 frames in all, one more than the second needs, to allow for rounding.
    Frame(31);
    EXPECT_FLOAT_EQ(rig._cameraDistance, to);
    EXPECT_FLOAT_EQ(rig._yRot, rig.V_Y_Rot[CamState::Death]);
    ExpectNear(rig._targetoffset, rig.V_Offset[CamState::Death]);
}

TEST_F(CameraRigTest, ANewSwitchDuringABlendStartsFromTheValuesReached) {
    BuildScene();
    CameraRig& rig = *CameraRig::Instance();
    rig.Target = Application::Instance().scene().CreateGameObject("Target");
    rig.GoToGameMode(0.0f);
    rig.GoToState(CamState::Shop, 1.0f);
    Frame(20);
    const float reached = rig._cameraDistance;
    rig.GoToState(CamState::Game, 1.0f);
    // The switch itself must not move the camera: the new blend starts from the value reached
    // after 20 frames, not from the shop's.
    EXPECT_FLOAT_EQ(rig._cameraDistance, reached);
    Frame(61);
    EXPECT_FLOAT_EQ(rig._cameraDistance, rig.V_Z_CamDist[CamState::Game]);
}

TEST_F(CameraRigTest, StartModePlacesTheRigAndOnlyAnInstantSwitchLiftsTheSpeedLimit) {
    BuildScene();
    CameraRig& rig = *CameraRig::Instance();
    rig.Target = Application::Instance().scene().CreateGameObject("Target");
    struct Case {
        float duration;
        float expectedLimit;
    };
    for (const Case c : {Case{0.0f, 999.0f}, Case{1.0f, 7.0f}}) {
        // The limit is set again in each round because the instant switch replaces it with 999,
        // while the one-second switch must leave the 7 alone.
        rig.SpeedLimit = 7.0f;
        rig.GoToStartMode(c.duration);
        EXPECT_EQ(rig.SpeedLimit, c.expectedLimit) << c.duration;
        ExpectNear(rig.transform().Position(), {0.0f, 19.0f, -2.5f});
    }
}

TEST_F(CameraRigTest, FollowingIsCappedBySpeedLimitPerSecondOfRealTime) {
    BuildScene();
    CameraRig& rig = *CameraRig::Instance();
    GameObject* target = Application::Instance().scene().CreateGameObject("Target");
    rig.Target = target;
    rig.GoToGameMode(0.0f);
    const glm::vec3 start = rig.transform().Position();
    target->transform().SetPosition({100.0f, 0.0f, 0.0f});
    rig.SpeedLimit = 2.0f;
    Frame(60);
    // The target is 100 units away, so the limit decides: 2 units per second for one second.
    EXPECT_NEAR(glm::length(rig.transform().Position() - start), 2.0f, 0.05f);
    rig.GoToGameMode(1.0f);
    // Game mode brings its own limit of 100, which is enough to cover most of the distance in the
    // next second.
    EXPECT_EQ(rig.SpeedLimit, 100.0f);
    Frame(60);
    EXPECT_GT(rig.transform().Position().x, 90.0f);
}

TEST_F(CameraRigTest, ModeOperationsSetTheirLimitsAndTheShopViewportIsUndoneByTheNextSwitch) {
    BuildScene();
    CameraRig& rig = *CameraRig::Instance();
    rig.Target = Application::Instance().scene().CreateGameObject("Target");
    rig.GoToFinishMode();
    EXPECT_EQ(rig.SpeedLimit, 100000.0f);
    EXPECT_TRUE(rig.EndSpeedFX->isPlaying());
    // A small limit is put back before each switch, so the check shows whether the mode sets its
    // own. Jump mode does; death and chest modes leave the 5 in place.
    rig.SpeedLimit = 5.0f;
    rig.GoToJumpMode();
    EXPECT_EQ(rig.SpeedLimit, 100000.0f);
    EXPECT_FALSE(rig.EndSpeedFX->isPlaying());
    rig.SpeedLimit = 5.0f;
    rig.GoToDeathMode();
    rig.GoToCollectChestMode();
    EXPECT_EQ(rig.SpeedLimit, 5.0f);
    // Stands for a viewport that covers part of the screen; the next switch has to restore the
    // full one.
    rig.Camera->rect = Rect(0.0f, 0.4f, 1.0f, 0.6f);
    rig.GoToFinalMode(0.0f);
    EXPECT_EQ(rig.Camera->rect, Rect(0.0f, 0.0f, 1.0f, 1.0f));
}

}  // namespace
