#pragma once
// What the frame loop calls in subsystems that are wired at start-up: drawing, the finish, boost
// and magnet, the minimap, item spawning, tutorial zones, ads, the draw sound and the pooled
// collectibles of a column. Each hook is neutral until its owner installs it.
#include <functional>

namespace vorlin {

struct FrameLoopHooks {
    // drawing
    static inline std::function<bool()> HasCurrentRamp = [] { return false; };
    static inline std::function<void()> UpdateRamps = [] {};
    static inline std::function<void(bool)> ForceCompleteRamp = [](bool) {};
    static inline std::function<void()> CheckTutorialRamp = [] {};
    // Old ramps culled behind the camera and the draw-sound volume, each physics step.
    static inline std::function<void()> RampsFixedStep = [] {};
    // the finish
    static inline std::function<bool()> IsFinalStrokeAllowed = [] { return false; };
    static inline std::function<void()> DrawFinishRamps = [] {};
    static inline std::function<void()> OnPlayerCrossTheLine = [] {};
    static inline std::function<void()> StartFinishAnim = [] {};
    // boost and magnet
    static inline std::function<void()> UpdateBoost = [] {};
    static inline std::function<bool()> IsBoostActive = [] { return false; };
    static inline std::function<bool()> IsMagnetActive = [] { return false; };
    static inline std::function<float()> MagnetRatio = [] { return 0.0f; };
    static inline std::function<void()> TriggerMagnet = [] {};
    // minimap progress of the rider, 0..1
    static inline std::function<void(float)> SetMinimapProgress = [](float) {};
    // item spawning when the rider enters a chunk; the first answers whether a key was spawned
    static inline std::function<bool(int floor, int column)> ManageKeySpawn = [](int, int) { return false; };
    static inline std::function<void(int floor, int column)> TryToSpawnExtraItem = [](int, int) {};
    // tutorial
    static inline std::function<bool()> IsTutoZoneActive = [] { return false; };
    static inline std::function<bool()> IsTutoVideoPopupActive = [] { return false; };
    // ads: whether the ads manager exists, and whether it is showing an ad now
    static inline std::function<bool()> AdsManagerExists = [] { return true; };
    static inline std::function<bool()> IsShowingAd = [] { return false; };
    // the looping draw sound: fade over real seconds (stopping it at the end when asked), start
    static inline std::function<void(float volume, float seconds, bool stopAtEnd)> FadeDrawSound =
        [](float, float, bool) {};
    static inline std::function<void()> PlayDrawSound = [] {};
    // the pooled collectibles shown in one column
    static inline std::function<void(int column, bool active)> SetColumnCollectiblesActive = [](int, bool) {};
    static inline std::function<bool()> IsTabletDevice = [] { return false; };
};

}  // namespace vorlin
