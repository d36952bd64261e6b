#pragma once
// A game scene with the controller, the frame loop, the camera rig and one rider on hand-placed
// blocks, driven through the real loop at 60 frames per second. Sounds and haptics the rider
// asks for are recorded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/tween/Tweens.h"
#include "game/camera/CameraRig.h"
#include "game/character/CharacterController.h"
#include "game/character/RiderHooks.h"
#include "game/character/RiderWiring.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "tests/support/HeadlessTeardown.h"

namespace vorlin::testing {

struct PlayedSound {
    std::string name;
    float volume;
    float pitch;
};

class RiderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("vorlin-rider-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        DataFolder::SetPath(dir.string());
        Log::SetEcho(false);
        Application::Instance().Reset();
        Tweens::Reset();
        Input::Reset();
        Application::Instance().AddSystem(&input, -100);
    }

    void TearDown() override { EndHeadlessGame(input, dir); }

    // The controller and everything this area installs; the level is not generated. Riders
    // spawned afterwards get the loop's rider seams, with sounds and haptics recorded.
    void BuildScene() {
        Scene& scene = Application::Instance().scene();
        controllerObject = scene.CreateGameObject("GameController");
        controllerObject->AddComponent<GameController>();
        loop = &InstallRiderSystems(*controllerObject);
        RiderHooks& hooks = loop->riderHooks;
        hooks.PlaySound = [this](const std::string& n, float v, float p) { sounds.push_back({n, v, p}); };
        hooks.PlaySoundOnce = [this](const std::string& n, float v, float p, float) {
            sounds.push_back({n, v, p});
        };
        hooks.Haptic = [this](const std::string& kind) { haptics.push_back(kind); };
        Frame(1);
        ASSERT_NE(GameController::Instance, nullptr);
        ASSERT_NE(FrameLoop::Instance, nullptr);
        ASSERT_NE(CameraRig::Instance(), nullptr);
    }

    // A rider standing at `feet`, running once the level starts.
    CharacterController& SpawnRider(const glm::vec3& feet, bool start = true) {
        gc().GeneratePlayer(feet);
        CharacterController* r = FrameLoop::Instance->Rider();
        EXPECT_NE(r, nullptr);
        if (start) gc().StartLevel(false);
        return *r;
    }

    // A solid block on the "Floor" or "Ramp" layer, centred at `center`, tilted by angle degrees.
    GameObject* AddBlock(const glm::vec2& center, const glm::vec2& size, bool ramp = false,
                         float angle = 0.0f);
    // A floor from x0 to x1 whose top is at y = top.
    GameObject* AddFloor(float x0, float x1, float top = 0.0f, float thickness = 1.0f) {
        return AddBlock({(x0 + x1) * 0.5f, top - thickness * 0.5f}, {x1 - x0, thickness});
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) Application::Instance().RunFrame(1.0f / 60.0f);
    }
    void Seconds(float s) { Frame(int(s * 60.0f + 0.5f)); }

    GameController& gc() { return *GameController::Instance; }
    CharacterController& rider() { return *FrameLoop::Instance->Rider(); }
    glm::vec3 RiderPos() { return rider().transform().Position(); }
    int CountSounds(std::string_view name) const {
        int n = 0;
        for (auto& s : sounds) n += s.name == name;
        return n;
    }
    const PlayedSound* LastSound(std::string_view name) const {
        for (auto it = sounds.rbegin(); it != sounds.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }

    std::filesystem::path dir;
    InputSystem input;
    GameObject* controllerObject = nullptr;
    std::vector<PlayedSound> sounds;
    std::vector<std::string> haptics;
    FrameLoop* loop = nullptr;
};

}  // namespace vorlin::testing
