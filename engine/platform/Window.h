#pragma once
// The game's window and its OpenGL ES 3.0 context.
//
// Create() opens an SDL2 window with a GLES 3.0 context (libepoxy loads the functions). With
// SDL_VIDEODRIVER=offscreen SDL renders into an EGL pbuffer, so no X server is needed. When SDL
// cannot give a context and offscreenFallback is on, an EGL pbuffer context is made directly
// (Mesa's surfaceless platform, then the default display). If nothing works, Create() returns
// null and error holds one line naming everything that was tried.
//
// In the frame loop the window takes part through two systems (see Attach): an early one that
// pumps platform events in OnFrameStart (quit, focus, pause, resize, pointer, keys -> Input) and,
// in OnRender before anything is drawn, waits until the frame presented last is finished; and a
// late one that takes a requested screenshot and presents the frame in OnEndOfFrame, after the
// 3D view (render, order 0) and the UI (order 100) are drawn. So the driver holds one frame's
// work at a time (a software rasteriser whose swap does not block would otherwise queue frames,
// and keep the memory of the most it ever queued), while the next frame's update runs beside it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Application.h"

namespace vorlin {

struct WindowOptions {
    std::string title = "Vorlin";
    int width = 540;  // window size in points (pixels unless the display is high-density)
    int height = 960;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    bool hidden = false;
    // Multisampling of the window's frame (smooth edges), e.g. 4; falls back to none when the
    // platform has no such configuration. Off by default: on the software rasteriser 4x costs
    // about 12 ms a frame (1.7 -> 13.9 ms for the game's view), fine on a real GPU.
    int msaaSamples = 0;
    // Use a bare EGL pbuffer context when SDL gives none.
    bool offscreenFallback = true;
    // Skip SDL and go straight to EGL (tests and benchmarks that need no window).
    bool forceEgl = false;
};

class Window {
public:
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drawable size in physical pixels (the size of screenshots).
    int Width() const { return width_; }
    int Height() const { return height_; }
    // "sdl:x11", "sdl:wayland", "sdl:offscreen", "egl:surfaceless", "egl:default".
    const std::string& Backend() const { return backend_; }
    bool IsOffscreen() const;
    // "OpenGL ES 3.2 Mesa ..." and the renderer string.
    std::string GLDescription() const;

    void MakeCurrent();
    void SetVsync(bool on);
    // Swaps the frame to the screen; when the frame before it is not finished yet, waits for it.
    void Present();
    // Waits until the frame presented last is finished (the early system calls this before the
    // frame's drawing).
    void WaitForLastFrame();

    // Reads the current back buffer (call after drawing, before Present) and writes a PNG.
    // False, with a logged reason, when the file cannot be written.
    bool Screenshot(const std::string& path);
    // Takes the screenshot at the end of the next frame, before it is presented.
    void RequestScreenshot(std::string path, std::function<void(bool ok)> done = nullptr);

    // Pumps pending platform events now (the early system calls this every frame).
    void PumpEvents();
    // Registers the early and present systems with the application; Detach removes them.
    void Attach(Application& app, int eventOrder = -1000, int presentOrder = 1000);
    void Detach(Application& app);

    // Window events the game may want besides the Application calls.
    std::function<void(int width, int height)> onResize;
    // Sees every platform event first (an SDL_Event*); returning true keeps it from the game.
    // The debug console uses it.
    std::function<bool(const void* sdlEvent)> eventFilter;

    // The SDL_Window* and SDL_GLContext, or null for a bare EGL context.
    void* NativeWindow() const;
    void* NativeContext() const;

private:
    Window() = default;
    struct Impl;
    class EarlySystem;
    class PresentSystem;
    void TakePendingScreenshot();

    std::unique_ptr<Impl> impl_;
    std::unique_ptr<EarlySystem> early_;
    std::unique_ptr<PresentSystem> present_;
    std::string backend_;
    int width_ = 0;
    int height_ = 0;
    std::optional<std::string> pendingShot_;
    std::function<void(bool)> pendingShotDone_;
};

// Writes RGBA rows (top row first) to a PNG atomically; false with a logged reason on failure.
bool WritePng(const std::string& path, int width, int height, const unsigned char* rgbaTopDown);

}  // namespace vorlin
