/*
 * Checks that the game's clock never runs backwards, that it accepts a stored instant ahead of the
 * source but not one years ahead, and that the static offset shifts the device time within a
 * limit. The first two tests drive a clock through a source that reads a variable of the test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/daily/GameClock.h"

namespace vorlin {
namespace {

struct FakeSource : TimeSource {
    // Points at the test's variable because the clock owns the source once it is moved in. The
    // variable must outlive the clock.
    std::optional<DateTime>* time;
    std::optional<DateTime> Now() override { return *time; }
};

DateTime At(int day, int hour) {
    return DateTime::FromParts(2026, 12, day, hour, 0, 0, 0, DateTimeKind::Utc);
}

TEST(GameClock, NowNeverGoesBackWhenTheSourceDoes) {
    std::optional<DateTime> t = At(10, 12);
    auto source = std::make_unique<FakeSource>();
    source->time = &t;
    GameClock clock(std::move(source));
    EXPECT_EQ(clock.Now().UtcTicks(), At(10, 12).UtcTicks());
    t = At(9, 12);  // the device clock set back a day
    EXPECT_EQ(clock.Now().UtcTicks(), At(10, 12).UtcTicks());
    t = std::nullopt;  // a source that cannot tell keeps the latest time
    EXPECT_EQ(clock.Now().UtcTicks(), At(10, 12).UtcTicks());
    // Thirteen hours past the latest time kept, so the clock follows the source again.
    t = At(11, 1);
    EXPECT_EQ(clock.Now().UtcTicks(), At(11, 1).UtcTicks());
}

TEST(GameClock, TrustedStoredInstantsHoldNowUpButFarFutureOnesAreIgnored) {
    std::optional<DateTime> t = DateTime::UtcNow();
    auto source = std::make_unique<FakeSource>();
    source->time = &t;
    // The source stays at one instant from here on, so any change in Now comes from Trust.
    GameClock clock(std::move(source));
    const DateTime later = DateTime::UtcNow().AddHours(30);
    clock.Trust(later);
    EXPECT_EQ(clock.Now().UtcTicks(), later.UtcTicks());
    // If this were accepted, Now would stay years ahead, since it does not go back.
    clock.Trust(DateTime::UtcNow().AddDays(5000));  // damage, not a time
    EXPECT_EQ(clock.Now().UtcTicks(), later.UtcTicks());
}

TEST(GameClock, OffsetMovesTheDeviceClockWithinAYear) {
    const DateTime before = DateTime::UtcNow();
    GameClock::SetClockOffsetHours(25);
    EXPECT_NEAR(DateTime::UtcNow().SecondsSince(before), 25 * 3600.0, 60.0);
    GameClock::SetClockOffsetHours(1e9);
    EXPECT_EQ(GameClock::ClockOffsetHours(), GameClock::kMaxOffsetHours);
    // NaN compares false with any bound, so a plain range check could let it through. The previous
    // offset stays.
    GameClock::SetClockOffsetHours(std::nan(""));
    EXPECT_EQ(GameClock::ClockOffsetHours(), GameClock::kMaxOffsetHours);
    GameClock::SetClockOffsetHours(0);
    EXPECT_NEAR(DateTime::UtcNow().SecondsSince(before), 0.0, 60.0);
}

}  // namespace
}  // namespace vorlin
