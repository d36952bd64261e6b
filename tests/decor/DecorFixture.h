/*
 * Gives each decor test a clean process state and an installed decor scene. Set-up points the
 * settings store at an empty folder, resets the application, the tweens and the render settings,
 * and loads the content if the process has not done so yet. Tests then drive the manager through
 * `env` and step the application with Frame().
 */
#pragma once
// A scene with the decor builder and the environments manager over the shipped looks, a camera
// to move, and a fresh data folder for the settings store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/Files.h"
#include "engine/io/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/Tweens.h"
#include "game/content/WorldContent.h"
#include "game/decor/DecorBuilder.h"
#include "game/decor/DecorInstall.h"
#include "game/decor/Environment.h"
#include "game/decor/EnvironmentAssets.h"
#include "game/decor/EnvironmentContent.h"
#include "game/decor/EnvironmentsManager.h"

namespace vorlin::testing {

class DecorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test runs that go side by side out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() /
              ("vorlin-decor-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        DataFolder::SetPath(dir.string());
        // Comes after SetPath, so the store reads the new empty folder and drops the values of the
        // previous test.
        Settings::Reload();
        Log::SetEcho(false);
        Application::Instance().Reset();
        Tweens::Reset();
        RenderSettings::Reset();
        std::string error;
        if (!WorldContentLoaded()) {
            ASSERT_TRUE(LoadWorldContentFrom(std::string(VORLIN_ASSETS_DIR) + "/data", error)) << error;
        }
        if (!CurrentEnvironments()) {
            ASSERT_TRUE(LoadEnvironmentsFrom(std::string(VORLIN_ASSETS_DIR) + "/data", error)) << error;
        }
        GameObject* cam = scene().CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<Camera>();
        env = InstallDecor(scene());
        ASSERT_NE(env, nullptr);
        decor = DecorBuilder::Instance;
    }
    void TearDown() override {
        // The application goes first and the folder last: a manager with a pending "EnvironmentID"
        // still writes it when its scene goes.
        Application::Instance().Reset();
        Tweens::Reset();
        RenderSettings::Reset();
        Log::SetEcho(true);
        std::filesystem::remove_all(dir);
    }
    Scene& scene() { return Application::Instance().scene(); }
    void Frame() { Application::Instance().RunFrame(1.0f / 60.0f); }
    void MoveCamera(float x) { camera->transform().SetPosition(glm::vec3(x, 20.0f, -40.0f)); }

    std::filesystem::path dir;
    // Borrowed from the scene; a test that resets the application itself must not use them
    // afterwards.
    Camera* camera = nullptr;
    EnvironmentsManager* env = nullptr;
    DecorBuilder* decor = nullptr;
};

}  // namespace vorlin::testing
