/*
 * Gives each test an empty data folder and a reset application, then runs the game in frames of
 * fixed length. A test may write a save file first; StartGame then loads the scenes, and only
 * after that do the helpers for the controller and the save have something to return. The other
 * helpers read what the run left behind: log lines, tracked events and calls to the publisher
 * platform. Much of this state is global, so both SetUp and TearDown reset it.
 */
#pragma once
// A fresh data folder and game scene per test, driven through the real frame loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Files.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameController.h"
#include "game/core/GameScene.h"
#include "game/publisher/DesktopKxPlatform.h"
#include "game/publisher/KxManagers.h"
#include "game/services/TrackingManager.h"

namespace vorlin::testing {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run side by side out of each other's folders.
        // Tests of the same name within one process share a path, which is why it is emptied
        // first.
        dir = std::filesystem::temp_directory_path() /
              ("vorlin-test-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        DataFolder::SetPath(dir.string());
        Application::Instance().Reset();
        Tweens::Reset();
        TrackingManager::ClearRecent();
        Desk().ClearCalls();
        // The sink captures this fixture, so TearDown must remove it before the fixture is
        // destroyed.
        sink = Log::AddSink([this](LogLevel, std::string_view m) { logs.emplace_back(m); });
        Log::SetEcho(false);
    }
    void TearDown() override {
        // The application goes first, while the folder and the log sink still exist for whatever
        // it writes on its way out.
        Application::Instance().Reset();
        Tweens::Reset();
        Log::RemoveSink(sink);
        Log::SetEcho(true);
        std::filesystem::remove_all(dir);
    }
    void StartGame() {
        RegisterGameScenes(Application::Instance().scene());
        Application::Instance().scene().LoadScene(0);  // the loading scene hands over to the game scene
        Frame(2);
        ASSERT_NE(GameController::Instance, nullptr);
    }
    void Frame(int n = 1) {
        // A fixed step makes 60 frames exactly one second of game time, however fast the machine
        // is.
        for (int i = 0; i < n; ++i) Application::Instance().RunFrame(1.0f / 60.0f);
    }
    // Throws std::bad_cast if another platform is installed.
    static Kx::DesktopKxPlatform& Desk() { return dynamic_cast<Kx::DesktopKxPlatform&>(Kx::Platform()); }
    // The level reports sent to the publisher, in order.
    static std::vector<Kx::DesktopKxPlatform::Call> LevelReports() {
        std::vector<Kx::DesktopKxPlatform::Call> out;
        for (auto& c : Desk().Calls())
            if (c.method == "startLevel" || c.method == "finishLevel" || c.method == "failLevel") out.push_back(c);
        return out;
    }
    GameController& gc() { return *GameController::Instance; }
    VorlinSave& save() { return *GameController::GameSave(); }
    std::string SavePath() const { return (dir / "save.json").string(); }
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    bool Logged(std::string_view prefix) const {
        for (auto& l : logs)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    int CountEvents(std::string_view name) const {
        int n = 0;
        for (auto& e : TrackingManager::Recent()) n += e.eventName == name;
        return n;
    }
    // Searches from the newest event back and returns null if there is none. The result points at
    // the recorded entry, not a copy, so use it before the events are cleared.
    const TrackedEvent* LastEvent(std::string_view name) const {
        const auto& r = TrackingManager::Recent();
        for (auto it = r.rbegin(); it != r.rend(); ++it)
            if (it->eventName == name) return &*it;
        return nullptr;
    }

    std::filesystem::path dir;
    std::vector<std::string> logs;
    int sink = 0;
};

}  // namespace vorlin::testing
