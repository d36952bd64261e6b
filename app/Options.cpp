#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace vorlin {

std::optional<AppOptions> ParseOptions(int argc, char** argv, int& exitCode) {
    AppOptions o;
    std::string screen;
    CLI::App app{"Vorlin: draw ice ramps for a snowboarding rider."};
    app.add_flag("--headless", o.headless, "Run without a window, GL or audio device");
    app.add_option("--data-dir", o.dataDir, "Persistent data folder (default $XDG_DATA_HOME/vorlin)");
    app.add_option("--frames", o.frames, "Quit through the normal quit path after N frames")->check(CLI::NonNegativeNumber);
    app.add_option("--exec", o.exec, "Debug-console command run after start-up (repeatable)")->take_all();
    app.add_option("--input", o.inputFile, "Scripted pointer and key events by frame")->check(CLI::ExistingFile);
    app.add_flag("--autoplay", o.autoplay, "Let the bot play");
    app.add_option("--screen", screen, "Window or screenshot size WxH (default 540x960)");
    app.add_option("--screenshot", o.screenshot, "Render offscreen and write a PNG of the last frame");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        exitCode = app.exit(e);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "vorlin: %s\n", e.what());
        exitCode = 2;
        return std::nullopt;
    }
    if (!screen.empty()) {
        int w = 0, h = 0;
        char x = 0, extra = 0;
        if (std::sscanf(screen.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 64 ||
            h < 64 || w > 8192 || h > 8192) {
            std::fprintf(stderr, "vorlin: --screen must be WxH with sizes from 64 to 8192, got \"%s\"\n", screen.c_str());
            exitCode = 2;
            return std::nullopt;
        }
        o.screenWidth = w;
        o.screenHeight = h;
    }
    return o;
}

}  // namespace vorlin
