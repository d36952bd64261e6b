// The vorlin executable: the game in a window, or headless for tests and bots.
#include <chrono>
#include <cstdio>
#include <deque>
#include <string>

#include "app/Options.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/io/Files.h"
#include "game/core/GameScene.h"

using namespace vorlin;

namespace {

// Runs --exec commands after start-up, one per frame.
class ExecQueue : public EngineSystem {
public:
    explicit ExecQueue(std::deque<std::string> lines) : lines_(std::move(lines)) {}
    void OnEndOfFrame() override {
        if (startupFrames_ > 0) {
            --startupFrames_;
            return;
        }
        if (lines_.empty()) return;
        const std::string line = lines_.front();
        lines_.pop_front();
        Log::Info("exec> {}", line);
        CommandRegistry::Instance().Execute(line);
    }

private:
    std::deque<std::string> lines_;
    int startupFrames_ = 1;  // the loading scene hands over to the game scene first
};

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = ParseOptions(argc, argv, exitCode);
    if (!options) return exitCode;
    if (!options->dataDir.empty()) DataFolder::SetPath(options->dataDir);

    Application& app = Application::Instance();
    app.headless = options->headless || !options->screenshot.empty();

    ExecQueue exec({options->exec.begin(), options->exec.end()});
    app.AddSystem(&exec, 2000);

    RegisterGameScenes(app.scene());
    app.scene().LoadScene(0);

    const float frameTime = 1.0f / 60.0f;
    for (int frame = 0; options->frames < 0 || frame < options->frames; ++frame) {
        app.RunFrame(frameTime);
        if (app.QuitRequested()) break;
    }
    app.Quit();
    app.scene().DestroyAllNow(false);
    return 0;
}
