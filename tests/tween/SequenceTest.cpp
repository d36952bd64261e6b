// Sequences: placement on the time line, callbacks, loops, nesting and the building rules.
#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/tween/TweenTestSupport.h"

using namespace vorlin;
using vorlin::test::TweenTest;

namespace {

// Each child tween writes its own slot of `v`, so a test can read how far every child has come.
// The slots start at 0, which is also where the children then start.
class SequenceTest : public TweenTest {
protected:
    std::array<float, 4> v{};  // one value per child tween

    // With the default end of 1 and a linear ease, the slot holds the child's progress directly.
    Tween Linear(int i, float duration, float end = 1.0f) {
        return Tweens::To([this, i] { return v[size_t(i)]; }, [this, i](float x) { v[size_t(i)] = x; }, end,
                          duration)
            .SetEase(Ease::Linear);
    }
};

// Join uses the start of the tween appended before it. Insert takes an absolute time and leaves
// the append position alone, so the interval still follows at 2. At 0.5 s the inserted tween is
// (0.5 - 0.25) / 0.5 = 0.5 done.
TEST_F(SequenceTest, AppendJoinInsertAndIntervalsPlaceTweensOnTheTimeLine) {
    int fired = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(Linear(0, 1.0f))            // 0 .. 1
        .Join(Linear(1, 0.5f))           // 0 .. 0.5
        .Append(Linear(2, 1.0f))         // 1 .. 2
        .Insert(0.25f, Linear(3, 0.5f))  // 0.25 .. 0.75
        .AppendInterval(0.5f)            // 2 .. 2.5
        .AppendCallback([&] { ++fired; });
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    struct Check {
        float at;
        std::array<float, 4> values;
    };
    const Check checks[] = {
        {0.5f, {0.5f, 1.0f, 0.0f, 0.5f}},
        {1.5f, {1.0f, 1.0f, 0.5f, 1.0f}},
        {2.25f, {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    float now = 0.0f;
    for (const Check& c : checks) {
        // The checks name absolute times but Step takes a length, so the difference is stepped.
        Step(c.at - now);
        now = c.at;
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(v[i], c.values[i], 1e-5f) << "at " << c.at << " tween " << i;
        EXPECT_EQ(fired, 0);
    }
    Step(0.25f);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(Tweens::ActiveTweens(), 0);  // its tweens went with it
}

TEST_F(SequenceTest, PrependShiftsWhatIsAlreadyThere) {
    Sequence s = Tweens::NewSequence();
    s.Append(Linear(0, 1.0f)).PrependInterval(0.5f).Prepend(Linear(1, 0.25f));  // b 0..0.25, a 0.75..1.75
    EXPECT_FLOAT_EQ(s.Duration(), 1.75f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(v[1], 1.0f);
    // 0.5 s falls in the gap between the two tweens: the prepended one is done and the shifted one
    // has not begun. At 1.25 s it is 1.25 - 0.75 = 0.5 in.
    EXPECT_FLOAT_EQ(v[0], 0.0f);
    Step(0.75f);
    EXPECT_FLOAT_EQ(v[0], 0.5f);
}

// An inserted callback lengthens the sequence up to its own time, so the interval runs from 0.5 to
// 1.5. Prepending a callback takes no time and shifts nothing.
TEST_F(SequenceTest, CallbacksFireOnceEachEvenWhenAFrameStepsOverThem) {
    std::vector<int> log;
    bool done = false;
    Sequence s = Tweens::NewSequence();
    s.InsertCallback(0.3f, [&] { log.push_back(1); })
        .InsertCallback(0.31f, [&] { log.push_back(2); })
        .InsertCallback(0.5f, [&] { log.push_back(9); })  // a frame ends exactly on it
        .AppendInterval(1.0f)                             // to 1.5
        .AppendCallback([&] { log.push_back(3); })
        .PrependCallback([&] { log.push_back(0); })
        .SetLoops(2)
        .OnComplete([&] { done = true; });
    Step(0.5f);
    // The frame ends exactly on the callback at 0.5. It belongs to this frame, and the next one
    // must not run it again.
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 9}));
    // 1.75 s in all: the end callback at 1.5 runs first, then the one at the start of the second
    // loop.
    Step(1.25f);  // over the end of the first loop into the second
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 9, 3, 0}));
    Step(1.0f);
    Step(0.5f);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 9, 3, 0, 1, 2, 9, 3}));
    EXPECT_TRUE(done);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, YoyoPlaysBackwardsAndCrossesItsCallbacksAgain) {
    int crossings = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(Linear(0, 1.0f)).InsertCallback(0.5f, [&] { ++crossings; }).SetLoops(2, LoopType::Yoyo);
    Step(0.75f);
    EXPECT_EQ(crossings, 1);
    Step(0.7f);  // 1.45: on the way back, not yet over the callback
    // On the way back the position is 2 - 1.45 = 0.55, just short of the callback at 0.5. The next
    // step reaches 0.25 and crosses it.
    EXPECT_NEAR(v[0], 0.55f, 1e-5f);
    EXPECT_EQ(crossings, 1);
    Step(0.3f);
    EXPECT_EQ(crossings, 2);
    Step(0.25f);
    EXPECT_FLOAT_EQ(v[0], 0.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ATweenReadsItsStartWhenTheSequenceReachesItAndLoopsRewind) {
    Transform& t = NewTransform();
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::MoveX(t, 2.0f, 1.0f).SetEase(Ease::Linear))
        .Append(Tweens::MoveX(t, 6.0f, 1.0f).SetEase(Ease::Linear))
        .SetLoops(2);
    Step(1.5f);
    // Halfway from 2 to 6 is 4. Had the start been read while building, when x was 0, this would
    // be 3.
    EXPECT_FLOAT_EQ(t.Position().x, 4.0f);  // the second move starts from 2
    Step(1.0f);                             // 0.5 into the second loop: from 0 again
    EXPECT_FLOAT_EQ(t.Position().x, 1.0f);
    Step(1.5f);
    EXPECT_FLOAT_EQ(t.Position().x, 6.0f);
}

TEST_F(SequenceTest, RestartLoopsPutEveryTweenBackToItsStart) {
    Sequence s = Tweens::NewSequence();
    s.Append(Linear(0, 1.0f)).Append(Linear(1, 1.0f)).SetLoops(2);
    Step(1.5f);
    EXPECT_FLOAT_EQ(v[1], 0.5f);
    Step(1.0f);  // 0.5 into the second loop: the second tween has not been reached again
    EXPECT_FLOAT_EQ(v[0], 0.5f);
    // The second tween ended the first loop at 1. A new loop rewinds it at once, without waiting
    // for its turn.
    EXPECT_FLOAT_EQ(v[1], 0.0f);
}

TEST_F(SequenceTest, NestedSequencesAndEndlessLoopsInsideOne) {
    int innerLoops = 0;
    Sequence inner = Tweens::NewSequence();
    inner.Append(Linear(0, 0.5f)).SetLoops(2).OnStepComplete([&] { ++innerLoops; });
    Sequence outer = Tweens::NewSequence();
    outer.Append(inner).Append(Linear(1, 1.0f).SetLoops(-1));  // endless inside a sequence: once
    // The inner sequence takes two loops of 0.5 s. An endless child would leave the sequence
    // without an end, so it counts as one pass of 1 s, making 2 s.
    EXPECT_FLOAT_EQ(outer.Duration(), 2.0f);
    Step(0.75f);
    EXPECT_EQ(innerLoops, 1);
    EXPECT_FLOAT_EQ(v[0], 0.5f);
    Step(1.5f);
    EXPECT_EQ(innerLoops, 2);
    EXPECT_FLOAT_EQ(v[1], 1.0f);
    EXPECT_FALSE(outer.IsActive());
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, TheSequenceOwnsItsTweensAndRefusesChangesOnceStarted) {
    int logged = 0;
    const int sink =
        Log::AddSink([&](LogLevel level, std::string_view) { logged += level == LogLevel::Warning; });
    int childKills = 0;
    Tween a = Linear(0, 1.0f).OnKill([&] { ++childKills; });
    Tween playing = Linear(1, 1.0f);
    Sequence s = Tweens::NewSequence();
    s.Append(a);
    Step(0.25f);                            // `playing` has started on its own
    s.Append(playing);                      // refused: the sequence has started
    Tweens::NewSequence().Append(a);        // refused: `a` belongs to `s`
    Tweens::NewSequence().Append(playing);  // refused: `playing` has started
    EXPECT_EQ(logged, 3);
    EXPECT_TRUE(a.IsNested());
    a.Kill();  // a nested tween is controlled through its sequence
    EXPECT_TRUE(a.IsActive());
    EXPECT_TRUE(a.IsPlaying());
    s.Pause();
    EXPECT_FALSE(a.IsPlaying());
    s.Kill();
    EXPECT_FALSE(a.IsActive());
    EXPECT_EQ(childKills, 1);
    // The refused tween never became part of `s`, so killing the sequence leaves it running.
    EXPECT_TRUE(playing.IsActive());
    // The sink captures the local `logged` by reference, so it must be removed before this
    // function returns.
    Log::RemoveSink(sink);
}

// Complete plays through what is left instead of jumping to the end values, so the callback at 1 s
// still runs.
TEST_F(SequenceTest, CompletingASequenceRunsTheRestWithItsCallbacks) {
    int fired = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(Linear(0, 1.0f)).AppendCallback([&] { ++fired; }).Append(Linear(1, 1.0f));
    Step(0.5f);
    s.Complete();
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    EXPECT_FLOAT_EQ(v[1], 1.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ACallbackMayKillItsOwnSequence) {
    Sequence s = Tweens::NewSequence();
    int after = 0;
    s.Append(Linear(0, 1.0f)).InsertCallback(0.5f, [&] { s.Kill(); }).InsertCallback(0.6f, [&] { ++after; });
    Step(0.55f);
    Step(0.55f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(after, 0);
    // The child keeps the position of the whole frame, 0.55, not that of the callback at 0.5 which
    // killed the sequence. The second step then moves nothing and does not reach the callback at
    // 0.6.
    EXPECT_NEAR(v[0], 0.55f, 1e-5f);
}

}  // namespace
