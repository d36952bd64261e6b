#pragma once
// The game's window and its OpenGL ES 3.0 context.
//
// Create() opens an SDL2 window with a GLES 3.0 context (libepoxy loads the functions). With
// SDL_VIDEODRIVER=offscreen SDL renders into an EGL pbuffer, so no X server is needed. When SDL
// cannot give a context and offscreenFallback is on, an EGL pbuffer context is made directly
// (Mesa's surfaceless platform, then the default display). If nothing works, Create() returns
// null and error holds one line naming everything that was tried.
//
// In the frame loop the window takes part through two systems (see Attach): one early in
// OnFrameStart that pumps platform events (quit, focus, pause, resize, pointer, keys -> Input),
// and one late in OnEndOfFrame that takes a requested screenshot and presents the frame, after
// the 3D view (render, order 0) and the UI (order 100) are drawn.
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
    void Present();

    // Reads the current back buffer (call after drawing, before Present) and writes a PNG.
    // False, with a logged reason, when the file cannot be written.
    bool Screenshot(const std::string& path);
    // Takes the screenshot at the end of the next frame, before it is presented.
    void RequestScreenshot(std::string path, std::function<void(bool ok)> done = nullptr);

    // Pumps pending platform events now (the early system calls this every frame).
    void PumpEvents();
    // Registers the event and present systems with the application; Detach removes them.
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
    class EventSystem;
    class PresentSystem;
    void TakePendingScreenshot();

    std::unique_ptr<Impl> impl_;
    std::unique_ptr<EventSystem> events_;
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
