// The window loop's pacing: never faster than the target rate, and no burst after a stall.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/FramePacer.h"

using namespace vorlin;
using Clock = std::chrono::steady_clock;

namespace {
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}
}  // namespace

TEST(FramePacer, EmptyFramesRunAtTheTargetRateNotFaster) {
    FramePacer pacer;
    pacer.SetTargetRate(100);
    pacer.Wait();  // the first frame starts the schedule
    const auto start = Clock::now();
    for (int i = 0; i < 20; ++i) pacer.Wait();
    EXPECT_GE(Seconds(start), 0.195);
}

TEST(FramePacer, AStalledFrameDoesNotMakeTheNextOnesHurry) {
    FramePacer pacer;
    pacer.SetTargetRate(100);
    pacer.Wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(80));  // eight slots late
    pacer.Wait();
    const auto start = Clock::now();
    for (int i = 0; i < 5; ++i) pacer.Wait();
    EXPECT_GE(Seconds(start), 0.045);
}

TEST(FramePacer, ARateOfZeroOrLessTurnsPacingOffAndHugeRatesAreClamped) {
    FramePacer pacer;
    pacer.SetTargetRate(0);
    const auto start = Clock::now();
    for (int i = 0; i < 1000; ++i) pacer.Wait();
    EXPECT_LT(Seconds(start), 0.05);
    pacer.SetTargetRate(-5);
    EXPECT_EQ(pacer.TargetRate(), 0);
    pacer.SetTargetRate(1'000'000);
    EXPECT_EQ(pacer.TargetRate(), 1000);
}
