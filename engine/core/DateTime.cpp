/*
 * Converts between calendar fields, text and a single count of 100 ns ticks, and supplies the
 * current time. The two day-count helpers carry the calendar arithmetic: FromParts uses one to
 * build ticks, the field getters and FormatIso use the other to take them apart. Ticks hold the
 * wall-clock reading of their kind, so a Local value must have its offset subtracted before it is
 * compared as an instant. The clock offset and the pinned clock are process-wide state that UtcNow
 * reads, and Now follows from it.
 */
#include "engine/core/DateTime.h"

#include "engine/core/Time.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <ctime>

namespace vorlin {
namespace {
double g_clockOffset = 0.0;
bool g_pinned = false;
int64_t g_pinnedStartTicks = 0;
int g_pinnedOffsetMinutes = 0;

// Days since 0001-01-01 for a proleptic Gregorian date (Hinnant's algorithm, shifted).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before. The leap
    // day then falls at the very end and the month formula needs no leap case.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // The fraction gives the days before a month counted from March: 0 for March, 155 / 5 = 31 for
    // April, 308 / 5 = 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the year becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 +
    // 135080 - 719468 + 719162 gives 719162. For 0001-01-01 the result is 0.
    return era * 146097 + int64_t(doe) - 719468 + 719162;  // 1970-01-01 is day 719162
}

// The inverse of DaysFromCivil: moves the day count to a March-based start, then peels off the
// 400-year era, the year, the month and the day.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z -= 719162;
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Leap days are taken out before dividing by 365. Day 1460 is the leap day closing year 3:
    // (1460 - 1) / 365 is 3, where a plain division would already give 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the calendar year they were moved out of.
    y = int(yy + (m <= 2));
}

constexpr int64_t kUnixEpochTicks = 719162LL * DateTime::TicksPerDay;

// The offset in force at the given instant, daylight saving included, positive east of Greenwich.
int LocalOffsetMinutes(int64_t unixSeconds) {
    const time_t t = time_t(unixSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return int(tm.tm_gmtoff / 60);
}

bool ParseInt(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The number must fill the whole view, so "1a" fails instead of reading as 1.
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                             int64_t fractionTicks, DateTimeKind kind, int offsetMinutes) {
    // No range checks here: the caller must pass a real date and time. The offset is stored with
    // the ticks but not applied to them.
    const int64_t days = DaysFromCivil(year, unsigned(month), unsigned(day));
    const int64_t ticks =
        days * TicksPerDay + (int64_t(hour) * 3600 + minute * 60 + second) * TicksPerSecond + fractionTicks;
    return DateTime(ticks, kind, offsetMinutes);
}

void DateTime::SetClockOffsetSeconds(double seconds) {
    g_clockOffset = seconds;
}
double DateTime::ClockOffsetSeconds() {
    return g_clockOffset;
}

void DateTime::PinClock(int64_t startUtcTicks, int localOffsetMinutes) {
    g_pinned = true;
    g_pinnedStartTicks = startUtcTicks;
    g_pinnedOffsetMinutes = localOffsetMinutes;
}

bool DateTime::ClockPinned() {
    return g_pinned;
}

int DateTime::SystemOffsetMinutes() {
    using namespace std::chrono;
    // Reads the system clock directly, so neither the pin nor the clock offset affects the answer.
    return LocalOffsetMinutes(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

DateTime DateTime::UtcNow() {
    using namespace std::chrono;
    // The clock offset is added in both branches, so it still shifts a pinned clock.
    if (g_pinned)
        return DateTime(g_pinnedStartTicks + int64_t(Time::unscaledTime() * double(TicksPerSecond)) +
                            int64_t(g_clockOffset * double(TicksPerSecond)),
                        DateTimeKind::Utc);
    const int64_t ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    // One tick is 100 ns, hence the division; the epoch constant moves the start from 1970 to year
    // 1.
    return DateTime(kUnixEpochTicks + ns / 100 + int64_t(g_clockOffset * double(TicksPerSecond)),
                    DateTimeKind::Utc);
}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}

DateTime DateTime::ToUniversalTime() const {
    // An unspecified time keeps its ticks and is merely relabelled as UTC.
    if (kind_ != DateTimeKind::Local) return DateTime(ticks_, DateTimeKind::Utc);
    // Local ticks are UTC plus the offset, so 18:46 at +480 minutes becomes 10:46.
    return DateTime(ticks_ - int64_t(offsetMinutes_) * 60 * TicksPerSecond, DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    const int offset =
        g_pinned ? g_pinnedOffsetMinutes : LocalOffsetMinutes((ticks_ - kUnixEpochTicks) / TicksPerSecond);
    return DateTime(ticks_ + int64_t(offset) * 60 * TicksPerSecond, DateTimeKind::Local, offset);
}

int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(ticks_ / TicksPerDay, y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(ticks_ / TicksPerDay, y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(ticks_ / TicksPerDay, y, m, d);
    return d;
}
int DateTime::Hour() const {
    return int((ticks_ % TicksPerDay) / (3600 * TicksPerSecond));
}
int DateTime::Minute() const {
    return int((ticks_ % (3600 * TicksPerSecond)) / (60 * TicksPerSecond));
}
int DateTime::Second() const {
    return int((ticks_ % (60 * TicksPerSecond)) / TicksPerSecond);
}
DateTime DateTime::Date() const {
    // The stored offset is kept as it is, not looked up again for midnight.
    return DateTime(ticks_ - ticks_ % TicksPerDay, kind_, offsetMinutes_);
}

size_t DateTime::FormatIso(char (&out)[kIsoTextMax]) const {
    // The text is not null-terminated; callers must use the returned length, as ToIsoString does.
    constexpr size_t kRoom = kIsoTextMax - 1;
    // The minimum date is written without fraction or zone whatever its kind, so Parse reads it
    // back as Unspecified.
    if (ticks_ == 0) return size_t(fmt::format_to_n(out, kRoom, "0001-01-01T00:00:00").out - out);
    int y, m, d;
    CivilFromDays(ticks_ / TicksPerDay, y, m, d);
    const int64_t fraction = ticks_ % TicksPerSecond;
    char* end = fmt::format_to_n(out, kRoom, "{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}", y, m, d, Hour(),
                                 Minute(), Second(), fraction)
                    .out;
    const size_t left = kRoom - size_t(end - out);
    if (kind_ == DateTimeKind::Utc) {
        end = fmt::format_to_n(end, left, "Z").out;
    } else if (kind_ == DateTimeKind::Local) {
        const int off = offsetMinutes_;
        // The sign is written separately and the digits come from the absolute value: -210 gives
        // "-03:30", where dividing the negative number would put a minus on both parts.
        const int a = off < 0 ? -off : off;
        end = fmt::format_to_n(end, left, "{}{:02}:{:02}", off < 0 ? '-' : '+', a / 60, a % 60).out;
    }
    return size_t(end - out);
}

std::string DateTime::ToIsoString() const {
    char text[kIsoTextMax];
    return std::string(text, FormatIso(text));
}

std::optional<DateTime> DateTime::Parse(std::string_view t) {
    // yyyy-MM-ddTHH:mm:ss[.f{1,7}][Z|(+|-)HH:mm]
    if (t.size() < 19 || t[4] != '-' || t[7] != '-' || (t[10] != 'T' && t[10] != ' ') || t[13] != ':' ||
        t[16] != ':')
        return std::nullopt;
    int y, mo, d, h, mi, s;
    if (!ParseInt(t.substr(0, 4), y) || !ParseInt(t.substr(5, 2), mo) || !ParseInt(t.substr(8, 2), d) ||
        !ParseInt(t.substr(11, 2), h) || !ParseInt(t.substr(14, 2), mi) || !ParseInt(t.substr(17, 2), s))
        return std::nullopt;
    // February is allowed 29 days here; the check on leap years below refuses the 29th in the
    // others, so 1900-02-29 fails and 2000-02-29 passes.
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    if (mo == 2 && d == 29 && !((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return std::nullopt;
    size_t i = 19;
    int64_t fraction = 0;
    if (i < t.size() && t[i] == '.') {
        ++i;
        int digits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            // Digits past the seventh are read but dropped, not rounded, since a tick is the
            // smallest unit.
            if (digits < 7) {
                fraction = fraction * 10 + (t[i] - '0');
                ++digits;
            }
            ++i;
        }
        if (digits == 0) return std::nullopt;
        // Scales short fractions up to ticks: ".12" is read as 12 and becomes 1200000.
        for (int k = digits; k < 7; ++k) fraction *= 10;
    }
    DateTimeKind kind = DateTimeKind::Unspecified;
    int offset = 0;
    if (i < t.size()) {
        // The zone must end the text, so anything after "Z" or after the six characters of an
        // offset is refused.
        if (t[i] == 'Z' && i + 1 == t.size()) {
            kind = DateTimeKind::Utc;
        } else if ((t[i] == '+' || t[i] == '-') && t.size() - i == 6 && t[i + 3] == ':') {
            int oh, om;
            if (!ParseInt(t.substr(i + 1, 2), oh) || !ParseInt(t.substr(i + 4, 2), om) || oh > 14 || om > 59)
                return std::nullopt;
            // The sign covers hours and minutes together: "-03:30" becomes -210.
            offset = (oh * 60 + om) * (t[i] == '-' ? -1 : 1);
            kind = DateTimeKind::Local;
        } else {
            return std::nullopt;
        }
    }
    return FromParts(y, mo, d, h, mi, s, fraction, kind, offset);
}

}  // namespace vorlin
