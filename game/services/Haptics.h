#pragma once
// Vibration by feedback kind, as buttons, pick-ups, crashes and rewards ask for it, unless the
// player switched vibration off. The game controller's TriggerHaptics forwards here.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/core/Component.h"
#include "game/core/Seam.h"

namespace vorlin {

enum class iOSFeedbackType {
    SelectionChange = 0,
    ImpactLight = 1,
    ImpactMedium = 2,
    ImpactHeavy = 3,
    Success = 4,
    Warning = 5,
    Failure = 6,
    None = 7,
};

std::optional<iOSFeedbackType> FeedbackTypeFromName(std::string_view name);
std::string_view FeedbackTypeName(iOSFeedbackType type);

class Haptics {
public:
    // Whether vibration is on: the enabled vibrator's IsActive, on without a vibrator.
    static bool HapticsActive();

    static void TriggerHaptics(iOSFeedbackType haptics);
    // By the kind's name ("ImpactLight"); an unknown name vibrates like an unknown kind.
    static void TriggerHaptics(std::string_view kindName);
};

// The device's vibrator as a scene component (its state is the vibrator layer's, shared by all).
// The device has one, so the one enabled is the one Haptics asks.
class AndroidTriggerHaptics : public Component {
public:
    static AndroidTriggerHaptics* Enabled() { return enabled_; }
    // The player's vibration switch (the save's HapticsActive; InstallServices).
    Seam<bool()> IsActive{"AndroidTriggerHaptics.IsActive", true};

    void OnEnable() override;
    void OnDisable() override;

    static int getSDKInt();
    static void CreateOneShot(int64_t milliseconds);
    static void CreateOneShot(int64_t milliseconds, int amplitude);
    static void CreateWaveform(std::span<const int64_t> timings, int repeat);
    static void CreateWaveform(std::span<const int64_t> timings, std::span<const int> amplitudes, int repeat);
    static bool HasVibrator();
    static bool HasAmplituideControl();
    static void Cancel();
    static bool isAndroid();

    static int defaultAmplitude;

private:
    static inline AndroidTriggerHaptics* enabled_ = nullptr;
};

}  // namespace vorlin
