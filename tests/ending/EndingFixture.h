/*
 * Each test gets a clean process state from SetUp, then usually calls StartGame, PlayLevel and
 * ToTheLine in that order, since each relies on objects the previous one brought up. From there it
 * steps frames with Frame, Seconds or RunUntil, feeds pointer events between them, and reads the
 * game through the accessors. Sounds collect in the fixture, while tracked events are read from
 * TrackingManager. TearDown undoes the global changes so the next test doesn't inherit them.
 */
#pragma once
// The whole game scene, headless, driven through the real frame loop at 60 frames per second:
// a fresh data folder per test, the engine's input (scripted pointer events draw strokes and tap
// the end widget), the sounds the ending plays recorded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/io/Settings.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/character/CharacterController.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/core/GameScene.h"
#include "game/ending/EndWidget.h"
#include "game/ending/FinishSequence.h"
#include "game/items/IceCube.h"
#include "game/publisher/DesktopKxPlatform.h"
#include "game/publisher/KxManagers.h"
#include "game/services/TrackingManager.h"
#include "game/world/WorldBuilder.h"

namespace vorlin::testing {

struct PlayedSound {
    std::string name;
    float volume;
    float pitch;
};

class EndingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at once apart. A parameterised test's name
        // contains a slash, as in CapacityChoosesTheRun/0, so the parent directory has to be
        // created as well.
        dir = std::filesystem::temp_directory_path() /
              ("vorlin-ending-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        DataFolder::SetPath(dir.string());
        Settings::DeleteAll();
        // Written after DeleteAll, which would otherwise wipe them.
        Settings::SetFloat("Desktop.AdLoadSeconds", 0.0f);
        Settings::SetFloat("Desktop.VideoSeconds", 0.5f);
        Application::Instance().Reset();
        Tweens::Reset();
        Input::Reset();
        Time::SetTimeScale(1.0f);
        TrackingManager::ClearRecent();
        Screen::SetSize(1080, 1920);
        Application::Instance().AddSystem(&input, -900);
        Desk().Update(100.0f);  // an ad left open by an earlier test ends, and every placement is loaded
        // Cleared after the update above, so that calls recorded during it don't count as the
        // test's own.
        Desk().ClearCalls();
        Log::SetEcho(false);
    }
    void TearDown() override {
        Application::Instance().Reset();
        // The application outlives the fixture but input is a member of it, so the system must be
        // taken out before the fixture is destroyed.
        Application::Instance().RemoveSystem(&input);
        Tweens::Reset();
        Input::Reset();
        Time::SetTimeScale(1.0f);
        Log::SetEcho(true);
        Settings::DeleteAll();
        std::filesystem::remove_all(dir);
    }

    // A failed ASSERT returns from this helper only; the test body carries on.
    void StartGame() {
        RegisterGameScenes(Application::Instance().scene());
        Application::Instance().scene().LoadScene(0);
        Frame(2);
        ASSERT_NE(GameController::Instance, nullptr);
        ASSERT_NE(FinishSequence::Instance, nullptr);
        // Takes the place of the hooks' own players and captures the fixture. Sounds from the two
        // frames above come before it and are not recorded.
        auto record = [this](const std::string& n, float v, float p) { sounds.push_back({n, v, p}); };
        FinishSequence::Instance->hooks.PlaySound = record;
        if (auto* widget = Application::Instance().scene().FindComponent<EndWidget>())
            widget->hooks.PlaySound = record;
    }
    // Level `level` generated and started from the start screen's path.
    void PlayLevel(int level) {
        Exec("SetSaveLevel " + std::to_string(level));
        Exec("PlayLevel");
        Frame(1);
        Exec("OnSuperPowerClose");  // the offer of a boost by video pauses the run
        Frame(1);
        ASSERT_FALSE(gc().GameInPause);
        ASSERT_TRUE(gc().IsLevelPlaying);
        ASSERT_NE(RiderPtr(), nullptr);
    }
    // The rider a little before the end line, high in the air, with exactly `capacity` units.
    void ToTheLine(int capacity, bool inBoost = false, float height = 31.0f, float distance = 1.5f) {
        // With the defaults this sends "TeleportPlayerToEnd 31.000000 0 1.500000 false".
        Exec("TeleportPlayerToEnd " + std::to_string(height) + " 0 " + std::to_string(distance) + " " +
             (inBoost ? "true" : "false"));
        // Set directly, so the finish ramp's length is known in advance: 20 units give a ramp of
        // 20, or 35 in boost.
        Bucket()._plateformCapacity = capacity;
    }
    bool Exec(const std::string& line) { return CommandRegistry::Instance().Execute(line); }

    void Frame(int n = 1) {
        // A fixed step, so results don't depend on how fast the machine runs.
        for (int i = 0; i < n; ++i) Application::Instance().RunFrame(1.0f / 60.0f);
    }
    // Rounds to the nearest frame: 0.2 s is 12 frames. It counts frames, not scaled game time, so
    // slow motion doesn't lengthen the wait.
    void Seconds(float s) { Frame(int(s * 60.0f + 0.5f)); }
    // Runs frames until the condition holds; false after maxSeconds of frames.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
        // The condition is tested before each frame and once after the last: 1 s allows 60 frames
        // and 61 tests. If it already holds, no frame runs. Being called every frame, it can also
        // note things that pass on the way, such as a state the rider was briefly in.
        for (int i = 0; i < int(maxSeconds * 60.0f); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    bool ReachedEnd() const { return FrameLoop::Instance && FrameLoop::Instance->EndReached; }

    // Pointer events at a world point on the drawing plane.
    void Pointer(RawInputEvent::Kind kind, const glm::vec3& world) {
        // Converted with the camera as it stands now. The camera can move between frames, so each
        // point must be converted when its event is fed.
        Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        const glm::vec3 s = cam->WorldToScreenPoint(world);
        RawInputEvent e;
        e.kind = kind;
        e.position = {s.x, s.y};
        Input::Feed(e);
    }
    void PointerScreen(RawInputEvent::Kind kind, const glm::vec2& screen) {
        RawInputEvent e;
        e.kind = kind;
        e.position = screen;
        Input::Feed(e);
    }

    // Throws std::bad_cast if the current platform is not the desktop one.
    static Kx::DesktopKxPlatform& Desk() { return dynamic_cast<Kx::DesktopKxPlatform&>(Kx::Platform()); }
    // The references here and below are not checked for null: gc and finish need StartGame, and
    // rider, RiderPos and Bucket need a rider in the frame loop.
    GameController& gc() { return *GameController::Instance; }
    FinishSequence& finish() { return *FinishSequence::Instance; }
    CharacterController* RiderPtr() { return FrameLoop::Instance ? FrameLoop::Instance->Rider() : nullptr; }
    CharacterController& rider() { return *RiderPtr(); }
    glm::vec3 RiderPos() { return rider().transform().Position(); }
    IceCube& Bucket() { return *rider().IceBucket->GetComponent<IceCube>(); }
    int LevelIdx() { return gc().GameSave()->LevelIdx; }
    int CountSounds(std::string_view name) const {
        int n = 0;
        for (auto& s : sounds) n += s.name == name;
        return n;
    }
    // Searches from the newest back; null if the sound never played. The pointer goes stale once
    // another sound is recorded, as the vector may reallocate.
    const PlayedSound* LastSound(std::string_view name) const {
        for (auto it = sounds.rbegin(); it != sounds.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
    // Newest match first, null if none. SetUp clears the list, so an earlier test's event can't be
    // found.
    const TrackedEvent* LastEvent(std::string_view name) const {
        const auto& r = TrackingManager::Recent();
        for (auto it = r.rbegin(); it != r.rend(); ++it)
            if (it->eventName == name) return &*it;
        return nullptr;
    }

    std::filesystem::path dir;
    InputSystem input;
    std::vector<PlayedSound> sounds;
};

}  // namespace vorlin::testing
