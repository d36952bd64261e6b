#include "engine/haptics/Vibrator.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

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
    std::vector<int64_t> timings;
    std::vector<int> amplitudes;  // empty: off/on alternation (legacy form)
    int repeat = -1;
    double start = 0.0;
    int segment = -1;
};

struct State {
    int apiLevel = 26;
    std::optional<bool> rumbleEnabled;
    bool sdlReady = false;
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;
    std::deque<VibrationRecord> recent;
    uint64_t count = 0;
    std::optional<Pattern> running;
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
    static VibratorSystem system;
    Application::Instance().AddSystem(&system, 950);
}

bool EnsureDevice() {
    State& s = S();
    if (!Vibrator::RumbleEnabled()) return false;
    if (!s.sdlReady) {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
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
    return uint16_t(std::clamp(amplitude, 0, 255) * 257);
}

void Rumble(uint16_t strength, int64_t milliseconds) {
    S().lastStrength = strength;
    if (!EnsureDevice()) return;
    const Uint32 ms = Uint32(std::clamp<int64_t>(milliseconds, 0, 60000));
    if (S().controller)
        SDL_GameControllerRumble(S().controller, strength, strength, ms);
    else
        SDL_JoystickRumble(S().joystick, strength, strength, ms);
}

void Record(VibrationRecord r) {
    State& s = S();
    r.time = Time::unscaledTime();
    s.recent.push_back(std::move(r));
    while (s.recent.size() > Vibrator::RecentCapacity) s.recent.pop_front();
    ++s.count;
}

// The amplitude of segment i of a pattern (legacy patterns alternate off, on, off, ...).
int SegmentAmplitude(const Pattern& p, size_t i) {
    if (!p.amplitudes.empty()) return i < p.amplitudes.size() ? p.amplitudes[i] : 0;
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
    VibrationRecord r;
    r.kind = VibrationRecord::Kind::OneShot;
    r.timings = {milliseconds};
    if (HasAmplitudeControl()) r.amplitudes = {amplitude};
    Record(r);
    S().running.reset();
    Rumble(StrengthOf(HasAmplitudeControl() ? amplitude : DefaultAmplitude), milliseconds);
}

void Vibrator::Waveform(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes, int repeat) {
    VibrationRecord r;
    r.kind = VibrationRecord::Kind::Waveform;
    r.timings = timings;
    if (HasAmplitudeControl()) r.amplitudes = amplitudes;
    r.repeat = repeat;
    Record(r);
    JoinFrameLoop();
    Pattern p;
    p.timings = timings;
    if (HasAmplitudeControl()) {
        p.amplitudes = amplitudes;
        p.amplitudes.resize(timings.size(), 0);
    }
    p.repeat = repeat >= 0 && size_t(repeat) < timings.size() ? repeat : -1;
    p.start = Time::unscaledTime();
    S().running = std::move(p);
    Update(Time::unscaledTime());
}

void Vibrator::Waveform(const std::vector<int64_t>& timings, int repeat) {
    Waveform(timings, {}, repeat);
}

void Vibrator::Cancel() {
    VibrationRecord r;
    r.kind = VibrationRecord::Kind::Cancel;
    Record(r);
    S().running.reset();
    Rumble(0, 0);
}

void Vibrator::Update(double realTime) {
    State& s = S();
    if (!s.running) return;
    Pattern& p = *s.running;
    int64_t total = 0, loopStart = 0;
    for (size_t i = 0; i < p.timings.size(); ++i) {
        if (int(i) == p.repeat) loopStart = total;
        total += std::max<int64_t>(0, p.timings[i]);
    }
    int64_t t = int64_t((realTime - p.start) * 1000.0);
    if (t >= total) {
        if (p.repeat < 0 || total <= loopStart) {
            s.running.reset();
            Rumble(0, 0);
            return;
        }
        t = loopStart + (t - loopStart) % (total - loopStart);
    }
    int64_t begin = 0;
    for (size_t i = 0; i < p.timings.size(); ++i) {
        const int64_t len = std::max<int64_t>(0, p.timings[i]);
        if (t < begin + len) {
            if (int(i) != p.segment) {
                p.segment = int(i);
                const int amplitude = SegmentAmplitude(p, i);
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

const std::deque<VibrationRecord>& Vibrator::Recent() {
    return S().recent;
}
const VibrationRecord* Vibrator::Last() {
    return S().recent.empty() ? nullptr : &S().recent.back();
}
uint64_t Vibrator::Count() {
    return S().count;
}

void Vibrator::ClearRecent() {
    S().recent.clear();
    S().count = 0;
}

std::string Vibrator::RecentJson(size_t last) {
    const auto& r = S().recent;
    const size_t from = r.size() > last ? r.size() - last : 0;
    std::string out = "[";
    for (size_t i = from; i < r.size(); ++i) {
        const VibrationRecord& v = r[i];
        const char* kind = v.kind == VibrationRecord::Kind::OneShot    ? "OneShot"
                           : v.kind == VibrationRecord::Kind::Waveform ? "Waveform"
                                                                       : "Cancel";
        out += fmt::format(
            "{}{{\"kind\":\"{}\",\"timings\":[{}],\"amplitudes\":[{}],\"repeat\":{},\"time\":{:.3f}}}",
            i > from ? "," : "", kind, fmt::join(v.timings, ","), fmt::join(v.amplitudes, ","), v.repeat,
            v.time);
    }
    return out + "]";
}

}  // namespace vorlin
