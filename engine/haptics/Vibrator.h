#pragma once
// The device's vibrator, as the game's haptics use it: one-shots and waveforms with Android's
// amplitudes (1-255, 0 = off, DefaultAmplitude = the device's own strength).
//
// On the desktop a connected game controller rumbles instead (SDL's controller or joystick
// rumble; waveforms are stepped frame by frame), and headless runs only record. Every request
// is recorded, so tests and state dumps can read the last ones.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vorlin {

// One request, kept without heap memory (longer waveforms keep their first MaxSegments steps).
struct VibrationRecord {
    enum class Kind { OneShot, Waveform, Cancel };
    static constexpr size_t MaxSegments = 16;
    Kind kind = Kind::OneShot;
    int repeat = -1;    // index to loop from, -1 for none
    double time = 0.0;  // real time of the request

    // Milliseconds (one entry for a one-shot), and one amplitude per timing (none when the
    // device ignores amplitudes).
    std::span<const int64_t> timings() const { return {timingValues.data(), timingCount}; }
    std::span<const int> amplitudes() const { return {amplitudeValues.data(), amplitudeCount}; }
    std::vector<int64_t> Timings() const { return {timings().begin(), timings().end()}; }
    std::vector<int> Amplitudes() const { return {amplitudes().begin(), amplitudes().end()}; }

    std::array<int64_t, MaxSegments> timingValues{};
    std::array<int, MaxSegments> amplitudeValues{};
    size_t timingCount = 0;
    size_t amplitudeCount = 0;
};

class Vibrator {
public:
    static constexpr int DefaultAmplitude = -1;
    static constexpr size_t RecentCapacity = 32;

    // The Android API level the vibrator behaves as (26 and above: amplitude control).
    static int ApiLevel();
    static void SetApiLevel(int level);
    static bool HasVibrator();
    static bool HasAmplitudeControl() { return ApiLevel() >= 26; }

    static void OneShot(int64_t milliseconds, int amplitude = DefaultAmplitude);
    // Below API 26 the amplitudes are dropped and the timings alternate off/on as on Android.
    static void Waveform(std::span<const int64_t> timings, std::span<const int> amplitudes, int repeat);
    static void Waveform(std::span<const int64_t> timings, int repeat);
    static void Cancel();

    // The last requests (up to RecentCapacity), index 0 the oldest, and how many were made
    // since the last clear.
    static size_t RecentCount();
    static const VibrationRecord& Recent(size_t index);
    static const VibrationRecord* Last();
    static uint64_t Count();
    static void ClearRecent();
    // JSON array of the recent requests (for state dumps).
    static std::string RecentJson(size_t last = 8);

    // Controller rumble: on by default in windowed runs, off when headless.
    static void SetRumbleEnabled(bool enabled);
    static bool RumbleEnabled();
    // Advances a running waveform (the frame loop calls it; tests may call it directly).
    static void Update(double realTime);
    // The strength a request asked the rumble motors for last (0..65535), for tests.
    static uint16_t LastRumbleStrength();
};

}  // namespace vorlin
