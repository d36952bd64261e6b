/*
 * Runs the whole game without a window for the tutorial tests. SetUp resets the engine's shared
 * state, points the data folder at an empty directory and collects log lines; StartGame must
 * follow before the accessors are used, since they dereference the scene's singletons. Tests then
 * move time only through Frame, in steps of 1/60 second. Stroke turns a line in world units into
 * an input script that the input system plays during those frames, and DrawZoneLine feeds it with
 * the line the active zone wants. Results are read from the game's objects and from the collected
 * logs.
 */
#pragma once
// A fresh data folder and the whole game scene on the tutorial level, driven through the real
// frame loop with scripted pointer input in world units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/io/Files.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/character/CharacterController.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/core/GameScene.h"
#include "game/ramps/Ramp.h"
#include "game/ramps/RampDrawer.h"
#include "game/ui/CustomButton.h"
#include "game/ui/TutoPopUp.h"
#include "game/ui/TutorialInstall.h"
#include "game/ui/TutorialManager.h"
#include "game/world/TutoZone.h"
#include "tests/support/HeadlessTeardown.h"

namespace vorlin::testing {

class TutorialFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together make the folder unique, so test processes
        // running side by side do not share a save.
        dir = std::filesystem::temp_directory_path() /
              ("vorlin-tuto-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        DataFolder::SetPath(dir.string());
        Application& app = Application::Instance();
        app.Reset();
        Tweens::Reset();
        Input::Reset();
        app.AddSystem(&input, -900);
        // World points are converted through the camera of the moment; without a camera there is
        // no screen position to give.
        input.SetWorldToScreen([](const glm::vec3& p) -> std::optional<glm::vec2> {
            Camera* cam = Camera::main();
            if (!cam) return std::nullopt;
            return glm::vec2(cam->WorldToScreenPoint(p));
        });
        // The text is copied because a string_view does not own it. The sink holds this fixture's
        // pointer, so TearDown has to remove it.
        sink = Log::AddSink([this](LogLevel, std::string_view m) { logs.emplace_back(m); });
        Log::SetEcho(false);
    }
    void TearDown() override {
        // The sink goes last, so messages logged while the game shuts down still reach a living
        // list.
        EndHeadlessGame(input, dir);
        Log::RemoveSink(sink);
    }

    void StartGame() {
        RegisterGameScenes(Application::Instance().scene());
        Application::Instance().scene().LoadScene(0);
        Frame(2);
        ASSERT_NE(GameController::Instance, nullptr);
        ASSERT_NE(TutorialManager::Instance, nullptr);
        ASSERT_EQ(manager().TutoZones.size(), 3u);
    }
    // Starts level 0 and runs until the rider has entered zone `index`.
    void PlayUntilZone(int index, int maxFrames = 3000) {
        if (!gc().IsLevelPlaying) gc().PlayLevel();
        for (int i = 0; i < maxFrames && !(manager().ActiveZone.Get() == zone(index)); ++i) {
            Frame();
            // Clips are closed on the way as soon as they allow it, so the test ends up in the
            // zone ready to draw.
            if (TutorialManager::VideoClosable()) popup().CloseVideo();
        }
        ASSERT_EQ(manager().ActiveZone.Get(), zone(index)) << "rider at x " << RiderX();
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) Application::Instance().RunFrame(1.0f / 60.0f);
    }
    // A straight stroke in world units: down, one move per frame of `step` units, up.
    void Stroke(glm::vec2 from, glm::vec2 to, float step = 0.5f, int extraFrames = 2) {
        std::ostringstream text;
        // Script lines carry absolute frame numbers, so they are counted from the current frame;
        // the press falls on the next one.
        const int64_t base = Time::frameCount();
        const float len = glm::length(to - from);
        // 5 units at a step of 0.5 give 10 moves. A stroke without length gets none, which also
        // keeps the division by len below from running.
        const int moves = len > 0 ? int(std::ceil(len / step)) : 0;
        text << base + 1 << " down-world " << from.x << ' ' << from.y << '\n';
        for (int i = 1; i <= moves; ++i) {
            // The cap makes the last move land on the end point. For a length of 1.2 and a step of
            // 0.5 there are 3 moves, at 0.42, 0.83 and, capped from 1.25, 1.0 of the way.
            const glm::vec2 p = from + (to - from) * std::min(1.0f, float(i) * step / len);
            text << base + 1 + i << " move-world " << p.x << ' ' << p.y << '\n';
        }
        text << base + 2 + moves << " up-world " << to.x << ' ' << to.y << '\n';
        std::string error;
        auto script = InputScript::Parse(text.str(), &error);
        ASSERT_TRUE(script) << error;
        input.SetScript(*script);
        // One frame for the press, one per move and one for the release; with extraFrames at 0 it
        // stops right on the release.
        Frame(2 + moves + extraFrames);
    }
    // Draws what the active zone asks for.
    void DrawZoneLine() {
        glm::vec3 from, to;
        ASSERT_TRUE(manager().StrokeAsked(from, to));
        Stroke(glm::vec2(from), glm::vec2(to));
    }

    GameController& gc() { return *GameController::Instance; }
    VorlinSave& save() { return *GameController::GameSave(); }
    TutorialManager& manager() { return *TutorialManager::Instance; }
    TutoPopUp& popup() { return *manager().Popup; }
    TutoZone* zone(int i) { return manager().TutoZones[size_t(i)]; }
    CharacterController* Rider() { return FrameLoop::Instance ? FrameLoop::Instance->Rider() : nullptr; }
    // Without a rider the value is far to the left, so failure messages can print it without a
    // null access.
    float RiderX() { return Rider() ? Rider()->transform().Position().x : -1e9f; }
    int LiveRamps() {
        int n = 0;
        // Empty entries and switched-off ramps stay in the list but are not counted.
        for (auto& r : gc()._ramps) n += r && r->gameObject().activeSelf();
        return n;
    }
    int CountLogs(std::string_view prefix) const {
        // Only matches at the very start of a line count, over all lines since SetUp.
        return int(std::count_if(logs.begin(), logs.end(),
                                 [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

    std::filesystem::path dir;
    InputSystem input;
    std::vector<std::string> logs;
    int sink = 0;
};

}  // namespace vorlin::testing
