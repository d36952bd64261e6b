#pragma once
// The game's notion of now. Periods and days away are measured on it, and it never goes back:
// it keeps the latest trusted time it has seen, so a device clock set back neither pays a reward
// twice nor erases progress. Where the time comes from is a TimeSource (the device clock now; the
// internet clock can take its place).
#include <memory>
#include <optional>

#include "engine/core/DateTime.h"

namespace vorlin {

class TimeSource {
public:
    virtual ~TimeSource() = default;
    // Local time now, or nothing when this source cannot tell.
    virtual std::optional<DateTime> Now() = 0;
};

// The device's wall clock, moved by the debug clock offset.
class DeviceTimeSource : public TimeSource {
public:
    std::optional<DateTime> Now() override { return DateTime::Now(); }
};

class GameClock {
public:
    explicit GameClock(std::unique_ptr<TimeSource> source = std::make_unique<DeviceTimeSource>());

    // The later of the source's time and the latest time seen (local time).
    DateTime Now();
    void SetSource(std::unique_ptr<TimeSource> source);
    // Remembers an instant already trusted (from the save), so now never falls behind it.
    void Trust(const DateTime& instant);

    // Moves the device clock by hours (the debug command and the "ClockOffsetHours" setting);
    // clamped to a year either way.
    static constexpr double kMaxOffsetHours = 24.0 * 366.0;
    static void SetClockOffsetHours(double hours);
    static double ClockOffsetHours();
    // Applies the settings store's "ClockOffsetHours" when present.
    static void ApplySettingsOffset();

private:
    std::unique_ptr<TimeSource> source_;
    DateTime latest_;
};

}  // namespace vorlin
