#pragma once
// Where the controller reaches subsystems that are wired at start-up. One struct per controller
// (`GameController::hooks`), filled by the installers that each group names. Unfilled seams log
// once and answer a neutral value, so the controller runs on its own in tests and tools.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "game/core/Seam.h"

namespace vorlin {

class GameObject;
class Ramp;
enum class ScreenType;

struct GameHooks {
    // ---- platform: the screen the game lays out for (the phone's until the game scene is told
    // to use the window's; BuildGameScene), the view's field of view (BuildGameScene)
    Seam<float()> ScreenWidth{"GameHooks.ScreenWidth", 540.0f};
    Seam<float()> ScreenHeight{"GameHooks.ScreenHeight", 960.0f};
    Seam<void()> KeepScreenAwake{"GameHooks.KeepScreenAwake"};
    Seam<void(bool)> SetMultiTouch{"GameHooks.SetMultiTouch"};
    Seam<bool(const std::string&)> HasPermission{"GameHooks.HasPermission", true};
    Seam<void(float)> SetMainCameraFieldOfView{"GameHooks.SetMainCameraFieldOfView"};
    // ---- drawing (InstallRampDrawer)
    Seam<void(const glm::vec3&)> SetDrawingPlane{"GameHooks.SetDrawingPlane"};
    Seam<void(Ref<Ramp>&)> DestroyRamp{"GameHooks.DestroyRamp"};
    // ---- audio (WireControllerServices)
    Seam<void(bool)> SetSoundMuted{"GameHooks.SetSoundMuted"};
    Seam<void(bool)> SetMusicMuted{"GameHooks.SetMusicMuted"};
    Seam<void(bool)> PlayAmbience{"GameHooks.PlayAmbience"};
    Seam<void(float)> SkipEndMusicIntro{"GameHooks.SkipEndMusicIntro"};
    // ---- shop and skins (InstallShop; the ramp skin's look: InstallRampDrawer)
    Seam<std::string(const std::string&)> ValidateCharacterSkin{
        "GameHooks.ValidateCharacterSkin",
        Seam<std::string(const std::string&)>::NullBody{[](const std::string& n) { return n; }}};
    Seam<std::string(const std::string&)> ValidateRampSkin{
        "GameHooks.ValidateRampSkin",
        Seam<std::string(const std::string&)>::NullBody{[](const std::string& n) { return n; }}};
    Seam<void(const std::string&)> ApplyCharacterSkin{"GameHooks.ApplyCharacterSkin"};
    Seam<void(const std::string&)> ApplyRampSkin{"GameHooks.ApplyRampSkin"};
    Seam<int()> ShopPanelIndex{"GameHooks.ShopPanelIndex", 0};
    // ---- daily missions (InstallDaily)
    static constexpr int DailyGoalFinishXLevels = 0;
    Seam<void(int goal, int amount)> IncrementDailyMissions{"GameHooks.IncrementDailyMissions"};
    // ---- world: the first columns (InstallFrameLoop), the world's own pick-ups (InstallItems),
    // the finish (InstallEnding)
    Seam<void()> OpenFirstColumnWindow{"GameHooks.OpenFirstColumnWindow"};
    Seam<void()> HideCollectibles{"GameHooks.HideCollectibles"};
    Seam<void()> InitScorePanels{"GameHooks.InitScorePanels"};
    Seam<void()> ResetEndWave{"GameHooks.ResetEndWave"};
    // ---- the rider (InstallRiderSystems) and items (InstallItems)
    Seam<Ref<GameObject>(const glm::vec3&, float)> CreateRider{"GameHooks.CreateRider", Ref<GameObject>()};
    Seam<void()> RiderStartRunning{"GameHooks.RiderStartRunning"};
    Seam<void()> KillRider{"GameHooks.KillRider"};
    Seam<void(float)> ApplyRiderScale{"GameHooks.ApplyRiderScale"};
    Seam<void()> ResetItemState{"GameHooks.ResetItemState"};
    // ---- camera (InstallRiderSystems)
    Seam<void(bool)> CameraToGameMode{"GameHooks.CameraToGameMode"};
    Seam<void()> ResetCameraSpeedEffects{"GameHooks.ResetCameraSpeedEffects"};
    // ---- screens (WireControllerToScreens) and tutorial (InstallTutorial)
    Seam<void()> MarkUiInitialized{"GameHooks.MarkUiInitialized"};
    Seam<void()> InitScreens{"GameHooks.InitScreens"};
    Seam<void(ScreenType, bool)> ShowScreen{"GameHooks.ShowScreen"};
    Seam<void()> PrepareFirstTutorialVideo{"GameHooks.PrepareFirstTutorialVideo"};
    Seam<void()> ShowGameplayTutorialVideoAfterOneSecond{"GameHooks.ShowGameplayTutorialVideoAfterOneSecond"};
    Seam<void()> ResetTutorialZones{"GameHooks.ResetTutorialZones"};
    Seam<void()> CloseTutorialVideo{"GameHooks.CloseTutorialVideo"};
    // the end screen's three-second count after a revive, ending in StartLevel(true)
    // (WireControllerToScreens)
    Seam<void()> StartReviveSequence{"GameHooks.StartReviveSequence"};
};

}  // namespace vorlin
