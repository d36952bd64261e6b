/*
 * Gives a test its own temporary data folder, a reset headless application, silent audio and a
 * captured log, and clears them away afterwards. These services are shared by the whole process,
 * so state left behind would reach the next test. Time moves only when a test runs frames.
 */
#pragma once
// A fresh data folder, scene and silent audio per test, with the log captured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Files.h"
#include "engine/io/Settings.h"
#include "game/services/LocalizationManager.h"

namespace vorlin::testing {

class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests running in parallel out of each other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("vorlin-services-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        DataFolder::SetPath(dir.string());
        Application::Instance().Reset();
        Application::Instance().headless = true;
        AudioEngine::Instance().Mixer().Reset();
        AudioEngine::Instance().UseSilent();
        // The sink holds this fixture's address, so TearDown has to remove it before the fixture
        // is destroyed.
        sink = Log::AddSink([this](LogLevel level, std::string_view m) {
            if (level >= LogLevel::Info) logs.emplace_back(m);
        });
        Log::SetEcho(false);
    }
    void TearDown() override {
        Application::Instance().Reset();
        Time::SetTimeScale(1.0f);
        Log::RemoveSink(sink);
        Log::SetEcho(true);
        std::filesystem::remove_all(dir);
    }
    Scene& scene() { return Application::Instance().scene(); }
    void Frame(int n = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) Application::Instance().RunFrame(dt);
    }
    // Frames until game time has advanced by seconds.
    void RunGameSeconds(double seconds) {
        // Waits on game time, so it must be advancing. The small margin absorbs rounding in the
        // summed steps, which could otherwise cost an extra frame.
        const double end = Time::time() + seconds;
        while (Time::time() < end - 1e-9) Frame();
    }
    bool Logged(std::string_view part) const {
        for (auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path dir;
    std::vector<std::string> logs;
    int sink = 0;
};

}  // namespace vorlin::testing
