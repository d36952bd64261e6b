// The vorlin executable: the game in a window, or headless for tests and bots.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/FreshDataFolder.h"
#include "app/Options.h"
#include "app/autoplay/Autoplay.h"
#include "app/qa/LevelQa.h"
#include "app/replay/Replay.h"
#include "engine/core/Application.h"
#include "engine/core/FramePacer.h"
#include "engine/core/Log.h"
#include "engine/core/QuitSignals.h"
#include "engine/core/Time.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/platform/DebugConsole.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/content/WorldContent.h"
#include "game/core/GameHooks.h"
#include "game/core/GameScene.h"
#include "game/decor/EnvironmentContent.h"
#include "game/publisher/PublisherContent.h"
#include "game/shop/SkinCatalogue.h"

using namespace vorlin;

namespace {

// Runs --exec commands after start-up, one per frame. Start-up ends once the loading scene has
// handed over to the game scene; the --input script's frames count from there too.
class ExecQueue : public EngineSystem {
public:
    ExecQueue(std::deque<std::string> lines, InputSystem& input) : lines_(std::move(lines)), input_(input) {}
    // A line typed in the window's console runs at the end of the frame it was typed in.
    void RunTyped(const std::string& line) { typed_.push_back(line); }

    void OnEndOfFrame() override {
        for (const std::string& line : typed_) RunCommand(CommandPhase::EndOfFrame, line);
        typed_.clear();
        if (!inGame_) {
            if (Application::Instance().scene().BuildIndex() != 1) return;
            inGame_ = true;
            // As if the game scene had been loaded at the end of the first frame.
            input_.SetScriptFrameOrigin(Time::frameCount() - 1);
        }
        if (startupFrames_ > 0) {
            --startupFrames_;
            return;
        }
        if (lines_.empty()) return;
        const std::string line = lines_.front();
        lines_.pop_front();
        Log::Info("exec> {}", line);
        RunCommand(CommandPhase::EndOfFrame, line);
    }

private:
    std::deque<std::string> lines_;
    std::vector<std::string> typed_;
    InputSystem& input_;
    bool inGame_ = false;
    int startupFrames_ = 2;  // the loading scene hands over and the game scene starts first
};

}  // namespace

int main(int argc, char** argv) {
    InstallQuitSignals();
    int exitCode = 0;
    auto options = ParseOptions(argc, argv, exitCode);
    if (!options) return exitCode;
    std::optional<Recording> replay;
    if (!options->replay.empty()) {
        std::string error;
        const std::optional<std::string> text = ReadFile(options->replay);
        if (text) replay = Recording::FromJson(*text, error);
        if (!replay) {
            std::fprintf(stderr, "vorlin: %s: %s\n", options->replay.c_str(),
                         text ? error.c_str() : "could not be read");
            return 2;
        }
        options->screenWidth = replay->screenWidth;
        options->screenHeight = replay->screenHeight;
        options->seed = replay->seed;
    }
    // QA and replays play from a fresh save and never touch the player's own.
    FreshDataFolder fresh;
    if ((options->qa || replay) && options->dataDir.empty()) {
        if (!fresh.Make(replay ? "replay" : "qa")) {
            std::fprintf(stderr, "vorlin: could not make a fresh data folder\n");
            return 1;
        }
        options->dataDir = fresh.Path();
    }
    if (!options->dataDir.empty()) DataFolder::SetPath(options->dataDir);
    DataFolder::RemoveStaleTemporaryFiles();
    SetLevelLayoutSeed(options->seed);

    // Scene data is validated before anything starts; a broken file names itself and stops us.
    {
        std::string error;
        if (!LoadWorldContent(error) || !LoadEnvironments(error) || !LoadShopItems(error) ||
            !PublisherContent::Load(error)) {
            std::fprintf(stderr, "vorlin: %s\n", error.c_str());
            return 2;
        }
    }

    Application& app = Application::Instance();
    const bool wantScreenshot = !options->screenshot.empty();
    app.headless = options->headless;

    InputSystem input;
    if (!options->inputFile.empty()) {
        std::string error;
        auto script = InputScript::Load(options->inputFile, &error);
        if (!script) {
            std::fprintf(stderr, "vorlin: %s\n", error.c_str());
            return 2;
        }
        input.SetScript(std::move(*script));
    }
    input.SetWorldToScreen([](const glm::vec3& world) -> std::optional<glm::vec2> {
        Camera* cam = Camera::main();
        if (!cam) return std::nullopt;
        const glm::vec3 s = cam->WorldToScreenPoint(world);
        return glm::vec2(s.x, s.y);
    });
    app.AddSystem(&input, -900);

    std::unique_ptr<Window> window;
    std::unique_ptr<RenderSystem> renderer;
    std::unique_ptr<DebugConsole> console;
    Screen::SetSize(options->screenWidth, options->screenHeight);
    if (!app.headless) {
        WindowOptions wo;
        wo.width = options->screenWidth;
        wo.height = options->screenHeight;
        wo.hidden = wantScreenshot;
        wo.highDpi = !wantScreenshot;  // screenshots are exactly --screen pixels
        wo.vsync = !wantScreenshot;
        std::string error;
        window = Window::Create(wo, &error);
        if (!window) {
            std::fprintf(stderr, "vorlin: %s\n", error.c_str());
            return 1;
        }
        window->Attach(app);
        renderer = std::make_unique<RenderSystem>();
        app.AddSystem(renderer.get(), 0);
        if (!wantScreenshot) {
            console = std::make_unique<DebugConsole>(*window);
            console->Attach(app);
        }
    } else if (wantScreenshot) {
        std::fprintf(
            stderr,
            "vorlin: --screenshot needs rendering; leave out --headless (use SDL_VIDEODRIVER=offscreen)\n");
        return 2;
    }

    input.SetExecutor([](const std::string& line) { RunCommand(CommandPhase::FrameStart, line); });
    // QA keeps a recording even without --record: a level it gives up is written as a replay.
    if (!options->record.empty() || options->qa)
        StartRecording(input, options->screenWidth, options->screenHeight, options->seed);
    if (replay) StartReplay(std::move(*replay));
    input.HoldScript();
    ExecQueue exec({options->exec.begin(), options->exec.end()}, input);
    app.AddSystem(&exec, 2000);
    if (console) console->execute = [&exec](const std::string& line) { exec.RunTyped(line); };

    if (options->qa) {
        QaOptions qa;
        qa.first = options->qaFirst;
        qa.last = options->qaLast;
        qa.attempts = options->qaAttempts;
        qa.report = options->qaReport;
        InstallLevelQa(qa);
    }
    if (options->autoplay || options->qa) InstallAutoplay();
    RegisterGameScenes(app.scene(), LoadingBar::Shown, app.headless ? GameScreen::Phone : GameScreen::Window,
                       ClockFeedForRun());
    app.scene().LoadScene(0);

    const bool replaying = !options->replay.empty();
    int frames = options->frames;
    if (frames < 0 && wantScreenshot && !replaying) frames = 30;
    bool shotOk = true;
    const float fixedFrame = 1.0f / 60.0f;
    // A real window is paced to the target rate; headless and screenshot runs go as fast as they can.
    const bool paced = window && !wantScreenshot;
    FramePacer pacer;
    auto last = std::chrono::steady_clock::now();
    for (int frame = 0; frames < 0 || frame < frames; ++frame) {
        if (wantScreenshot && (replaying ? ReplayOnLastFrame() : frame == frames - 1))
            window->RequestScreenshot(options->screenshot, [&](bool ok) { shotOk = ok; });
        float dt = fixedFrame;
        if (replaying) {
            dt = ReplayFrameTime(frame);
        } else if (window && !wantScreenshot) {
            // A real window runs on the wall clock; headless and screenshot runs are reproducible.
            const auto now = std::chrono::steady_clock::now();
            dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
            last = now;
        }
        RecordFrameTime(frame, dt);
        app.RunFrame(dt);
        if (app.QuitRequested() || (replaying && ReplayDone())) break;
        if (paced) {
            if (pacer.TargetRate() != Time::targetFrameRate()) pacer.SetTargetRate(Time::targetFrameRate());
            pacer.Wait();
        }
    }
    // The final state hash is taken before the quit path changes anything.
    const bool recordOk = options->record.empty() || FinishRecording(options->record);
    const int replayStatus = replaying ? FinishReplay() : 0;
    if (replayStatus != 0) fresh.Keep("the replay did not play as recorded");
    app.Quit();
    app.scene().DestroyAllNow(false);
    if (console) console->Detach(app);
    console.reset();
    if (window) window->Detach(app);
    const int qaStatus = options->qa ? FinishLevelQa() : 0;
    if (!shotOk) {
        std::fprintf(stderr, "vorlin: could not write the screenshot %s\n", options->screenshot.c_str());
        return 2;
    }
    if (!recordOk) return 1;
    return qaStatus != 0 ? qaStatus : replayStatus;
}
