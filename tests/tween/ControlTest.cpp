// Loops, killing, completing, pausing, stale handles and callbacks that change the tweens.
#include <cmath>
#include <functional>
#include <vector>

#include "tests/tween/TweenTestSupport.h"

using namespace vorlin;
using vorlin::test::TweenTest;

namespace {

// Googletest builds a new fixture for each test, so these members start at zero there. Tests that
// run several cases in one body have to put them back themselves, because the callbacks made by
// Counted() keep adding to the same counters.
class ControlTest : public TweenTest {
protected:
    float value = 0.0f;
    int steps = 0, completes = 0, kills = 0;

    // A linear 0 -> 1 tween over `duration` on `value`, counting its callbacks.
    Tween Counted(float duration = 1.0f, float end = 1.0f) {
        // The start comes from reading `value`, not from a fixed 0. With `value` at 2 and an end
        // of 5 the same helper runs from 2 to 5.
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear)
            .OnStepComplete([this] { ++steps; })
            .OnComplete([this] { ++completes; })
            .OnKill([this] { ++kills; });
    }
};

// At 1.25 s, one loop is over and 0.25 of the second has run. Restart begins again and shows 0.25,
// Yoyo runs back from 1 and shows 0.75, and Incremental adds the finished loop and shows 1.25.
// After three loops Yoyo stands at 1 because the count is odd, and Incremental has gained 1 three
// times.
TEST_F(ControlTest, LoopTypesRestartGoBackOrKeepGoing) {
    struct Case {
        LoopType type;
        float at1_25, atEnd;  // values 1.25 s in and after the third loop
    };
    const Case cases[] = {
        {LoopType::Restart, 0.25f, 1.0f},
        {LoopType::Yoyo, 0.75f, 1.0f},
        {LoopType::Incremental, 1.25f, 3.0f},
    };
    for (const Case& c : cases) {
        Tweens::Reset();
        value = 0.0f;
        steps = completes = 0;
        Tween t = Counted().SetLoops(3, c.type);
        Step(0.25f, 5);
        EXPECT_NEAR(value, c.at1_25, 1e-5f) << int(c.type);
        EXPECT_EQ(steps, 1);
        EXPECT_EQ(t.CompletedLoops(), 1);
        // With false, the finished loop is left out: 1.25 s in, the time within the current loop
        // is 0.25. Duration, by contrast, spans all three loops.
        EXPECT_NEAR(t.Elapsed(false), 0.25f, 1e-5f);
        EXPECT_FLOAT_EQ(t.Duration(), 3.0f);
        // 0.25 is exact in binary, so five steps and seven more add up to exactly 3 s and the last
        // loop ends on the last step.
        Step(0.25f, 7);
        EXPECT_FLOAT_EQ(value, c.atEnd) << int(c.type);
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(t.IsActive());
    }
}

// The first loop takes 0.5 s from 2 to 5 and the second takes 0.5 s back. The final value is
// therefore the start, although the tween did complete.
TEST_F(ControlTest, AnEvenNumberOfYoyoLoopsEndsWhereItStarted) {
    value = 2.0f;
    Counted(0.5f, 5.0f).SetLoops(2, LoopType::Yoyo);
    Step(0.25f, 2);
    EXPECT_FLOAT_EQ(value, 5.0f);
    Step(0.25f, 2);
    EXPECT_FLOAT_EQ(value, 2.0f);
    EXPECT_EQ(completes, 1);
}

TEST_F(ControlTest, EndlessLoopsRunUntilCompletedOrKilled) {
    Tween t = Counted(0.5f).SetLoops(-1);
    Step(2.6f);  // one long frame over five loop ends
    // 2.6 s holds five loops of 0.5 s with 0.1 s left over, which is 0.2 of the sixth. Each loop
    // end crossed inside the frame runs its step callback; they are not merged into one.
    EXPECT_EQ(steps, 5);
    EXPECT_NEAR(value, 0.2f, 1e-4f);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_TRUE(std::isinf(t.Duration()));
    // An endless tween has no last loop to jump to, so completing it finishes the sixth loop,
    // counts as its completion, and then kills it.
    t.Complete();  // ends the current loop
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(kills, 1);
}

// A plain Kill leaves the value where the last step put it, at 0.25. Kill(true) first moves it to
// the end and runs OnComplete. OnKill runs once either way.
TEST_F(ControlTest, KillWithOrWithoutCompleting) {
    struct Case {
        bool complete;
        float value;
        int completes;
    };
    for (const Case& c : {Case{false, 0.25f, 0}, Case{true, 1.0f, 1}}) {
        Tweens::Reset();
        value = 0.0f;
        completes = kills = 0;
        Tween t = Counted();
        Step(0.25f);
        t.Kill(c.complete);
        EXPECT_FLOAT_EQ(value, c.value);
        EXPECT_EQ(completes, c.completes);
        EXPECT_EQ(kills, 1);
        EXPECT_FALSE(t.IsActive());
        Step(0.25f, 4);
        EXPECT_FLOAT_EQ(value, c.value);  // a dead tween never moves again
        // The handle is dead by now, so even a completing Kill must neither move the value nor run
        // a callback a second time.
        t.Kill(true);
        EXPECT_EQ(completes, c.completes);
        EXPECT_EQ(kills, 1);
    }
}

// The addresses of `a` and `b` serve as group keys; the integers behind them are not used. An id
// is a second, independent key and may be text or a number. The group calls return how many tweens
// they acted on.
TEST_F(ControlTest, GroupsByTargetAndId) {
    int a = 0, b = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    auto on = [](float& f) { return Tweens::To([&f] { return f; }, [&f](float v) { f = v; }, 1.0f, 1.0f); };
    on(x).SetTarget(&a).SetId("wiggle");
    on(y).SetTarget(&a);
    on(z).SetTarget(&b).SetId(7);
    EXPECT_TRUE(Tweens::IsTweening(&a));
    EXPECT_EQ(Tweens::Pause(&a), 2);
    EXPECT_FALSE(Tweens::IsTweening(&a));
    // By default a paused tween does not count as tweening. Passing true includes the paused ones,
    // which is how the two just paused are still found.
    EXPECT_TRUE(Tweens::IsTweening(&a, true));
    Step(0.5f);
    EXPECT_EQ(x, 0.0f);
    EXPECT_GT(z, 0.0f);
    EXPECT_EQ(Tweens::KillById("wiggle"), 1);
    // Two tweens were paused on `a`, but the one called "wiggle" has just been killed, so one is
    // left to resume.
    EXPECT_EQ(Tweens::Play(&a), 1);
    EXPECT_EQ(Tweens::Complete(&a), 1);
    EXPECT_FLOAT_EQ(y, 1.0f);
    EXPECT_EQ(x, 0.0f);
    // Completing `y` also killed it, as tweens are by default, so the group is already empty.
    EXPECT_EQ(Tweens::Kill(&a), 0);
    // The second argument completes before killing, which is why `z` lands on 1 instead of staying
    // where it was.
    EXPECT_EQ(Tweens::KillById(7, true), 1);
    EXPECT_FLOAT_EQ(z, 1.0f);
    EXPECT_EQ(Tweens::ActiveTweens(), 0);
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
}

TEST_F(ControlTest, PausePlayRestartAndRewindOfAKeptTween) {
    // Without this the tween would die on reaching its end, and the later Rewind, Restart and Goto
    // would act on a dead handle.
    Tween t = Counted().SetAutoKill(false);
    Step(0.5f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    t.Play();
    // This runs 0.25 s past the end, 0.5 + 0.75 = 1.25 s, and the value stops at 1.
    Step(0.75f);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_TRUE(t.IsActive());  // kept: complete, paused at its end
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(completes, 1);
    // Rewind puts the value back to the start and leaves the tween paused, so the following Step
    // changes nothing. Restart goes to the start and plays.
    t.Rewind();
    EXPECT_FLOAT_EQ(value, 0.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0.0f);
    t.Restart();
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    t.Goto(0.75f);
    EXPECT_FLOAT_EQ(value, 0.75f);
    EXPECT_FALSE(t.IsPlaying());
    t.Goto(1.0f, true);
    EXPECT_EQ(completes, 1);  // moving by Goto runs no callbacks
    t.Kill();
    // Completing did not kill the kept tween, so this explicit Kill is the first and only one
    // counted.
    EXPECT_EQ(kills, 1);
}

TEST_F(ControlTest, AStaleHandleNeverControlsTheTweenThatReusedItsSlot) {
    Tween old = Counted();
    old.Kill();
    float other = 0.0f;
    Tween fresh = Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f);
    // The test stops here if the slot was not reused, since the checks below would then prove
    // nothing about stale handles.
    ASSERT_EQ(fresh.handle().slot, old.handle().slot);  // the slot was recycled
    EXPECT_FALSE(old.IsActive());
    old.Pause();
    old.Kill(true);
    old.Complete();
    // Setters on a dead handle can still be chained but have no effect. Had they reached the new
    // tween, its duration would be 5 s, its delay 3 s, and `completes` would not stay 0.
    old.SetLoops(5).SetDelay(3.0f).OnComplete([this] { ++completes; });
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_FLOAT_EQ(fresh.Duration(), 1.0f);
    EXPECT_FLOAT_EQ(fresh.Delay(), 0.0f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(other, 1.0f);
    EXPECT_EQ(completes, 0);
    // A handle that never had a tween behaves like a dead one: calls on it do nothing.
    Tween none;
    EXPECT_FALSE(none.IsActive());
    none.Kill();
    none.SetEase("OutBack");
}

TEST_F(ControlTest, UnknownEaseNameKeepsTheDefaultOutQuad) {
    Tweens::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f).SetEase("Wobbly");
    Step(0.5f);
    // OutQuad halfway is 1 - 0.5 * 0.5 = 0.75, while InQuad halfway is 0.5 * 0.5 = 0.25, so the
    // result shows which curve was used.
    EXPECT_FLOAT_EQ(value, 0.75f);
    // The first tween is only half done. It has to go before `value` is reset, or it would keep
    // writing to the same variable as the second.
    Tweens::KillAll();
    value = 0.0f;
    Tweens::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f).SetEase("InQuad");
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(ControlTest, CallbacksThatKillTheirOwnTween) {
    // Declared before it is assigned so that the callback can capture it by reference. The
    // callback first runs in Step, when `t` already holds the handle.
    Tween t;
    int updates = 0;
    t = Counted().OnUpdate([&] {
        if (++updates == 2) t.Kill();
    });
    Step(0.25f, 4);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(kills, 1);
    // The value is written before OnUpdate runs, so the second step's 0.5 stands although that
    // same step killed the tween.
    EXPECT_FLOAT_EQ(value, 0.5f);

    // Killing everything on its own target from its own OnComplete.
    int target = 0;
    int killed = 0;
    Tweens::DelayedCall(0.1f, [&] { killed = Tweens::Kill(&target); }).SetTarget(&target);
    Tweens::DelayedCall(5.0f, [] {}).SetTarget(&target);
    Step(0.2f);
    EXPECT_EQ(killed, 2);  // the completing call itself and the other one
    EXPECT_FALSE(Tweens::IsTweening(&target, true));
}

TEST_F(ControlTest, CallbacksThatStartTweensAndKillOthersDuringThePass) {
    // A leg that starts the next leg when it ends: up, down, up, ...
    std::vector<float> ends;
    std::function<void(float)> leg = [&](float to) {
        // `to` is captured by copy because the parameter is gone once `leg` returns, long before
        // the tween ends.
        Tweens::To([this] { return value; }, [this](float v) { value = v; }, to, 0.5f).OnComplete([&, to] {
            ends.push_back(value);
            leg(to > 0.0f ? -1.0f : 1.0f);
        });
    };
    leg(1.0f);
    // Killed by a callback earlier in the same pass: it does not move at all.
    float other = 0.0f;
    Tween victim;
    // Created before the victim so that it comes first in the pass. Its 0.25 s is one step, so it
    // fires before the victim has moved.
    Tweens::DelayedCall(0.25f, [&] { victim.Kill(); });
    victim = Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f);
    Step(0.25f, 8);  // a leg started in a pass waits for the next one
    // Two steps per leg give four ends in eight steps. If a new leg also moved in the pass that
    // started it, later legs would end sooner and the list would be longer.
    EXPECT_EQ(ends, (std::vector<float>{1.0f, -1.0f, 1.0f, -1.0f}));
    EXPECT_FLOAT_EQ(other, 0.0f);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_EQ(Tweens::ActiveTweens(), 1);  // the running leg
}

TEST_F(ControlTest, ACallbackThatCompletesOrReplacesItselfRunsEachStepOnce) {
    Tween t;
    int updates = 0;
    t = Counted().SetLoops(3).OnUpdate([&] {
        ++updates;
        t.Complete();  // reentrant: finishes all loops from inside a step
    });
    Step(0.1f);
    EXPECT_EQ(completes, 1);
    // Completing at 0.1 s still runs the step callback for all three loops, and OnComplete once.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(updates, 1);  // a running callback is not entered again by the completing move
    EXPECT_FALSE(t.IsActive());

    int first = 0, second = 0;
    Tween r;
    // The first loop end runs this callback, which installs another for loops two and three, hence
    // 1 and 2. The old callable has to stay alive until it returns, because `++first` still reads
    // its captures.
    r = Tweens::DelayedCall(0.5f, [] {}).SetLoops(3).OnStepComplete([&] {
        r.OnStepComplete([&] { ++second; });
        ++first;  // still running on its own captures after replacing itself
    });
    Step(0.5f, 3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(ControlTest, ValueKindsIntegersVectorsAndFromValues) {
    int coins = 0;
    Tweens::To([&] { return coins; }, [&](int v) { coins = v; }, 10, 1.0f).SetEase(Ease::Linear);
    glm::vec4 colour(1, 0.5f, 0.25f, 1);
    Tweens::Fade([&] { return colour; }, [&](const glm::vec4& c) { colour = c; }, 0.0f, 1.0f)
        .SetEase(Ease::Linear);
    float gain = 0.0f;
    // Value takes its start as an argument instead of reading it through a getter.
    Tweens::Value(7.0f, 0.001f, 1.0f, [&](float v) { gain = v; }).SetEase(Ease::Linear);
    glm::vec2 offset(0.0f);
    Tweens::To([&] { return offset; }, [&](glm::vec2 v) { offset = v; }, glm::vec2(4, -2), 1.0f)
        .SetEase(Ease::Linear)
        .From(glm::vec2(2, 2));
    EXPECT_EQ(offset, glm::vec2(2, 2));  // From applies its start at once
    float relative = 3.0f;
    Tweens::To([&] { return relative; }, [&](float v) { relative = v; }, 2.0f, 1.0f)
        .SetRelative()
        .SetEase(Ease::Linear);
    Step(0.26f);
    EXPECT_EQ(coins, 3);  // 2.6 rounds to 3
    EXPECT_FLOAT_EQ(colour.a, 0.74f);
    EXPECT_EQ(glm::vec3(colour), glm::vec3(1, 0.5f, 0.25f));
    // The step of 0.26 s gives each tween a distinct fraction. From replaces the start that would
    // have been read, so the offset is 2 + 0.26 * 2 = 2.52 and 2 - 0.26 * 4 = 0.96. A relative end
    // is added to the start: 3 + 0.26 * 2 = 3.52.
    EXPECT_NEAR(gain, 7.0f - 0.26f * 6.999f, 1e-4f);
    EXPECT_NEAR(offset.x, 2.52f, 1e-5f);
    EXPECT_NEAR(offset.y, 0.96f, 1e-5f);
    EXPECT_NEAR(relative, 3.52f, 1e-5f);
    Step(0.74f);
    EXPECT_EQ(coins, 10);
    EXPECT_FLOAT_EQ(colour.a, 0.0f);
    // The end value has to be written as given. Computing 7 + (0.001 - 7) in float can be off by
    // about 2e-7, far more than this comparison allows at 0.001.
    EXPECT_FLOAT_EQ(gain, 0.001f);
    EXPECT_EQ(offset, glm::vec2(4, -2));
    EXPECT_FLOAT_EQ(relative, 5.0f);
}

}  // namespace
