/*
 * Turns vibration requests into SDL controller rumble and keeps a ring of the latest requests.
 * OneShot, Waveform and Cancel record first, whether or not a device is present. OneShot and
 * Cancel then act at once, while Waveform stores a pattern that Update advances every frame on
 * unscaled time, so the time scale does not stretch it. One shared State holds the device, the
 * ring and the single pattern, so a new request replaces the one playing.
 */
#include "engine/haptics/Vibrator.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <span>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace vorlin {

namespace {

// Strength the desktop stand-in gives the device's default amplitude.
constexpr int kDefaultStrength = 160;

struct Pattern {
    VibrationRecord steps;  // amplitudes empty: off/on alternation (legacy form)
    double start = 0.0;
    // The segment last sent to the device; -1 makes the next Update send whichever segment it
    // finds.
    int segment = -1;
};

struct State {
    int apiLevel = 26;
    // Empty until it is set or first asked for; RumbleEnabled then fills it in, with headless runs
    // getting false.
    std::optional<bool> rumbleEnabled;
    bool sdlReady = false;
    SDL_GameController* controller = nullptr;
    // Non-null means a device is open. When controller is set too, this handle was obtained from
    // it and is not closed separately.
    SDL_Joystick* joystick = nullptr;
    std::array<VibrationRecord, Vibrator::RecentCapacity> recent{};
    // recentHead is the slot of the oldest entry.
    size_t recentHead = 0, recentCount = 0;
    uint64_t count = 0;
    bool running = false;
    Pattern pattern;
    uint16_t lastStrength = 0;
    bool joined = false;
};

State& S() {
    static State s;
    return s;
}

class VibratorSystem : public EngineSystem {
public:
    void OnFrameStart() override { Vibrator::Update(Time::unscaledTime()); }
};

void JoinFrameLoop() {
    if (S().joined) return;
    S().joined = true;
    // Static because the application is given its address and calls it in later frames.
    static VibratorSystem system;
    Application::Instance().AddSystem(&system, 950);
}

// Runs before every rumble, so a lost controller is dropped and one plugged in later is picked up.
// The first device that opens is kept until it is detached.
bool EnsureDevice() {
    State& s = S();
    if (!Vibrator::RumbleEnabled()) return false;
    if (!s.sdlReady) {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
            // Turns rumble off so that the failed start is not tried again at each request;
            // SetRumbleEnabled(true) allows another try.
            s.rumbleEnabled = false;
            Log::Info("Vibration: no controller support ({})", SDL_GetError());
            return false;
        }
        s.sdlReady = true;
    }
    if (s.joystick && !SDL_JoystickGetAttached(s.joystick)) {
        if (s.controller)
            SDL_GameControllerClose(s.controller);
        else
            SDL_JoystickClose(s.joystick);
        s.controller = nullptr;
        s.joystick = nullptr;
    }
    if (s.joystick) return true;
    SDL_JoystickUpdate();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i)) {
            if ((s.controller = SDL_GameControllerOpen(i)))
                s.joystick = SDL_GameControllerGetJoystick(s.controller);
        } else {
            s.joystick = SDL_JoystickOpen(i);
        }
        if (s.joystick) {
            Log::Info("Vibration: rumbling {}",
                      SDL_JoystickName(s.joystick) ? SDL_JoystickName(s.joystick) : "a controller");
            return true;
        }
    }
    return false;
}

uint16_t StrengthOf(int amplitude) {
    if (amplitude == Vibrator::DefaultAmplitude) amplitude = kDefaultStrength;
    // Spreads 0 to 255 over the full 16-bit range: 255 * 257 = 65535, and the default strength 160
    // gives 41120.
    return uint16_t(std::clamp(amplitude, 0, 255) * 257);
}

void Rumble(uint16_t strength, int64_t milliseconds) {
    // Stored before the device check, so LastRumbleStrength also works with no controller.
    S().lastStrength = strength;
    if (!EnsureDevice()) return;
    // Clamped before the cast, as a negative duration would otherwise wrap to a huge unsigned one.
    const Uint32 ms = Uint32(std::clamp<int64_t>(milliseconds, 0, 60000));
    if (S().controller)
        SDL_GameControllerRumble(S().controller, strength, strength, ms);
    else
        SDL_JoystickRumble(S().joystick, strength, strength, ms);
}

VibrationRecord MakeRecord(VibrationRecord::Kind kind, std::span<const int64_t> timings,
                           std::span<const int> amplitudes, int repeat) {
    VibrationRecord r;
    r.kind = kind;
    r.repeat = repeat;
    r.time = Time::unscaledTime();
    // Input beyond MaxSegments is cut off.
    r.timingCount = std::min(timings.size(), VibrationRecord::MaxSegments);
    std::copy_n(timings.begin(), r.timingCount, r.timingValues.begin());
    // Without amplitude control the given levels are left out, and a waveform plays as plain
    // off/on steps.
    if (Vibrator::HasAmplitudeControl()) {
        r.amplitudeCount = std::min(amplitudes.size(), VibrationRecord::MaxSegments);
        std::copy_n(amplitudes.begin(), r.amplitudeCount, r.amplitudeValues.begin());
    }
    return r;
}

void Record(const VibrationRecord& r) {
    State& s = S();
    // Once the ring is full this slot is the oldest one. With a capacity of 4 and head 1, (1 + 4)
    // % 4 = 1 is overwritten and the head moves to 2.
    s.recent[(s.recentHead + s.recentCount) % Vibrator::RecentCapacity] = r;
    if (s.recentCount < Vibrator::RecentCapacity)
        ++s.recentCount;
    else
        s.recentHead = (s.recentHead + 1) % Vibrator::RecentCapacity;
    ++s.count;
}

// The amplitude of segment i of a pattern (legacy patterns alternate off, on, off, ...).
int SegmentAmplitude(const VibrationRecord& p, size_t i) {
    if (p.amplitudeCount > 0) return i < p.amplitudeCount ? p.amplitudeValues[i] : 0;
    return (i % 2 == 1) ? Vibrator::DefaultAmplitude : 0;
}

}  // namespace

int Vibrator::ApiLevel() {
    return S().apiLevel;
}
void Vibrator::SetApiLevel(int level) {
    S().apiLevel = level;
}

bool Vibrator::HasVibrator() {
    return EnsureDevice();
}

void Vibrator::SetRumbleEnabled(bool enabled) {
    S().rumbleEnabled = enabled;
}
bool Vibrator::RumbleEnabled() {
    State& s = S();
    if (!s.rumbleEnabled) s.rumbleEnabled = !Application::Instance().headless;
    return *s.rumbleEnabled;
}

void Vibrator::OneShot(int64_t milliseconds, int amplitude) {
    const int64_t timing[1] = {milliseconds};
    const int level[1] = {amplitude};
    Record(MakeRecord(VibrationRecord::Kind::OneShot, timing, level, -1));
    // Stops any waveform, whose next segment would otherwise override this pulse.
    S().running = false;
    Rumble(StrengthOf(HasAmplitudeControl() ? amplitude : DefaultAmplitude), milliseconds);
}

void Vibrator::Waveform(std::span<const int64_t> timings, std::span<const int> amplitudes, int repeat) {
    State& s = S();
    Record(MakeRecord(VibrationRecord::Kind::Waveform, timings, amplitudes, repeat));
    JoinFrameLoop();
    // Plays from a copy of the record just made: it is already cut to size, does not depend on the
    // caller's arrays, and can be changed below while the ring keeps the request as it came.
    s.pattern.steps = s.recent[(s.recentHead + s.recentCount - 1) % RecentCapacity];
    VibrationRecord& steps = s.pattern.steps;
    if (steps.amplitudeCount > 0) {
        // Steps without an amplitude are off.
        for (size_t i = steps.amplitudeCount; i < steps.timingCount; ++i) steps.amplitudeValues[i] = 0;
        steps.amplitudeCount = steps.timingCount;
    }
    // A loop start past the last step can never be reached, so the pattern plays once.
    if (steps.repeat >= int(steps.timingCount)) steps.repeat = -1;
    s.pattern.start = Time::unscaledTime();
    s.pattern.segment = -1;
    s.running = true;
    // Starts the first segment now and not a frame later.
    Update(Time::unscaledTime());
}

void Vibrator::Waveform(std::span<const int64_t> timings, int repeat) {
    Waveform(timings, {}, repeat);
}

void Vibrator::Cancel() {
    Record(MakeRecord(VibrationRecord::Kind::Cancel, {}, {}, -1));
    S().running = false;
    Rumble(0, 0);
}

// Finds the segment from the elapsed time and not by stepping, so a long frame skips what it
// missed. With timings 100, 200, 300 and repeat 1, total is 600 and loopStart 100. At 750 ms, t
// becomes 100 + 650 % 500 = 250, which lies in segment 1 with 50 ms left.
void Vibrator::Update(double realTime) {
    State& s = S();
    if (!s.running) return;
    Pattern& p = s.pattern;
    const VibrationRecord& steps = p.steps;
    int64_t total = 0, loopStart = 0;
    for (size_t i = 0; i < steps.timingCount; ++i) {
        if (int(i) == steps.repeat) loopStart = total;
        total += std::max<int64_t>(0, steps.timingValues[i]);
    }
    int64_t t = int64_t((realTime - p.start) * 1000.0);
    if (t >= total) {
        // A loop whose steps add up to nothing ends here too; the remainder below would divide by
        // zero.
        if (steps.repeat < 0 || total <= loopStart) {
            s.running = false;
            Rumble(0, 0);
            return;
        }
        t = loopStart + (t - loopStart) % (total - loopStart);
    }
    int64_t begin = 0;
    for (size_t i = 0; i < steps.timingCount; ++i) {
        const int64_t len = std::max<int64_t>(0, steps.timingValues[i]);
        // A step of zero or negative length never satisfies this and is passed over.
        if (t < begin + len) {
            // Further frames within the same segment send nothing, as the device was already given
            // the remaining time.
            if (int(i) != p.segment) {
                p.segment = int(i);
                const int amplitude = SegmentAmplitude(steps, i);
                Rumble(amplitude == 0 ? 0 : StrengthOf(amplitude), begin + len - t);
            }
            return;
        }
        begin += len;
    }
}

uint16_t Vibrator::LastRumbleStrength() {
    return S().lastStrength;
}

size_t Vibrator::RecentCount() {
    return S().recentCount;
}

const VibrationRecord& Vibrator::Recent(size_t index) {
    const State& s = S();
    // Index 0 is the oldest entry kept, and an index too large gives the newest. The ring must not
    // be empty, which is why Last checks the count first.
    return s.recent[(s.recentHead + std::min(index, s.recentCount - 1)) % RecentCapacity];
}

const VibrationRecord* Vibrator::Last() {
    return S().recentCount ? &Recent(S().recentCount - 1) : nullptr;
}

uint64_t Vibrator::Count() {
    return S().count;
}

void Vibrator::ClearRecent() {
    // Only the counters are reset. A waveform that is playing goes on, since it has its own copy.
    S().recentHead = S().recentCount = 0;
    S().count = 0;
}

std::string Vibrator::RecentJson(size_t last) {
    const size_t n = RecentCount();
    // Compared first because the unsigned subtraction would wrap. With 5 entries and last 2, it
    // starts at 3 and lists entries 3 and 4, oldest first.
    const size_t from = n > last ? n - last : 0;
    std::string out = "[";
    for (size_t i = from; i < n; ++i) {
        const VibrationRecord& v = Recent(i);
        const char* kind = v.kind == VibrationRecord::Kind::OneShot    ? "OneShot"
                           : v.kind == VibrationRecord::Kind::Waveform ? "Waveform"
                                                                       : "Cancel";
        out += fmt::format(
            "{}{{\"kind\":\"{}\",\"timings\":[{}],\"amplitudes\":[{}],\"repeat\":{},\"time\":{:.3f}}}",
            i > from ? "," : "", kind, fmt::join(v.timings(), ","), fmt::join(v.amplitudes(), ","), v.repeat,
            v.time);
    }
    return out + "]";
}

}  // namespace vorlin
