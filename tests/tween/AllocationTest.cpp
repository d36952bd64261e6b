// Steady play must not touch the heap: counts every operator new of this test binary.
#include "tests/support/CountingAllocator.h"
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/tween/TweenTestSupport.h"

using vorlin::testing::HeapAllocations;

using namespace vorlin;
using vorlin::test::TweenTest;

namespace {

// The engine setup comes from TweenTest; the tests look at where tweens and their callbacks are
// stored.
class AllocationTest : public TweenTest {};

TEST_F(AllocationTest, StartingAndRunningTweensInSteadyPlayAllocatesNothing) {
    // The pools get their size up front, so any growth later on is caused by play itself.
    Tweens::SetTweensCapacity(200, 200);
    EXPECT_GE(Tweens::TweenCapacity(), 200);
    EXPECT_GE(Tweens::SequenceCapacity(), 200);
    // Objects 0 to 19 carry the endless sequences, 20 to 39 the short tweens of each frame, so
    // killing or completing the latter never touches the background load.
    std::vector<Transform*> objects;
    for (int i = 0; i < 40; ++i) objects.push_back(&NewTransform("object"));
    std::vector<float> values(60, 0.0f);
    for (size_t i = 0; i < values.size(); ++i)
        Tweens::To([&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; }, 1.0f, 0.5f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::InOutQuad);
    for (int i = 0; i < 20; ++i) {
        Sequence s = Tweens::NewSequence();
        s.Append(Tweens::LocalMoveY(*objects[size_t(i)], 1.0f, 0.4f))
            .Append(Tweens::LocalMoveY(*objects[size_t(i)], 0.0f, 0.4f));
        s.SetLoops(-1);
    }
    long fired = 0;
    // What a busy frame of play starts: presses, popups, flying coins, timers.
    auto frameOfPlay = [&](int frame) {
        // The target moves through the second half in turn: frame 0 takes object 20, frame 25
        // object 25, frame 39 object 39.
        Transform& a = *objects[size_t(20 + frame % 20)];
        Tweens::PunchScale(a, glm::vec3(-0.2f), 0.2f, 0, 0.0f).OnComplete([&fired] { ++fired; });
        Tweens::Rotate(a, {0, 0, float(frame % 360)}, 0.2f).SetUpdate(true);
        Sequence s = Tweens::NewSequence();
        s.Append(Tweens::Scale(a, 1.2f, 0.1f))
            .Join(Tweens::PunchRotation(a, {6, 6, 6}, 0.2f))
            .AppendCallback([&fired] { ++fired; })
            .AppendInterval(0.1f)
            .SetLink(a.gameObject());
        // Adds 1 on odd frames and 0 on even ones; capturing the frame also makes the callback
        // carry a value besides the pointer.
        Tweens::DelayedCall(0.25f, [&fired, frame] { fired += frame & 1; });
        // Tweens are cut off midway too: frame 30 kills those of object 23, while the same frame
        // starts new ones on object 30.
        if (frame % 10 == 0) Tweens::Kill(objects[size_t(20 + (frame / 10) % 20)]);
        if (frame % 7 == 0) Tweens::Complete(&a);
    };
    int frame = 0;
    // 120 frames are 2 seconds, eight times the longest delay of 0.25, so slots have been freed
    // and reused many times before counting begins.
    for (; frame < 120; ++frame) {  // warm up
        frameOfPlay(frame);
        Step(1.0f / 60.0f);
    }
    const int tweenCapacity = Tweens::TweenCapacity(), sequenceCapacity = Tweens::SequenceCapacity();
    // Read last before the measured loop, so nothing done by the test's own setup is counted.
    const long long allocationsBefore = HeapAllocations();
    // 480 measured frames, or 8 seconds of play.
    for (; frame < 600; ++frame) {
        frameOfPlay(frame);
        Step(1.0f / 60.0f);
    }
    EXPECT_EQ(HeapAllocations() - allocationsBefore, 0);
    EXPECT_EQ(Tweens::TweenCapacity(), tweenCapacity);
    EXPECT_EQ(Tweens::SequenceCapacity(), sequenceCapacity);
    // Without these lower limits the test would also pass if the tweens had silently stopped
    // running.
    EXPECT_GT(fired, 400);
    EXPECT_GT(Tweens::ActiveTweens(), 100);
    EXPECT_LE(Tweens::ActiveTweens(), 200);
}

TEST_F(AllocationTest, SmallCallbacksStayInsideTheirTweenLargeOnesStillWork) {
    // 256 bytes are too many for the space inside a callback, which forces the other way of
    // storing it.
    struct Big {
        char payload[256] = {};
    };
    Big big;
    big.payload[100] = 7;
    int seen = 0;
    TweenCallback small = [&seen] { ++seen; };
    TweenCallback large = [big, &seen] { seen += big.payload[100]; };
    EXPECT_TRUE(small.IsInline());
    EXPECT_FALSE(large.IsInline());
    Tweens::DelayedCall(0.1f, std::move(small));
    Tweens::DelayedCall(0.1f, std::move(large));
    Step(0.1f);
    // The small callback adds 1 and the large one its byte of 7, so 8 shows that both ran once and
    // the payload survived the moves.
    EXPECT_EQ(seen, 8);
}

TEST_F(AllocationTest, MoreTweensThanTheCapacityGrowThePoolWithAWarning) {
    int warnings = 0;
    const int sink =
        Log::AddSink([&](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning; });
    const int capacity = Tweens::TweenCapacity();
    int done = 0;
    std::vector<Tween> tweens;
    for (int i = 0; i < capacity + 5; ++i) tweens.push_back(Tweens::DelayedCall(0.1f, [&done] { ++done; }));
    EXPECT_GT(Tweens::TweenCapacity(), capacity);
    // One warning for five tweens too many: the pool grows by more than one place at a time.
    EXPECT_EQ(warnings, 1);
    // A handle taken before the growth must still find its tween afterwards.
    EXPECT_TRUE(tweens.front().IsActive());
    Step(0.1f);
    EXPECT_EQ(done, capacity + 5);
    // The sink refers to a local counter, so it has to go before the test returns.
    Log::RemoveSink(sink);
}

}  // namespace
