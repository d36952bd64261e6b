/*
 * Checks how a rider walks, slides, launches, hops, falls, digs, dies and crosses the end line.
 * Tests lay blocks where ground is needed, spawn a rider whose level starts at once, and run
 * frames through the real loop, 60 to a simulated second. They then compare position, speed, state
 * and the sounds the fixture recorded. Blocks go in before the rider runs its first frame, or it
 * would start by falling.
 */
#include <cmath>

#include "RiderFixture.h"
#include "engine/core/Random.h"
#include "engine/render/LineRenderer.h"
#include "game/world/WorldBuilder.h"

using namespace vorlin;
using vorlin::testing::RiderFixture;

namespace {

class RiderMovement : public RiderFixture {
protected:
    // The order matters: the base resets the application, BuildScene then creates the controller,
    // and only after that can gc() be used.
    void SetUp() override {
        RiderFixture::SetUp();
        BuildScene();
        gc().Save().LevelIdx = 3;
    }
    // Runs frames and records every state the rider passes through.
    std::vector<CharacterState> Run(int frames) {
        std::vector<CharacterState> seen;
        for (int i = 0; i < frames; ++i) {
            Frame(1);
            // Repeats in a row are stored once, so Falling, Falling, Recovering gives two entries.
            // A state that begins and ends within one frame is not seen.
            if (seen.empty() || seen.back() != rider().GetState()) seen.push_back(rider().GetState());
        }
        return seen;
    }
    static bool Saw(const std::vector<CharacterState>& seen, CharacterState s) {
        return std::find(seen.begin(), seen.end(), s) != seen.end();
    }
    // A thin ramp-layer plank whose top surface starts at (x, y) and rises by `angle` degrees.
    GameObject* AddPlank(float x, float y, float length, float angle) {
        const float a = glm::radians(angle);
        const glm::vec2 dir(std::cos(a), std::sin(a)), normal(-std::sin(a), std::cos(a));
        // Half the length along the slope, then half the 0.5 thickness down from the surface. With
        // x = 2, y = 0, length 12 and angle 0 the centre is (8, -0.25).
        const glm::vec2 center = glm::vec2(x, y) + dir * (length * 0.5f) - normal * 0.25f;
        return AddBlock(center, {length, 0.5f}, true, angle);
    }
};

TEST_F(RiderMovement, WalksFlatGroundAtRunningSpeedAndTwiceAfterTheFinalStroke) {
    AddFloor(-10.0f, 400.0f);
    SpawnRider({0.0f, 0.0f, 0.0f});
    // Half a second to settle on the floor before anything is measured.
    Seconds(0.5f);
    ASSERT_EQ(rider().GetState(), CharacterState::Walking);
    struct Case {
        bool finalStroke;
        float speed;
    };
    for (const Case c : {Case{false, 5.0f}, Case{true, 10.0f}}) {
        gc()._isDrawFinish = c.finalStroke;
        // One frame for the new speed to take hold before the starting point is read.
        Frame(1);
        const glm::vec3 before = RiderPos();
        Seconds(1.0f);
        // One frame at speed 5 covers 0.083, so the tolerance of 0.02 would still show a single
        // lost frame.
        EXPECT_NEAR(RiderPos().x - before.x, c.speed, 0.02f) << c.finalStroke;
        EXPECT_NEAR(RiderPos().y, 0.0f, 0.01f);
        EXPECT_TRUE(rider().IsGrounded());
    }
}

TEST_F(RiderMovement, ASlideStartsAtSevenAndGainsThreePerSecondUpToItsCap) {
    // It has no slope at all: the ramp layer alone makes the rider slide. It reaches from x = -20
    // to 2020, so the slide does not run off its end.
    AddBlock({1000.0f, -0.5f}, {2040.0f, 1.0f}, true);  // one long flat ramp
    SpawnRider({0.0f, 0.0f, 0.0f});
    Frame(2);
    ASSERT_EQ(rider().GetState(), CharacterState::Sliding);
    EXPECT_NEAR(rider().HorizontalSpeed(), 7.0f, 0.1f);
    Seconds(1.0f);
    EXPECT_NEAR(rider().HorizontalSpeed(), 10.0f, 0.15f);
    struct Case {
        bool finalStroke;
        float from, cap;
    };
    // Starting 1 below the cap shows both rules. Fifteen frames are 0.25 seconds and add 0.75, so
    // 34 becomes 34.75, still under 35. A further second would give 37.75 without the cap.
    for (const Case c : {Case{false, 34.0f, 35.0f}, Case{true, 104.0f, 105.0f}}) {
        gc()._isDrawFinish = c.finalStroke;
        // The next frame builds its speed on this value, so writing it spares the long run up to
        // the cap.
        rider()._previousHorizontalSpeed = c.from;
        Frame(15);
        EXPECT_NEAR(rider().HorizontalSpeed(), c.from + 0.75f, 0.05f);
        Seconds(1.0f);
        EXPECT_FLOAT_EQ(rider().HorizontalSpeed(), c.cap);
    }
}

TEST_F(RiderMovement, LeavingARisingSlopeLaunchesAndAFallingOneDoesNot) {
    struct Case {
        float angle;
        bool launches;
    };
    for (const Case c : {Case{20.0f, true}, Case{-20.0f, false}}) {
        Application::Instance().Reset();
        // Sounds belong to the fixture and survive the application's reset. Without this the first
        // case's "Jump" would be counted in the second case, which expects none.
        sounds.clear();
        BuildScene();
        gc().Save().LevelIdx = 3;
        AddPlank(0.0f, 10.0f, 16.0f, c.angle);
        AddFloor(40.0f, 60.0f, -30.0f);  // somewhere to land, far below
        // One unit along x from the plank's start, at surface height: about 10.36 for the rising
        // plank and 9.64 for the falling one.
        SpawnRider({1.0f, 10.0f + std::tan(glm::radians(c.angle)), 0.0f});
        bool wasGrounded = true, tookOff = false;
        float launch = 0.0f, steepness = 0.0f;
        // The plank ends at x = 16 cos 20, about 15.04 for both tilts, and only leaving the ground
        // past 14.04 counts. The limit of 400 frames turns a rider that never takes off into a
        // failed check instead of an endless loop.
        for (int i = 0; i < 400 && !tookOff; ++i) {
            Frame(1);
            // The take-off from the plank's end (not the hops along a descending plank).
            if (wasGrounded && !rider().IsGrounded() &&
                RiderPos().x > 16.0f * std::cos(glm::radians(20.0f)) - 1.0f) {
                tookOff = true;
                launch = rider().VerticalSpeed();
                steepness = rider().GroundSteepiness;
            }
            wasGrounded = rider().IsGrounded();
        }
        ASSERT_TRUE(tookOff) << c.angle;
        // The speed is read after the take-off frame, when one frame's gravity is already in it,
        // so the expected launch has to include the same step.
        const float gravityStep = RiderQueries::GravityY() * rider().Mass / 60.0f;
        if (c.launches) {
            // A rising slope has a negative steepness. At -0.3, for example, the launch would be
            // 7.5 plus the gravity step, and the sound's volume 0.06.
            EXPECT_LT(steepness, -0.25f);
            EXPECT_NEAR(launch, 25.0f * std::fabs(steepness) + gravityStep, 0.05f);
            // Points into the recorded list, so it is used before another frame can add a sound.
            const auto* jump = LastSound("Jump");
            ASSERT_NE(jump, nullptr);
            EXPECT_NEAR(jump->volume, std::fabs(steepness) * 0.2f, 1e-4f);
        } else {
            EXPECT_LE(launch, 0.0f);
            EXPECT_EQ(CountSounds("Jump"), 0);
        }
    }
}

TEST_F(RiderMovement, AWallAheadStopsTheRiderWhichHopsAtMostOncePerSecond) {
    AddFloor(-10.0f, 100.0f);
    // Its near face is at x = 5 and its top at y = 10.
    AddBlock({5.5f, 5.0f}, {1.0f, 10.0f});  // too tall to clear
    SpawnRider({0.0f, 0.0f, 0.0f});
    std::vector<float> hops;
    float last = rider().LastVaultTime();
    for (int i = 0; i < 5 * 60; ++i) {
        Frame(1);
        // A changed vault time is the sign of a new hop.
        if (rider().LastVaultTime() != last) {
            last = rider().LastVaultTime();
            hops.push_back(last);
        }
        // Checked on each frame, so that not even a brief push into the wall passes. The rider
        // reaches 0.5 ahead of its position, which therefore has to stay below 4.55.
        ASSERT_LT(RiderPos().x + 0.5f, 5.0f + 0.05f);
    }
    // At least three hops, so that the loop over the gaps has something to compare. The walk to
    // the wall takes about 0.9 of the five seconds.
    ASSERT_GE(hops.size(), 3u);
    EXPECT_LE(hops.size(), 5u);
    for (size_t i = 1; i < hops.size(); ++i) EXPECT_GT(hops[i] - hops[i - 1], 1.0f);
    EXPECT_TRUE(rider().StuckInFront());
}

TEST_F(RiderMovement, AFallEndsInARollAndTheRollInARun) {
    AddFloor(-10.0f, 100.0f);
    SpawnRider({0.0f, 4.0f, 0.0f});
    // The first entry is the state after one frame, so the rider has to be falling from the very
    // start.
    const std::vector<CharacterState> seen = Run(120);
    // Has to stop the test here, as the next lines index the first three entries.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], CharacterState::Falling);
    EXPECT_EQ(seen[1], CharacterState::Recovering);
    EXPECT_EQ(seen[2], CharacterState::Walking);
    EXPECT_EQ(CountSounds("Fall"), 1);
    EXPECT_NEAR(RiderPos().y, 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(rider().VerticalSpeed(), 0.0f);
}

TEST_F(RiderMovement, WithoutGroundTheRiderFallsNoFasterThanTen) {
    // High enough that two seconds at no more than 10 a second leave the rider above y = 30, far
    // from the height at which a run is lost.
    SpawnRider({0.0f, 50.0f, 0.0f});
    Seconds(2.0f);
    EXPECT_EQ(rider().GetState(), CharacterState::Falling);
    EXPECT_FLOAT_EQ(rider().VerticalSpeed(), -10.0f);
    // With no ground below, the normal has to be straight up.
    EXPECT_EQ(rider()._floorNormal, glm::vec3(0, 1, 0));
}

TEST_F(RiderMovement, PressedAgainstALowWallTheRiderNeverSinksIntoTheFloor) {
    AddFloor(-10.0f, 100.0f);
    AddBlock({10.5f, 0.35f}, {1.0f, 0.7f});  // a rock too low to count as a step, too high to walk over
    SpawnRider({0.0f, 0.0f, 0.0f});
    float lowest = 0.0f;
    for (int i = 0; i < 4 * 60; ++i) {
        Frame();
        // Keeps the lowest point of the whole run, because a short dip would be over by the last
        // frame. The rock begins at x = 10, which leaves about two of the four seconds for pushing
        // against it.
        lowest = std::min(lowest, rider().transform().Position().y);
    }
    EXPECT_GT(lowest, -0.1f);
}

TEST_F(RiderMovement, FallingOutOfTheWorldLosesTheRunButNotAfterTheEndLine) {
    int failed = 0;
    // The handler writes to a local variable while the controller lives on until TearDown, so it
    // has to be unsubscribed before the test returns.
    const int id = gc().OnLevelFailed.Subscribe([&](std::optional<float>) { ++failed; });
    gc().GameSave()->LevelIdx = 3;
    SpawnRider({0.0f, 5.0f, 0.0f});
    Seconds(1.5f);  // 5 -> about -8: still above the limit
    EXPECT_EQ(failed, 0);
    Seconds(2.0f);
    // One report for the whole fall, not one for each frame spent below the limit.
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(rider().IsDead());
    EXPECT_FALSE(gc().IsLevelPlaying);

    // Past the end line the finish owns the rider, however low it flies.
    gc().ClearPlayer();
    // Already below the limit: at no more than 10 a second the first rider lost its run at or
    // above y = -30.
    SpawnRider({0.0f, -30.0f, 0.0f});
    // Has to be set before the next frame, which would otherwise end this run as well.
    gc().PlayerCrossTheLine = true;
    Seconds(0.5f);
    EXPECT_EQ(failed, 1);
    gc().OnLevelFailed.Unsubscribe(id);
}

TEST_F(RiderMovement, ARampPushingTheRiderIntoTheCeilingIsDugThrough) {
    AddFloor(-10.0f, 100.0f);
    AddBlock({20.0f, 3.0f}, {30.0f, 1.0f});  // a ceiling from x = 5 with its bottom at 2.5
    // The gap closes as the plank rises: at x = 5 its surface is at 0.80, 1.70 below the ceiling,
    // and at x = 8 it is at 1.61 with only 0.89 left.
    GameObject* plank = AddPlank(2.0f, 0.0f, 12.0f, 15.0f);
    // Reads as empty once the object is destroyed, which the raw pointer could not tell.
    Ref<GameObject> plankRef(plank);
    SpawnRider({0.0f, 0.0f, 0.0f});
    const std::vector<CharacterState> seen = Run(4 * 60);
    EXPECT_FALSE(plankRef) << "the blocking ramp is destroyed";
    EXPECT_TRUE(Saw(seen, CharacterState::Sliding));
    EXPECT_TRUE(Saw(seen, CharacterState::Digging));
    EXPECT_GE(CountSounds("IceBreak"), 1);
    EXPECT_EQ(rider().GetState(), CharacterState::Walking);
    EXPECT_NEAR(RiderPos().y, 0.0f, 0.01f);
    // Proves that the rider went on along the floor after digging and did not just drop back.
    EXPECT_GT(RiderPos().x, 8.0f);
}

TEST_F(RiderMovement, TheLaserShowsOnlyWhilePointingInWalkingFallingOrSliding) {
    AddFloor(-10.0f, 100.0f);
    SpawnRider({0.0f, 0.0f, 0.0f});
    Frame(2);
    rider().IsDrawingPlatform = true;
    rider().CursorPos = {6.0f, 4.0f, 0.0f};
    Frame(1);
    ASSERT_NE(rider().Line, nullptr);
    EXPECT_TRUE(rider().Line->gameObject().activeSelf());
    EXPECT_EQ(rider().Line->GetPosition(1), rider().CursorPos);
    for (CharacterState s : {CharacterState::Digging, CharacterState::Recovering}) {
        rider().SetState(s, true);
        rider()._lastPlateformDestroyedTime = float(Time::time()) + 10.0f;  // keeps digging
        // Called directly and not through a frame, so that the rider's own update cannot leave the
        // forced state before the line is checked.
        rider().LateUpdate();
        EXPECT_FALSE(rider().Line->gameObject().activeSelf()) << int(s);
    }
}

TEST_F(RiderMovement, DeathDuringABoostStopsTheMusicHidesTheBeltAndTurnsTheCamera) {
    AddFloor(-10.0f, 100.0f);
    bool musicPlaying = false;
    int fades = 0;
    // Filled in before SpawnRider, because a rider gets these hooks when it is spawned.
    RiderHooks& hooks = loop->riderHooks;
    hooks.BoostMusicEnabled = [] { return true; };
    hooks.PlayBoostMusic = [&](float) { musicPlaying = true; };
    hooks.BoostMusicPlaying = [&] { return musicPlaying; };
    // Clears the flag that BoostMusicPlaying reports, so after one fade the rider is told that no
    // music plays.
    hooks.FadeOutBoostMusic = [&](float) {
        ++fades;
        musicPlaying = false;
    };
    SpawnRider({0.0f, 0.0f, 0.0f});
    Frame(2);
    rider().ToggleBoostVisuals(true);
    Seconds(0.3f);
    ASSERT_TRUE(musicPlaying);
    ASSERT_TRUE(rider().IceCubeBelt->activeSelf());
    rider().Die();
    Seconds(0.3f);
    EXPECT_EQ(fades, 1);
    EXPECT_FALSE(rider().IceCubeBelt->activeSelf());
    EXPECT_TRUE(rider().IsDead());
    // The camera moves to the rider's Root, not to the rider object itself.
    EXPECT_EQ(CameraRig::Instance()->Target.Get(), &rider().Root->gameObject());
    EXPECT_EQ(CountSounds("Crash"), 1);
    // Either of the two cries may be played, but only one of them.
    EXPECT_EQ(CountSounds("DieMan1") + CountSounds("DieMan2"), 1);
    EXPECT_NE(std::find(haptics.begin(), haptics.end(), "ImpactMedium"), haptics.end());
    // Taken 0.3 seconds after the death, once the reaction to it has run; from here on the
    // position may not change at all.
    const glm::vec3 at = RiderPos();
    Seconds(0.5f);
    EXPECT_EQ(RiderPos(), at) << "a dead rider stays where it fell";
}

TEST_F(RiderMovement, CrossingTheEndLineStartsTheFinishOnce) {
    AddFloor(-10.0f, 400.0f);
    int crossings = 0, finishes = 0;
    SpawnRider({0.0f, 0.0f, 0.0f});
    loop->hooks.OnPlayerCrossTheLine = [&] { ++crossings; };
    loop->hooks.StartFinishAnim = [&] { ++finishes; };
    // No world here: the end line is taken from the world builder, so place one by hand.
    GameObject* world = Application::Instance().scene().CreateGameObject("World");
    auto* wb = world->AddComponent<WorldBuilder>();
    wb->_maxXPosition = 2.0f;  // the end line at x = 7
    Seconds(1.0f);
    EXPECT_EQ(crossings, 1);
    EXPECT_TRUE(gc().PlayerCrossTheLine);
    // The crossing is reported first and the finish starts later, so after one second only the
    // first has happened.
    EXPECT_EQ(finishes, 0);
    Seconds(1.5f);
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(FrameLoop::Instance->EndReached);
    EXPECT_EQ(CountSounds("EndCrossed"), 1);
    const float x = RiderPos().x;
    Seconds(0.5f);
    // Half a second of walking would have added 2.5, so an exact match shows that the loop no
    // longer moves the rider.
    EXPECT_EQ(RiderPos().x, x) << "past the end line the finish drives the rider";
}

}  // namespace
