/*
 * Resets the state the engine keeps in singletons and statics around each test, and gives the test
 * helpers to act on the game and to look at it. SetUp does not start the game, so a test can write
 * save.json or change settings first and then call StartGame; the accessors for the controllers,
 * the references and the save are valid only after that. Nothing moves by itself: taps and keys
 * are fed as raw events and take effect in the frames run by Frame, on which the waiting helpers
 * are built as well. A test may reset the application and start again midway.
 */
#pragma once
// The game scene with its interface, headless, driven through the real frame loop: a fresh data
// folder per test, the engine's input (taps go through the pointer, the event system and the
// buttons) and the desktop publisher stand-in with short ad timings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/io/Settings.h"
#include "engine/platform/Screen.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/core/GameController.h"
#include "game/core/GameScene.h"
#include "game/publisher/DesktopKxPlatform.h"
#include "game/publisher/KxManagers.h"
#include "game/ui/UIController.h"
#include "game/ui/UiHooks.h"

namespace vorlin::testing {

class ScreensFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test processes running side by side out of each
        // other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("vorlin-screens-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        DataFolder::SetPath(dir.string());
        Settings::DeleteAll();
        Settings::SetFloat("Desktop.AdLoadSeconds", 0.0f);
        // Half a second is 30 frames, so a test that waits Seconds(1.0f) after opening a video has
        // seen it end.
        Settings::SetFloat("Desktop.VideoSeconds", 0.5f);
        Application::Instance().Reset();
        Tweens::Reset();
        Input::Reset();
        Screen::SetSize(1080, 1920);
        Application::Instance().AddSystem(&input, -900);
        Desk().Update(100.0f);  // an ad left open by an earlier test ends, and every placement is loaded
        // Clears what the line above may have recorded, so a test counts only its own calls.
        Desk().ClearCalls();
        sink = Log::AddSink([this](LogLevel, std::string_view m) { logs.emplace_back(m); });
        Log::SetEcho(false);
    }
    void TearDown() override {
        Application::Instance().Reset();
        // The input system is a member of this fixture and stays registered through application
        // resets, so it must be taken out before the fixture is destroyed.
        Application::Instance().RemoveSystem(&input);
        Tweens::Reset();
        Time::SetTimeScale(1.0f);
        // The sink captures this fixture and would write into a destroyed log list if it stayed
        // registered.
        Log::RemoveSink(sink);
        Log::SetEcho(true);
        Settings::DeleteAll();
        std::filesystem::remove_all(dir);
    }

public:
    // Three frames let the scene load and set itself up. A failed ASSERT here leaves only this
    // helper, not the test that called it.
    void StartGame() {
        RegisterGameScenes(Application::Instance().scene());
        Application::Instance().scene().LoadScene(0);
        Frame(3);
        ASSERT_NE(GameController::Instance, nullptr);
        ASSERT_NE(UIController::Instance, nullptr);
    }
    void Frame(int n = 1) {
        // A fixed step of 1/60 s makes the runs independent of the machine's speed.
        for (int i = 0; i < n; ++i) Application::Instance().RunFrame(1.0f / 60.0f);
    }
    // Adding 0.5 rounds to the nearest frame: 2.1 s gives 126 even if the float product falls just
    // under it.
    void Seconds(float s) { Frame(int(s * 60.0f + 0.5f)); }
    // Frames until the game clock (slowed by the time scale) has moved on by s.
    void GameSeconds(double s) {
        const double until = Time::time() + s;
        // The limit of 36000 frames, 600 s of frame time, ends the loop when the game clock stands
        // still.
        for (int i = 0; i < 60 * 600 && Time::time() < until; ++i) Frame();
    }

    // A tap through the engine's pointer at the centre of a UI element.
    void Tap(const GameObject& element) {
        const RectTransform* rt = element.GetComponent<RectTransform>();
        ASSERT_NE(rt, nullptr) << element.name;
        TapAt(RectTransformUtility::PivotScreenPoint(*rt));
    }
    void TapAt(glm::vec2 p) {
        RawInputEvent down;
        down.kind = RawInputEvent::Kind::PointerDown;
        down.position = p;
        Input::Feed(down);
        // Press and release go into separate frames, so the interface handles the press before the
        // release arrives.
        Frame();
        RawInputEvent up = down;
        up.kind = RawInputEvent::Kind::PointerUp;
        Input::Feed(up);
        Frame();
    }
    void PressBack() {
        RawInputEvent key;
        key.kind = RawInputEvent::Kind::KeyDown;
        key.key = Key::Escape;
        Input::Feed(key);
        Frame();
        key.kind = RawInputEvent::Kind::KeyUp;
        Input::Feed(key);
        Frame();
    }

    // The cast to a reference throws std::bad_cast if another platform is installed.
    static Kx::DesktopKxPlatform& Desk() { return dynamic_cast<Kx::DesktopKxPlatform&>(Kx::Platform()); }
    int CountAdCalls(std::string_view method, std::string_view placement) const {
        int n = 0;
        for (auto& c : Desk().Calls()) n += c.method == method && c.a == placement;
        return n;
    }
    // Looked up on each call, so it refers to the new controller after a restart within a test.
    GameController& gc() { return *GameController::Instance; }
    UIController& ui() { return *UIController::Instance; }
    const UIRefs& refs() { return UIController::Instance->refs(); }
    VorlinSave& save() { return *GameController::GameSave(); }
    bool Logged(std::string_view text) const {
        for (auto& l : logs)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // A null pointer counts as not shown, so expecting false also passes for an object that does
    // not exist.
    static bool Shown(const GameObject* o) { return o && o->activeInHierarchy(); }
    template <typename C>
    static bool Shown(const C* c) {
        return c && c->gameObject().activeInHierarchy();
    }

    InputSystem input;
    std::filesystem::path dir;
    std::vector<std::string> logs;
    int sink = 0;
};

}  // namespace vorlin::testing
