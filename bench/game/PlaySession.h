#pragma once
// The game scene with the bot playing, through the real loop, for the benchmarks: a fresh data
// folder, the bot's finger through the input system, optionally a window to draw into.
#include <filesystem>
#include <memory>

#include "engine/input/Input.h"

namespace vorlin {

class RenderSystem;
class Window;

class PlaySession {
public:
    // level: the saved level index the bot starts from (1 or more). width x height > 0 opens an
    // offscreen window of that size and renders every frame.
    explicit PlaySession(int level, int width = 0, int height = 0);
    ~PlaySession();

    // Runs frames until the game scene is up (the loading scene handed over); false if it never is.
    // Without the bot the game waits on its start screen.
    bool StartGame(int maxFrames = 2000, bool autoplay = true);
    void Frame();
    bool LevelPlaying() const;
    RenderSystem* Renderer() const { return renderer_.get(); }

private:
    int level_;
    std::filesystem::path dir_;
    InputSystem input_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<RenderSystem> renderer_;
};

}  // namespace vorlin
