#pragma once
// A calendar date-time with a kind, stored as 100 ns ticks since 0001-01-01T00:00:00.
// Text form: ISO 8601 with seven fraction digits; local times carry their UTC offset
// ("2026-12-23T18:46:26.1234567+08:00"), UTC times end in "Z", unspecified ones have no zone,
// and the minimum date is "0001-01-01T00:00:00".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlin {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
public:
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = TicksPerSecond * 86400;

    constexpr DateTime() = default;
    constexpr DateTime(int64_t ticks, DateTimeKind kind, int offsetMinutes = 0)
        : ticks_(ticks), kind_(kind), offsetMinutes_(kind == DateTimeKind::Local ? offsetMinutes : 0) {}
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int64_t fractionTicks = 0, DateTimeKind kind = DateTimeKind::Unspecified,
                              int offsetMinutes = 0);

    static constexpr DateTime MinValue() { return DateTime(); }
    static DateTime UtcNow();
    static DateTime Now();  // local wall-clock time with the system's current offset

    // Tests and tools can pin the clock; zero offset seconds means the real clock.
    static void SetClockOffsetSeconds(double seconds);
    static double ClockOffsetSeconds();

    // A recorded run and its replay see the same clock: pinned, the wall clock starts at
    // `startUtcTicks` and moves on with the frame clock (Time::unscaledTime), and local time uses
    // `localOffsetMinutes`. Nothing unpins it.
    static void PinClock(int64_t startUtcTicks, int localOffsetMinutes);
    static bool ClockPinned();
    // The system's UTC offset now, in minutes.
    static int SystemOffsetMinutes();

    int64_t Ticks() const { return ticks_; }
    DateTimeKind Kind() const { return kind_; }
    int OffsetMinutes() const { return offsetMinutes_; }
    bool IsMin() const { return ticks_ == 0; }

    // The same instant in UTC (unspecified times are taken as UTC).
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;
    int64_t UtcTicks() const { return ToUniversalTime().ticks_; }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    DateTime Date() const;  // midnight of the same day, same kind

    DateTime AddTicks(int64_t t) const { return DateTime(ticks_ + t, kind_, offsetMinutes_); }
    DateTime AddSeconds(double s) const { return AddTicks(int64_t(s * double(TicksPerSecond))); }
    DateTime AddHours(double h) const { return AddSeconds(h * 3600.0); }
    DateTime AddDays(double d) const { return AddSeconds(d * 86400.0); }

    // Seconds from other to this, comparing instants (both taken to UTC).
    double SecondsSince(const DateTime& other) const {
        return double(UtcTicks() - other.UtcTicks()) / double(TicksPerSecond);
    }

    std::string ToIsoString() const;
    // The same text into a buffer, without allocating; returns its length.
    static constexpr size_t kIsoTextMax = 48;
    size_t FormatIso(char (&out)[kIsoTextMax]) const;
    static std::optional<DateTime> Parse(std::string_view text);

    bool operator==(const DateTime& o) const {
        return ticks_ == o.ticks_ && kind_ == o.kind_ && offsetMinutes_ == o.offsetMinutes_;
    }
    bool operator<(const DateTime& o) const { return UtcTicks() < o.UtcTicks(); }
    bool operator>(const DateTime& o) const { return o < *this; }
    bool operator<=(const DateTime& o) const { return !(o < *this); }
    bool operator>=(const DateTime& o) const { return !(*this < o); }

private:
    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
    int offsetMinutes_ = 0;
};

}  // namespace vorlin
