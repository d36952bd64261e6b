/*
 * Drives one run of the game inside the process-wide Application. The constructor loads the
 * content and registers the input system, adding a hidden window and a renderer when both sizes
 * are positive; StartGame then steps frames until the game scene has taken over, and Frame
 * advances it from there. Application, Log, Screen and the data folder are shared state, so one
 * session must be destroyed before the next is constructed.
 */
#include "bench/game/PlaySession.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/autoplay/Autoplay.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/io/Files.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/content/WorldContent.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/core/GameScene.h"
#include "game/decor/EnvironmentContent.h"
#include "game/shop/SkinCatalogue.h"

namespace vorlin {

PlaySession::PlaySession(int level, int width, int height) : level_(level) {
    // The process id keeps parallel runs apart, but successive sessions in one process get the
    // same path, so leftovers are removed first.
    dir_ = std::filesystem::temp_directory_path() / ("vorlin-bench-session-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    DataFolder::SetPath(dir_.string());
    Log::SetEnabled(false);
    std::string error;
    if (!LoadWorldContent(error) || !LoadEnvironments(error) || !LoadShopItems(error)) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        std::exit(1);
    }
    Application& app = Application::Instance();
    app.Reset();
    app.headless = width <= 0 || height <= 0;
    Input::Reset();
    input_.SetWorldToScreen([](const glm::vec3& world) -> std::optional<glm::vec2> {
        Camera* cam = Camera::main();
        if (!cam) return std::nullopt;
        return glm::vec2(cam->WorldToScreenPoint(world));
    });
    app.AddSystem(&input_, -900);
    Screen::SetSize(app.headless ? 1080 : width, app.headless ? 1920 : height);
    if (!app.headless) {
        // The last argument 0 keeps a value already set in the environment; both must be in place
        // before the window is created.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        WindowOptions wo;
        wo.width = width;
        wo.height = height;
        wo.hidden = true;
        wo.highDpi = false;
        wo.vsync = false;
        window_ = Window::Create(wo, &error);
        if (!window_) {
            std::fprintf(stderr, "bench: %s\n", error.c_str());
            std::exit(1);
        }
        window_->Attach(app);
        renderer_ = std::make_unique<RenderSystem>();
        app.AddSystem(renderer_.get(), 0);
    }
}

PlaySession::~PlaySession() {
    RemoveAutoplay();
    Application& app = Application::Instance();
    app.Reset();
    // The application was given a raw pointer to this member, so it has to be unregistered before
    // the session's storage goes away.
    app.RemoveSystem(&input_);
    if (renderer_) app.RemoveSystem(renderer_.get());
    renderer_.reset();
    if (window_) window_->Detach(app);
    window_.reset();
    Log::SetEnabled(true);
    std::filesystem::remove_all(dir_);
}

bool PlaySession::StartGame(int maxFrames, bool autoplay) {
    Application& app = Application::Instance();
    RegisterGameScenes(app.scene(), LoadingBar::Skipped, window_ ? GameScreen::Window : GameScreen::Phone);
    app.scene().LoadScene(0);
    // The limit bounds the wait: if the controller has not appeared after maxFrames frames, the
    // check below returns false and neither the level nor the bot is set up.
    for (int i = 0; i < maxFrames && !(app.scene().BuildIndex() == 1 && GameController::Instance); ++i)
        Frame();
    if (!GameController::Instance) return false;
    Frame();
    if (level_ > 0) CommandRegistry::Instance().Execute("SetSaveLevel " + std::to_string(level_));
    if (autoplay) InstallAutoplay();
    return true;
}

void PlaySession::Frame() {
    Application::Instance().RunFrame(1.0f / 60.0f);
}

bool PlaySession::LevelPlaying() const {
    return GameController::Instance && GameController::Instance->IsLevelPlaying;
}

}  // namespace vorlin
