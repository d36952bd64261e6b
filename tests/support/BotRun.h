#pragma once
// A headless game in a fresh data folder of its own, ready for the bot or scripted input: the
// application reset, the input system in the loop (world points placed through the game camera),
// the tutorial's zones cleared and the ads platform started again from nothing. Stop() undoes it
// all and removes the folder.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "app/autoplay/Autoplay.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/publisher/DesktopKxPlatform.h"
#include "game/publisher/KxManagers.h"
#include "game/world/TutoZone.h"
#include "tests/support/HeadlessTeardown.h"

namespace vorlin::testing {

class BotRun {
public:
    // `tag` names the folder (with the process id) so parallel tests never share one.
    void Start(const std::string& tag) {
        dir = std::filesystem::temp_directory_path() / ("vorlin-" + tag + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        DataFolder::SetPath(dir.string());
        Application& app = Application::Instance();
        app.Reset();
        app.headless = true;
        Tweens::Reset();
        Input::Reset();
        input.SetWorldToScreen([](const glm::vec3& p) -> std::optional<glm::vec2> {
            Camera* cam = Camera::main();
            if (!cam) return std::nullopt;
            return glm::vec2(cam->WorldToScreenPoint(p));
        });
        app.AddSystem(&input, -900);
        Log::SetEcho(false);
        Kx::SetPlatform(std::make_unique<Kx::DesktopKxPlatform>());  // ads load again from nothing
    }

    void Stop() {
        RemoveAutoplay();
        EndHeadlessGame(input, dir);
    }

    std::filesystem::path dir;
    InputSystem input;
};

}  // namespace vorlin::testing
