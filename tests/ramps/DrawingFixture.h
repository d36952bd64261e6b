/*
 * Builds the scene the ramp tests draw in and turns lists of pointer steps into input scripts.
 * SetUp creates the objects, connects the hooks, runs one frame to start them, and only then marks
 * the level as playing and fills the bucket. Stroke makes the steps of a straight line and hands
 * them to Play, which writes them as script text, gives that to the input system and runs the
 * frames. Tests then read the ramps from the controller and the side effects from the counters
 * that the hooks raise.
 */
#pragma once
// A small level for drawing: the controller with its frame loop and drawer, a game camera that
// sees the plane z = 0, an end line, and an ice bucket. Strokes are played as scripted input in
// world units through the real input system and frame loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/items/IceCube.h"
#include "game/ramps/Ramp.h"
#include "game/ramps/RampDrawer.h"
#include "game/ramps/RampHooks.h"
#include "game/world/WorldBuilder.h"
#include "tests/support/HeadlessTeardown.h"

namespace vorlin::testing {

// The raw pointers lead to components of the application's scene, so they hold only between SetUp
// and TearDown. They must not be used after a test resets the application.
class DrawingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("vorlin-ramps-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        DataFolder::SetPath(dir.string());
        Log::SetEcho(false);
        Application& app = Application::Instance();
        app.Reset();
        Tweens::Reset();
        Input::Reset();
        // The application gets a pointer to a member of the fixture, so input has to outlive every
        // frame that is run.
        app.AddSystem(&input, -100);

        // These are static, so values from an earlier test would otherwise carry over into this
        // one.
        GameController::s_RampCounters = {0, 0};
        Ramp::ZOffset = 0.0f;
        Scene& s = app.scene();
        GameObject* controller = s.CreateGameObject("GameController");
        gc = controller->AddComponent<GameController>();
        gc->CleanRoot = s.CreateGameObject("CleanRoot");
        loop = &InstallFrameLoop(*controller);
        drawer = InstallRampDrawer(*controller, *loop);

        world = s.CreateGameObject("WorldBuilder")->AddComponent<WorldBuilder>();
        // The end line lies 5 units past _maxXPosition: 45 here puts it at x = 50.
        world->_maxXPosition = kEndLineX - 5.0f;

        GameObject* camObject = s.CreateGameObject("Main Camera");
        camObject->tag = "MainCamera";
        camObject->transform().SetPosition(glm::vec3(0.0f, 0.0f, -40.0f));
        camera = camObject->AddComponent<Camera>();
        camera->fieldOfView = 25.0f;
        // Play writes its points in world units, and this projects them through the camera. A test
        // can therefore move the camera before a stroke and still name the same world points.
        input.SetWorldToScreen([this](const glm::vec3& p) -> std::optional<glm::vec2> {
            return glm::vec2(camera->WorldToScreenPoint(p));
        });

        GameObject* rider = s.CreateGameObject("RiderStandIn");
        bucket = BuildIceBucket(*rider);

        drawer->hooks.TriggerHaptics = [this](const std::string& kind) { haptics.push_back(kind); };
        drawer->hooks.ShowNoMoreIceText = [this] { ++noMoreIceShown; };
        drawer->hooks.HideNoMoreIceText = [this] { ++noMoreIceHidden; };
        // The frame loop and the drawer have separate hooks. Both read the same two flags, so a
        // test that changes boost or tutoZone changes it for both.
        loop->hooks.IsBoostActive = [this] { return boost; };
        loop->hooks.IsTutoZoneActive = [this] { return tutoZone; };
        drawer->hooks.IsBoostActive = [this] { return boost; };
        drawer->hooks.IsTutoZoneActive = [this] { return tutoZone; };

        Frame();  // awake and start everything
        gc->IsLevelPlaying = true;
        // Set after the first frame, so no start-up code can overwrite it. The cost checks count
        // down from these 30 units.
        bucket->Init(30.0f, 0.0f);
    }

    void TearDown() override { EndHeadlessGame(input, dir); }

    void Frame(int n = 1) {
        // A fixed time step keeps the runs independent of the real clock.
        for (int i = 0; i < n; ++i) Application::Instance().RunFrame(1.0f / 60.0f);
    }

    // One scripted pointer event per listed frame, in world units on z = 0.
    struct Step {
        int frame;         // 1 = the next frame
        const char* kind;  // "down", "move" or "up"
        float x, y;
    };
    // Step frames count from the current frame: at frame count 100, a step with frame 1 is written
    // as frame 101. With extraFrames at 0 and no "up" step, the finger stays down when Play
    // returns, and the next Play carries on the same stroke.
    void Play(const std::vector<Step>& steps, int extraFrames = 2) {
        std::ostringstream text;
        const int64_t base = Time::frameCount();
        int last = 0;
        for (const auto& s : steps) {
            text << (base + s.frame) << ' ' << s.kind << "-world " << s.x << ' ' << s.y << '\n';
            last = std::max(last, s.frame);
        }
        std::string error;
        auto script = InputScript::Parse(text.str(), &error);
        ASSERT_TRUE(script) << error;
        input.SetScript(*script);
        Frame(last + extraFrames);
    }
    // A straight stroke: down at `from`, one move per frame of `step` units, up at the end.
    void Stroke(glm::vec2 from, glm::vec2 to, float step) {
        std::vector<Step> steps;
        steps.push_back({1, "down", from.x, from.y});
        const float len = glm::length(to - from);
        // From x = -4 to 0.5 in steps of 0.25 this gives 4.5 / 0.25 = 18 moves in frames 2 to 19,
        // and the lift in frame 20. The min below puts the last move exactly on `to` when the
        // length is no multiple of the step. A zero length makes no moves, which also avoids the
        // division by len.
        const int moves = len > 0 ? int(std::ceil(len / step)) : 0;
        for (int i = 1; i <= moves; ++i) {
            const glm::vec2 p = from + (to - from) * std::min(1.0f, float(i) * step / len);
            steps.push_back({1 + i, "move", p.x, p.y});
        }
        steps.push_back({2 + moves, "up", to.x, to.y});
        Play(steps);
    }

    std::vector<Ramp*> Ramps() const {
        std::vector<Ramp*> out;
        // Entries whose ramp has been destroyed read as null and are left out, so the size is the
        // number of living ramps, in the order of the list.
        for (auto& r : gc->_ramps)
            if (r) out.push_back(r.Get());
        return out;
    }

    static constexpr float kEndLineX = 50.0f;
    std::filesystem::path dir;
    InputSystem input;
    GameController* gc = nullptr;
    FrameLoop* loop = nullptr;
    RampDrawer* drawer = nullptr;
    WorldBuilder* world = nullptr;
    Camera* camera = nullptr;
    IceCube* bucket = nullptr;
    std::vector<std::string> haptics;
    int noMoreIceShown = 0, noMoreIceHidden = 0;
    bool boost = false, tutoZone = false;
};

}  // namespace vorlin::testing
