#pragma once
// The end of a headless game test: the scene and every engine-wide state a test may have changed
// go back to nothing, the test's input system leaves the loop, and its data folder is removed.
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"

namespace vorlin::testing {

inline void EndHeadlessGame(InputSystem& input, const std::filesystem::path& dataFolder) {
    Application& app = Application::Instance();
    app.Reset();
    app.RemoveSystem(&input);
    Tweens::Reset();
    Input::Reset();
    Log::SetEcho(true);
    std::filesystem::remove_all(dataFolder);
}

}  // namespace vorlin::testing
