#pragma once
// What the frame loop calls in subsystems it does not own: drawing, the finish, boost and
// magnet, the minimap, item spawning, tutorial zones, ads, the draw sound and the pooled
// collectibles of a column. One struct per frame loop (`FrameLoop::hooks`), filled in by the
// game scene's wiring; each line names who fills it. Unfilled seams log once and stay neutral.
#include "game/core/Seam.h"

namespace vorlin {

struct FrameLoopHooks {
    // drawing (RampDrawer::Wire)
    Seam<bool()> HasCurrentRamp{"FrameLoopHooks.HasCurrentRamp", false};
    Seam<void()> UpdateRamps{"FrameLoopHooks.UpdateRamps"};
    Seam<void(bool)> ForceCompleteRamp{"FrameLoopHooks.ForceCompleteRamp"};
    // Old ramps culled behind the camera and the draw-sound volume, each physics step.
    Seam<void()> RampsFixedStep{"FrameLoopHooks.RampsFixedStep"};
    // the tutorial's stroke check (TutoRampCheck::Wire)
    Seam<void()> CheckTutorialRamp{"FrameLoopHooks.CheckTutorialRamp"};
    // the finish (WireEnding)
    Seam<bool()> IsFinalStrokeAllowed{"FrameLoopHooks.IsFinalStrokeAllowed", false};
    Seam<void()> DrawFinishRamps{"FrameLoopHooks.DrawFinishRamps"};
    Seam<void()> OnPlayerCrossTheLine{"FrameLoopHooks.OnPlayerCrossTheLine"};
    Seam<void()> StartFinishAnim{"FrameLoopHooks.StartFinishAnim"};
    // boost and magnet (WireItems)
    Seam<void()> UpdateBoost{"FrameLoopHooks.UpdateBoost"};
    Seam<bool()> IsBoostActive{"FrameLoopHooks.IsBoostActive", false};
    Seam<bool()> IsMagnetActive{"FrameLoopHooks.IsMagnetActive", false};
    Seam<float()> MagnetRatio{"FrameLoopHooks.MagnetRatio", 0.0f};
    Seam<void()> TriggerMagnet{"FrameLoopHooks.TriggerMagnet"};
    // minimap progress of the rider, 0..1 (InstallMaps)
    Seam<void(float)> SetMinimapProgress{"FrameLoopHooks.SetMinimapProgress"};
    // item spawning when the rider enters a chunk; the first answers whether a key was spawned
    // (WireItems)
    Seam<bool(int floor, int column)> ManageKeySpawn{"FrameLoopHooks.ManageKeySpawn", false};
    Seam<void(int floor, int column)> TryToSpawnExtraItem{"FrameLoopHooks.TryToSpawnExtraItem"};
    // tutorial (TutoRampCheck::Wire, WireTutorial)
    Seam<bool()> IsTutoZoneActive{"FrameLoopHooks.IsTutoZoneActive", false};
    Seam<bool()> IsTutoVideoPopupActive{"FrameLoopHooks.IsTutoVideoPopupActive", false};
    // ads: whether the ads manager exists, and whether it is showing an ad now (WireServices)
    Seam<bool()> AdsManagerExists{"FrameLoopHooks.AdsManagerExists", true};
    Seam<bool()> IsShowingAd{"FrameLoopHooks.IsShowingAd", false};
    // the looping draw sound: fade over real seconds (stopping it at the end when asked), start
    // (WireServices)
    Seam<void(float volume, float seconds, bool stopAtEnd)> FadeDrawSound{"FrameLoopHooks.FadeDrawSound"};
    Seam<void()> PlayDrawSound{"FrameLoopHooks.PlayDrawSound"};
    // the pooled collectibles shown in one column (WireItems)
    Seam<void(int column, bool active)> SetColumnCollectiblesActive{
        "FrameLoopHooks.SetColumnCollectiblesActive"};
    Seam<bool()> IsTabletDevice{"FrameLoopHooks.IsTabletDevice", false};
};

}  // namespace vorlin
