#pragma once
// Where the controller reaches subsystems that are wired at start-up. Each hook does nothing
// (or answers a neutral value) until its owner installs it, so the controller runs on its own
// in tests and headless tools.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace vorlin {

class GameObject;
class Ramp;
enum class ScreenType;

struct GameHooks {
    // platform
    static inline std::function<float()> ScreenWidth = [] { return 540.0f; };
    static inline std::function<float()> ScreenHeight = [] { return 960.0f; };
    static inline std::function<void()> KeepScreenAwake = [] {};
    static inline std::function<void(bool)> SetMultiTouch = [](bool) {};
    static inline std::function<bool(const std::string&)> HasPermission = [](const std::string&) { return true; };
    static inline std::function<void(float)> SetMainCameraFieldOfView = [](float) {};
    // engine services
    static inline std::function<void(const glm::vec3&)> SetDrawingPlane = [](const glm::vec3&) {};
    // audio
    static inline std::function<void(bool)> SetSoundMuted = [](bool) {};
    static inline std::function<void(bool)> SetMusicMuted = [](bool) {};
    static inline std::function<void(bool)> PlayAmbience = [](bool) {};
    static inline std::function<void(float)> SkipEndMusicIntro = [](float) {};
    // shop and skins
    static inline std::function<std::string(const std::string&)> ValidateCharacterSkin = [](const std::string& n) { return n; };
    static inline std::function<std::string(const std::string&)> ValidateRampSkin = [](const std::string& n) { return n; };
    static inline std::function<void(const std::string&)> ApplyCharacterSkin = [](const std::string&) {};
    static inline std::function<void(const std::string&)> ApplyRampSkin = [](const std::string&) {};
    static inline std::function<int()> ShopPanelIndex = [] { return 0; };
    // localization, offline earnings, daily missions
    static inline std::function<void()> LocalizePrompts = [] {};
    static constexpr int DailyGoalFinishXLevels = 0;
    static inline std::function<void(int, int)> IncrementDailyMissions = [](int, int) {};
    // world
    static inline std::function<void()> OpenFirstColumnWindow = [] {};
    static inline std::function<void()> HideCollectibles = [] {};
    static inline std::function<void()> InitScorePanels = [] {};
    static inline std::function<void()> ResetMinimap = [] {};
    static inline std::function<void()> ResetEndWave = [] {};
    // rider, ramps, items
    static inline std::function<Ref<GameObject>(const glm::vec3&, float)> CreateRider =
        [](const glm::vec3&, float) { return Ref<GameObject>(); };
    static inline std::function<void()> RiderStartRunning = [] {};
    static inline std::function<void()> KillRider = [] {};
    static inline std::function<void(float)> ApplyRiderScale = [](float) {};
    static inline std::function<void(Ref<Ramp>&)> DestroyRamp = [](Ref<Ramp>&) {};
    static inline std::function<void()> ResetItemState = [] {};
    // camera
    static inline std::function<void(bool)> CameraToGameMode = [](bool) {};
    static inline std::function<void()> ResetCameraSpeedEffects = [] {};
    // screens and tutorial
    static inline std::function<void()> MarkUiInitialized = [] {};
    static inline std::function<void()> InitScreens = [] {};
    static inline std::function<void(ScreenType, bool)> ShowScreen = [](ScreenType, bool) {};
    static inline std::function<void()> PrepareFirstTutorialVideo = [] {};
    static inline std::function<void()> ShowGameplayTutorialVideoAfterOneSecond = [] {};
    static inline std::function<void()> ResetTutorialZones = [] {};
    static inline std::function<void()> CloseTutorialVideo = [] {};
    // the end screen's three-second count after a revive, ending in StartLevel(true)
    static inline std::function<void()> StartReviveSequence = [] {};
};

}  // namespace vorlin
