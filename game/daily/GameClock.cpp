/*
 * Keeps one time, latest_, and lets it move only forward. Now() asks the source first and falls
 * back on the device clock only while no time has been seen; Trust() feeds in a stored instant
 * under the same later-wins test. The offset functions are static and shift DateTime itself, so
 * they act on the device clock and not on one GameClock.
 */
#include "game/daily/GameClock.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/io/Settings.h"

namespace vorlin {

GameClock::GameClock(std::unique_ptr<TimeSource> source) : source_(std::move(source)) {}

DateTime GameClock::Now() {
    // A null source or an empty answer is allowed: the last time seen then stands still.
    if (source_)
        if (std::optional<DateTime> t = source_->Now(); t && (latest_.IsMin() || *t > latest_))
            latest_ = t->ToLocalTime();
    if (latest_.IsMin()) latest_ = DateTime::Now();
    return latest_;
}

void GameClock::SetSource(std::unique_ptr<TimeSource> source) {
    source_ = std::move(source);
}

void GameClock::Trust(const DateTime& instant) {
    if (instant.IsMin()) return;
    // A stored instant far beyond the device's time is damage, not a clock: it would freeze the game.
    if (instant.SecondsSince(DateTime::Now()) > kMaxOffsetHours * 3600.0) {
        Log::Warning("Ignoring stored time {}: more than a year ahead", instant.ToIsoString());
        return;
    }
    if (latest_.IsMin() || instant > latest_) latest_ = instant.ToLocalTime();
}

void GameClock::SetClockOffsetHours(double hours) {
    // NaN would slip through the clamp below, since its comparisons are false.
    if (!std::isfinite(hours)) {
        Log::Warning("Clock offset {} is not a number of hours; keeping {}", hours, ClockOffsetHours());
        return;
    }
    const double clamped = std::clamp(hours, -kMaxOffsetHours, kMaxOffsetHours);
    if (clamped != hours) Log::Warning("Clock offset {} h clamped to {} h", hours, clamped);
    DateTime::SetClockOffsetSeconds(clamped * 3600.0);
}

double GameClock::ClockOffsetHours() {
    return DateTime::ClockOffsetSeconds() / 3600.0;
}

void GameClock::ApplySettingsOffset() {
    if (Settings::HasKey("ClockOffsetHours"))
        SetClockOffsetHours(Settings::GetFloat("ClockOffsetHours", 0.0f));
}

}  // namespace vorlin
