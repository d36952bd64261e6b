/*
 * Turns a feedback kind, given as an enum value or by name, into one pulse or a three-pulse
 * pattern on the device's vibrator. A name is first looked up as a kind; TriggerHaptics then
 * checks the player's switch through the enabled AndroidTriggerHaptics and passes durations and
 * strengths to its static calls, which forward to Vibrator. The component keeps the shared pointer
 * to the enabled instance and registers two commands for as long as it is enabled.
 */
#include "game/services/Haptics.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/haptics/Vibrator.h"

namespace vorlin {

int AndroidTriggerHaptics::defaultAmplitude = Vibrator::DefaultAmplitude;

namespace {

// The index of a name is the numeric value of its kind, so the order must match iOSFeedbackType;
// index 1 is ImpactLight in both.
constexpr std::array<std::string_view, 8> kNames{
    "SelectionChange", "ImpactLight", "ImpactMedium", "ImpactHeavy", "Success", "Warning", "Failure", "None"};

// Milliseconds for each step, paired by index with the strengths below. The 4 ms steps have
// strength 0, so the pattern is three pulses of 13 ms with short gaps, 47 ms in total.
constexpr int64_t kPulses[5] = {13, 4, 13, 4, 13};
constexpr int kRising[5] = {20, 0, 50, 0, 80};
constexpr int kFalling[5] = {80, 0, 50, 0, 20};

}  // namespace

std::optional<iOSFeedbackType> FeedbackTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return iOSFeedbackType(i);
    return std::nullopt;
}

std::string_view FeedbackTypeName(iOSFeedbackType type) {
    const size_t i = size_t(type);
    // A negative value such as -1 turns into a huge size_t, so this one comparison covers both
    // ends.
    return i < kNames.size() ? kNames[i] : "Unknown";
}

bool Haptics::HapticsActive() {
    const AndroidTriggerHaptics* vibrator = AndroidTriggerHaptics::Enabled();
    return !vibrator || vibrator->IsActive();
}

void Haptics::TriggerHaptics(iOSFeedbackType haptics) {
    if (!HapticsActive()) return;
    switch (haptics) {
        case iOSFeedbackType::SelectionChange:
            AndroidTriggerHaptics::CreateOneShot(13, 20);
            break;
        case iOSFeedbackType::ImpactLight:
            AndroidTriggerHaptics::CreateOneShot(13, 30);
            break;
        case iOSFeedbackType::ImpactMedium:
            AndroidTriggerHaptics::CreateOneShot(13, 50);
            break;
        case iOSFeedbackType::ImpactHeavy:
            AndroidTriggerHaptics::CreateOneShot(13, 80);
            break;
        case iOSFeedbackType::Success:
            AndroidTriggerHaptics::CreateWaveform(kPulses, kRising, -1);
            break;
        case iOSFeedbackType::Warning:
            AndroidTriggerHaptics::CreateOneShot(13, 100);
            break;
        case iOSFeedbackType::Failure:
            AndroidTriggerHaptics::CreateWaveform(kPulses, kFalling, -1);
            break;
        case iOSFeedbackType::None:
            break;
        default:
            AndroidTriggerHaptics::CreateOneShot(13);
            break;
    }
}

void Haptics::TriggerHaptics(std::string_view kindName) {
    const std::optional<iOSFeedbackType> kind = FeedbackTypeFromName(kindName);
    // The enum's underlying type is int, so -1 is a valid value that matches no case and takes the
    // default branch of the switch. The name "None" is found and stays silent, unlike an unknown
    // name.
    TriggerHaptics(kind ? *kind : iOSFeedbackType(-1));
}

void AndroidTriggerHaptics::OnEnable() {
    enabled_ = this;
    defaultAmplitude = Vibrator::DefaultAmplitude;
    auto& reg = CommandRegistry::Instance();
    reg.Add(this, "TestAndroidHaptics", [](int milliseconds, int amplitude) {
        // A vibration is at most a few seconds; amplitude is the vibrator's 1..255.
        const int ms = std::clamp(milliseconds, 1, 5000), amp = std::clamp(amplitude, 1, 255);
        if (ms != milliseconds || amp != amplitude)
            Log::Warning("TestAndroidHaptics({}, {}) is outside 1..5000 ms, 1..255; ({}, {}) is used",
                         milliseconds, amplitude, ms, amp);
        // Goes straight to the vibrator without asking HapticsActive, so the test pulse is sent
        // even with the player's switch off.
        CreateOneShot(ms, amp);
    });
    reg.Add(this, "TriggerHaptics", [](std::string kind) {
        // Checked here because the call below would answer an unknown name with a default pulse
        // instead of a message.
        if (!FeedbackTypeFromName(kind)) {
            Log::Warning("TriggerHaptics: unknown kind \"{}\"", kind);
            return;
        }
        Haptics::TriggerHaptics(kind);
    });
    if (!Vibrator::HasVibrator()) Log::Debug("Vibration: no vibrator; patterns are recorded only");
}

void AndroidTriggerHaptics::OnDisable() {
    // If another instance was enabled after this one, the pointer already belongs to that one and
    // must stay.
    if (enabled_ == this) enabled_ = nullptr;
    CommandRegistry::Instance().UnregisterAll(this);
}

int AndroidTriggerHaptics::getSDKInt() {
    return Vibrator::ApiLevel();
}

void AndroidTriggerHaptics::CreateOneShot(int64_t milliseconds) {
    Vibrator::OneShot(milliseconds, defaultAmplitude);
}

void AndroidTriggerHaptics::CreateOneShot(int64_t milliseconds, int amplitude) {
    Vibrator::OneShot(milliseconds, amplitude);
}

void AndroidTriggerHaptics::CreateWaveform(std::span<const int64_t> timings, int repeat) {
    Vibrator::Waveform(timings, repeat);
}

void AndroidTriggerHaptics::CreateWaveform(std::span<const int64_t> timings, std::span<const int> amplitudes,
                                           int repeat) {
    Vibrator::Waveform(timings, amplitudes, repeat);
}

bool AndroidTriggerHaptics::HasVibrator() {
    return Vibrator::HasVibrator();
}
bool AndroidTriggerHaptics::HasAmplituideControl() {
    return Vibrator::HasAmplitudeControl();
}
void AndroidTriggerHaptics::Cancel() {
    Vibrator::Cancel();
}

bool AndroidTriggerHaptics::isAndroid() {
#ifdef __ANDROID__
    return true;
#else
    return false;
#endif
}

}  // namespace vorlin
