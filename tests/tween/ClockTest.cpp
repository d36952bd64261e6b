// Which clock drives a tween, and how the frame loop drives the tweens.
#include "engine/core/GameObject.h"
#include "tests/tween/TweenTestSupport.h"

using namespace vorlin;
using vorlin::test::TweenTest;

namespace {

class ClockTest : public TweenTest {};

TEST_F(ClockTest, GameTimeFollowsTheTimeScaleRealTimeDoesNot) {
    struct Case {
        const char* what;
        bool delayedCall;
        int clock;  // -1: the default, 0: game time, 1: real time
        float timeScale;
        float expected;  // progress after 0.5 s of real time, of a 1 s linear tween / fired
    };
    const Case cases[] = {
        {"tween, default clock, normal speed", false, -1, 1.0f, 0.5f},
        {"tween, default clock, half speed", false, -1, 0.5f, 0.25f},
        {"tween, default clock, stopped", false, -1, 0.0f, 0.0f},
        {"tween on real time, half speed", false, 1, 0.5f, 0.5f},
        {"tween on real time, stopped", false, 1, 0.0f, 0.5f},
        {"delayed call, default clock, stopped", true, -1, 0.0f, 1.0f},
        {"delayed call, default clock, half speed", true, -1, 0.5f, 1.0f},
        {"delayed call on game time, half speed", true, 0, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        Tweens::Reset();
        Time::SetTimeScale(c.timeScale);
        float value = 0.0f;
        bool fired = false;
        Tween t = c.delayedCall ? Tweens::DelayedCall(0.5f, [&] { fired = true; })
                                : Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
                                      .SetEase(Ease::Linear);
        if (c.clock >= 0) t.SetUpdate(c.clock == 1);
        Step(0.1f, 5);
        EXPECT_NEAR(c.delayedCall ? (fired ? 1.0f : 0.0f) : value, c.expected, 1e-5f) << c.what;
    }
}

TEST_F(ClockTest, DelayCountsOnTheTweensOwnClockAndStartValueIsReadWhenItEnds) {
    Time::SetTimeScale(0.5f);
    float value = 0.0f;
    int starts = 0;
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetDelay(1.0f)
        .OnStart([&] { ++starts; });
    Step(0.5f, 3);  // 0.75 s of game time: still waiting
    EXPECT_EQ(starts, 0);
    value = 4.0f;   // changed during the delay: the tween starts from here
    Step(0.5f, 1);  // 1.0 s of game time: starts
    EXPECT_EQ(starts, 1);
    Step(0.5f, 2);  // 0.5 s into the tween
    EXPECT_NEAR(value, 7.0f, 1e-4f);
    Step(0.5f, 4);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(starts, 1);
}

// Reads the tweened value in Update and in LateUpdate of the same frame.
class Observer : public Component {
public:
    const float* value = nullptr;
    float inUpdate = -1.0f, inLateUpdate = -1.0f;
    void Update() override { inUpdate = *value; }
    void LateUpdate() override { inLateUpdate = *value; }
};

TEST_F(ClockTest, TheFrameLoopAdvancesTweensBetweenUpdateAndLateUpdate) {
    float value = 0.0f;
    Observer* observer = scene().CreateGameObject("observer")->AddComponent<Observer>();
    observer->value = &value;
    Application::Instance().RunFrame(0.25f);  // the observer starts
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    Application::Instance().RunFrame(0.25f);
    EXPECT_FLOAT_EQ(observer->inUpdate, 0.0f);
    EXPECT_FLOAT_EQ(observer->inLateUpdate, 0.25f);
    Time::SetTimeScale(0.5f);
    Application::Instance().RunFrame(0.5f);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(ClockTest, FrameTimesThatSumToTheDurationFinishOnThatFrame) {
    // 1/60 s frames do not add up exactly to 2 s in floating point.
    bool fired = false;
    Tweens::DelayedCall(2.0f, [&] { fired = true; }).SetUpdate(false);
    Step(1.0f / 60.0f, 119);
    EXPECT_FALSE(fired);
    Step(1.0f / 60.0f, 1);
    EXPECT_TRUE(fired);
}

}  // namespace
