// Start-up to the first presented frame: create the window and context, build the demo scene,
// draw and present one frame. Prints the times; with a file name, writes that frame as a PNG.
#include <epoxy/gl.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/render/DemoScene.h"
#include "engine/core/Application.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"

using namespace vorlin;
using Clock = std::chrono::steady_clock;

namespace {

// Seconds the process has been alive (from the kernel's start time, 10 ms steps).
double ProcessAge() {
    // The 22nd word of this file is the start time in clock ticks since boot. With an uptime of
    // 1000.50 s, a start at tick 100020 and 100 ticks per second, the age is 1000.50 - 1000.20 =
    // 0.30 s.
    std::ifstream stat("/proc/self/stat");
    std::string field;
    // The body is empty because the condition does the reading; the last word read stays in field.
    for (int i = 0; i < 22 && stat >> field; ++i) {
    }
    std::ifstream up("/proc/uptime");
    double uptime = 0.0;
    up >> uptime;
    return uptime - std::stod(field) / double(sysconf(_SC_CLK_TCK));
}

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before ProcessAge, so reading the two proc files counts towards the window time and
    // not towards the time before main.
    const auto t0 = Clock::now();
    const double ageAtMain = ProcessAge();
    WindowOptions options;
    int frames = 1;
    std::string shot;
    // "--screen 1280x720" sets both sizes and "--frames 10" the frame count. Other arguments name
    // the screenshot, the last one winning.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--screen" && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &options.width, &options.height);
        else if (a == "--frames" && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else
            shot = a;
    }
    std::string error;
    auto window = Window::Create(options, &error);
    if (!window) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const auto tWindow = Clock::now();
    Application& app = Application::Instance();
    bench::BuildDemoScene(app.scene(), {});
    // Built after the window, whose GL context it needs, and so destroyed before it on return.
    RenderSystem renderer;
    app.AddSystem(&renderer, 0);
    window->Attach(app);
    const auto tScene = Clock::now();
    bool ok = true;
    for (int f = 0; f < frames; ++f) {
        // Asked for just before the last RunFrame, so the picture shows the final frame. The
        // callback writes to the local ok, which becomes the exit code.
        if (f == frames - 1 && !shot.empty())
            window->RequestScreenshot(shot, [&](bool written) { ok = written; });
        app.RunFrame(1.0f / 60.0f);
        // Waiting once makes the first frame's time include the drawing itself, not just handing
        // it over.
        if (f == 0) glFinish();
    }
    const auto tFrame = Clock::now();
    std::printf("backend %s, %s, %dx%d\n", window->Backend().c_str(), window->GLDescription().c_str(),
                window->Width(), window->Height());
    std::printf("process start to main: %.0f ms (10 ms steps)\n", ageAtMain * 1e3);
    std::printf("window and context: %.1f ms, scene: %.1f ms, %d frame(s) drawn and presented: %.1f ms\n",
                Ms(t0, tWindow), Ms(tWindow, tScene), frames, Ms(tScene, tFrame));
    std::printf("main to last presented frame: %.1f ms; draws %d, triangles %lld\n", Ms(t0, tFrame),
                renderer.stats().drawCalls, (long long)renderer.stats().triangles);
    // The app instance outlives this function, while the window and renderer are locals, so both
    // are taken out of it before they are destroyed.
    window->Detach(app);
    app.RemoveSystem(&renderer);
    return ok ? 0 : 2;
}
