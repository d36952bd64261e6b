/*
 * Creates the GLES 3 context the game draws with, in an SDL window or on an EGL pbuffer, and ties
 * it to the frame loop. Two small systems do the per-frame work: EarlySystem pumps events at the
 * start and waits for the previous frame before rendering, PresentSystem takes a requested
 * screenshot and presents at the end. Events become application calls or raw input in physical
 * pixels. Screen and GraphicsContext are shared by the whole process, so creating, resizing or
 * destroying a window updates them.
 */
#include "engine/platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/EglContext.h"
#include "engine/platform/GraphicsContext.h"
#include "engine/platform/Screen.h"

namespace vorlin {

// Owns the native handles. Either window and gl are set, or egl is; the other side stays null, and
// methods pick their path by that.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    // True while this window holds its SDL_InitSubSystem call. SDL counts those calls, so each
    // needs exactly one matching quit.
    bool sdlVideo = false;
    std::unique_ptr<EglContext> egl;
    // Kept between screenshots so that its memory is reused.
    std::vector<unsigned char> shot;
    // The fence of the frame presented last, until it is waited for. Freed with the context.
    GLsync lastFrame = nullptr;

    // The reverse of creation: the context needs its window, and the window needs the video
    // subsystem.
    ~Impl() {
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        if (sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

class Window::EarlySystem : public EngineSystem {
public:
    explicit EarlySystem(Window& w) : window_(w) {}
    void OnFrameStart() override { window_.PumpEvents(); }
    void OnRender() override { window_.WaitForLastFrame(); }

private:
    Window& window_;
};

class Window::PresentSystem : public EngineSystem {
public:
    explicit PresentSystem(Window& w) : window_(w) {}
    // The picture is read before the swap, since the back buffer's content is undefined after it.
    void OnEndOfFrame() override {
        window_.TakePendingScreenshot();
        window_.Present();
    }

private:
    Window& window_;
};

namespace {

// Windows alive, newest last: when one goes, the newest other one's context becomes current.
std::vector<Window*>& LiveWindows() {
    // Never freed on purpose of lifetime: a window destroyed during static destruction still finds
    // the list.
    static auto* windows = new std::vector<Window*>();
    return *windows;
}

// A GLES 3 context is what every shader is written for; refuse anything older.
bool ContextIsGles3(std::string* why) {
    // Needs a current context. Epoxy gives major times ten plus minor, so 20 is reported as 2.0
    // and refused.
    const int version = epoxy_gl_version();
    if (epoxy_is_desktop_gl()) {
        *why = "got a desktop GL context instead of OpenGL ES";
        return false;
    }
    if (version < 30) {
        *why = fmt::format("got OpenGL ES {}.{}, 3.0 is needed", version / 10, version % 10);
        return false;
    }
    return true;
}

// The requested driver, for error messages only; backend_ gets the name of the driver SDL really
// uses.
std::string VideoDriverName() {
    if (const char* env = std::getenv("SDL_VIDEODRIVER"); env && *env) return env;
    return "default";
}

// Reads the drawable size in pixels and the window size in points, stores the pixels in the window
// and in Screen, and derives the scale: 1080 pixels over 540 points give 2. Without a DPI from SDL
// the density follows that scale, here 320.
void UpdateScreenMetrics(SDL_Window* window, int& width, int& height) {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    SDL_GetWindowSize(window, &ww, &wh);
    if (dw <= 0 || dh <= 0) {
        dw = ww;
        dh = wh;
    }
    width = dw;
    height = dh;
    Screen::SetSize(dw, dh);
    const float scale = ww > 0 ? float(dw) / float(ww) : 1.0f;
    Screen::SetPixelScale(scale);
    float ddpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f)
        Screen::SetDpi(ddpi);
    else
        Screen::SetDpi(160.0f * scale);
}

// The ranges are mapped by offset, so Key must list its letters, digits and function keys without
// gaps and in SDL's order: SDLK_c is Key::A plus 2. Keys without a counterpart give nullopt, and
// PumpEvents drops them.
std::optional<Key> KeyFromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        // Android's Back button acts as Escape.
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_BACKQUOTE:
            return Key::BackQuote;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        default:
            return std::nullopt;
    }
}

}  // namespace

// Tries SDL unless EGL is forced, then EGL if allowed. A non-empty backend_ is the sign of success
// throughout; the reasons of failed attempts gather in tried. The process-wide state changes hands
// only near the end, once a context has passed the version check.
std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
    auto w = std::unique_ptr<Window>(new Window());
    w->impl_ = std::make_unique<Impl>();
    Impl& impl = *w->impl_;
    std::string tried;
    auto fail = [&](std::string what) {
        if (!tried.empty()) tried += "; ";
        tried += what;
    };

    if (!options.forceEgl) {
        const std::string driver = VideoDriverName();
        // Touch and mouse are told apart by the input code; no synthetic copies of either.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // Makes Android deliver Back as a key event instead of leaving the app.
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            fail(fmt::format("SDL video ({}): {}", driver, SDL_GetError()));
        } else {
            impl.sdlVideo = true;
            Uint32 flags = SDL_WINDOW_OPENGL;
            if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
            if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
            flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
            // With multisampling first, then without it if the platform refuses.
            for (int samples : {std::max(options.msaaSamples, 0), 0}) {
                // SDL keeps these attributes globally, so each round starts from the defaults.
                // They have to be set before the window is created, because its pixel format is
                // chosen then.
                SDL_GL_ResetAttributes();
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
                SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
                SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
                SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
                SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
                SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
                SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
                SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
                SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
                SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
                impl.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
                if (!impl.window) {
                    // A failure with multisampling is not reported, as the round without it may
                    // still succeed.
                    if (samples == 0) fail(fmt::format("SDL window ({}): {}", driver, SDL_GetError()));
                } else if (!(impl.gl = SDL_GL_CreateContext(impl.window))) {
                    if (samples == 0)
                        fail(fmt::format("SDL OpenGL ES 3.0 context ({}): {}", driver, SDL_GetError()));
                } else if (std::string why; !ContextIsGles3(&why)) {
                    // Fewer samples would not change the version, so there is no second round. The
                    // handles are released after the loop.
                    fail(fmt::format("SDL OpenGL ES 3.0 context ({}): {}", driver, why));
                    break;
                } else {
                    w->backend_ = std::string("sdl:") + SDL_GetCurrentVideoDriver();
                    UpdateScreenMetrics(impl.window, w->width_, w->height_);
                    break;
                }
                // The next round needs a new window, since the sample count belongs to the
                // window's pixel format.
                if (impl.gl) SDL_GL_DeleteContext(impl.gl);
                if (impl.window) SDL_DestroyWindow(impl.window);
                impl.gl = nullptr;
                impl.window = nullptr;
                // With msaaSamples at 0 the first round already was the plain one; a second would
                // only repeat it.
                if (samples == 0) break;
            }
            if (w->backend_.empty()) {
                if (impl.gl) SDL_GL_DeleteContext(impl.gl);
                if (impl.window) SDL_DestroyWindow(impl.window);
                impl.gl = nullptr;
                impl.window = nullptr;
                // Gives the subsystems back now and clears the flag, so that Impl's destructor
                // does not quit them a second time.
                SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
                impl.sdlVideo = false;
            }
        }
    }

    if (w->backend_.empty() && (options.offscreenFallback || options.forceEgl)) {
        std::string why, platform;
        impl.egl = EglContext::Create(options.width, options.height, std::max(options.msaaSamples, 0), &why,
                                      &platform);
        if (!impl.egl) {
            fail(why);
        } else if (std::string bad; !ContextIsGles3(&bad)) {
            // The refused context is destroyed at once, and the empty backend_ leads to the error
            // return below.
            impl.egl.reset();
            fail("EGL pbuffer: " + bad);
        } else {
            w->backend_ = "egl:" + platform;
            w->width_ = options.width;
            w->height_ = options.height;
            Screen::SetSize(w->width_, w->height_);
            // A pbuffer belongs to no display, so one point is one pixel at the default density.
            Screen::SetPixelScale(1.0f);
            Screen::SetDpi(160.0f);
            if (!options.forceEgl) Log::Warning("No window ({}); rendering offscreen through EGL", tried);
        }
    }

    if (w->backend_.empty()) {
        if (error) *error = "Cannot create an OpenGL ES 3.0 context; tried " + tried;
        return nullptr;
    }
    w->SetVsync(options.vsync);
    // Raises the generation even if another window had a context already, so that GPU objects made
    // there are not used in this one.
    GraphicsContext::SetAvailable(true);
    LiveWindows().push_back(w.get());
    // Both systems keep a reference to the window. It lives on the heap, so the reference stays
    // valid when the unique_ptr is moved.
    w->early_ = std::make_unique<EarlySystem>(*w);
    w->present_ = std::make_unique<PresentSystem>(*w);
    return w;
}

// Leaves the application first, then destroys the context, and only then picks a successor,
// because destroying a context can leave none current.
Window::~Window() {
    Detach(Application::Instance());
    auto& live = LiveWindows();
    // False for a window that Create gave up on. It never joined the list, so the shared state
    // must stay as it is.
    const bool wasLive = std::erase(live, this) > 0;
    impl_.reset();
    if (!wasLive) return;
    if (live.empty()) {
        GraphicsContext::SetAvailable(false);
    } else {
        // GPU objects are per context: everything is made again in the one now current.
        Window& now = *live.back();
        // The context and the size come before SetAvailable, whose new generation tells users of
        // the GPU to make their objects again.
        now.MakeCurrent();
        Screen::SetSize(now.width_, now.height_);
        GraphicsContext::SetAvailable(true);
    }
}

// backend_ reads "egl:" plus the platform or "sdl:" plus the driver; SDL's own offscreen driver
// counts as well.
bool Window::IsOffscreen() const {
    return backend_.rfind("egl:", 0) == 0 || backend_ == "sdl:offscreen";
}

// Needs a current context; a null string from GL becomes "?".
std::string Window::GLDescription() const {
    auto str = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_VERSION) + " (" + str(GL_RENDERER) + ")";
}

// Null on the EGL path, which is how DebugConsole knows that it cannot run.
void* Window::NativeWindow() const {
    return impl_->window;
}
void* Window::NativeContext() const {
    return impl_->gl;
}

void Window::MakeCurrent() {
    if (impl_->egl)
        impl_->egl->MakeCurrent();
    else if (impl_->window) {
        // SDL skips the call when it believes the context is current already, which is
        // not so after another (EGL) context was used on this thread.
        SDL_GL_MakeCurrent(impl_->window, nullptr);
        SDL_GL_MakeCurrent(impl_->window, impl_->gl);
    }
}

// Does nothing on a pbuffer, which has no SDL window. A refusal is logged only when vsync was
// wanted.
void Window::SetVsync(bool on) {
    if (impl_->window && SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on)
        Log::Warning("Vsync is not available: {}", SDL_GetError());
}

void Window::Present() {
    if (impl_->egl)
        impl_->egl->Swap();
    else if (impl_->window)
        SDL_GL_SwapWindow(impl_->window);
    WaitForLastFrame();  // when nothing waited for it this frame (a caller outside the loop)
    // Placed after the swap, so it signals once the GPU has finished all commands of this frame.
    // The wait above has already deleted the older fence, so its handle is not overwritten.
    impl_->lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// Keeps the CPU from queueing frame upon frame ahead of the GPU. Calling it again is harmless: the
// fence is cleared, and a null one returns at once.
void Window::WaitForLastFrame() {
    GLsync& fence = impl_->lastFrame;
    if (!fence) return;
    // The flush bit sends the fence to the GPU, without which the wait might never end. The limit
    // is in nanoseconds, so one second; after that the fence is dropped either way.
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
    glDeleteSync(fence);
    fence = nullptr;
}

// Reads the default framebuffer of the current context, so it has to run before the swap.
// Framebuffer 0 stays bound and the pack alignment stays 1 afterwards.
bool Window::Screenshot(const std::string& path) {
    const int w = width_, h = height_;
    std::vector<unsigned char>& rows = impl_->shot;
    // Widened before multiplying, so the product is not computed in int.
    rows.resize(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows must be packed tightly for the copy below. At an alignment of 8, a row of 3 pixels
    // would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one; PNG's is the top one.
    std::vector<unsigned char> flipped(rows.size());
    const size_t stride = size_t(w) * 4;
    // With a height of 960, output row 0 comes from row 959 as read.
    for (int y = 0; y < h; ++y)
        std::copy_n(rows.data() + size_t(h - 1 - y) * stride, stride, flipped.data() + size_t(y) * stride);
    // The window's alpha channel means nothing on screen; keep the picture opaque.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return WritePng(path, w, h, flipped.data());
}

// Only stores the request; the picture is taken at the end of the frame. There is one slot, so a
// later request replaces one still waiting.
void Window::RequestScreenshot(std::string path, std::function<void(bool ok)> done) {
    pendingShot_ = std::move(path);
    pendingShotDone_ = std::move(done);
}

void Window::TakePendingScreenshot() {
    if (!pendingShot_) return;
    const std::string path = std::move(*pendingShot_);
    // The slot is emptied before done runs, so the callback may request another screenshot, which
    // is taken at the next end of frame.
    pendingShot_.reset();
    auto done = std::move(pendingShotDone_);
    pendingShotDone_ = nullptr;
    const bool ok = Screenshot(path);
    // Only success is logged here, as WritePng has already logged a failure.
    if (ok) Log::Info("Screenshot written to {} ({}x{})", path, width_, height_);
    if (done) done(ok);
}

void Window::Attach(Application& app, int eventOrder, int presentOrder) {
    app.AddSystem(early_.get(), eventOrder);
    app.AddSystem(present_.get(), presentOrder);
}

// The systems are null in a window that Create gave up on, and its destructor comes through here
// too.
void Window::Detach(Application& app) {
    if (early_) app.RemoveSystem(early_.get());
    if (present_) app.RemoveSystem(present_.get());
}

// Drains SDL's queue once per frame. On the EGL path there is no SDL video and so nothing to read.
void Window::PumpEvents() {
    if (!impl_->sdlVideo) return;
    Application& app = Application::Instance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The filter sees every event first, and one it accepts never reaches the application or
        // the input code.
        if (eventFilter && eventFilter(&e)) continue;
        switch (e.type) {
            case SDL_QUIT:
                app.RequestQuit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                app.SetPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                app.SetPaused(false);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        app.SetFocused(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        app.SetFocused(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        app.SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        app.SetPaused(false);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // Screen and the members are updated first, so onResize already sees the
                        // new size.
                        UpdateScreenMetrics(impl_->window, width_, height_);
                        if (onResize) onResize(width_, height_);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Only the left button acts as a pointer. Mouse events SDL makes from touches are
                // skipped, since the finger cases deliver those.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    RawInputEvent r;
                    r.kind = e.type == SDL_MOUSEBUTTONDOWN ? RawInputEvent::Kind::PointerDown
                                                           : RawInputEvent::Kind::PointerUp;
                    // SDL gives window points while the game works in pixels: (100, 200) at a
                    // scale of 2 becomes (200, 400).
                    r.position = glm::vec2(float(e.button.x), float(e.button.y)) * Screen::pixelScale();
                    Input::Feed(r);
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) {
                    RawInputEvent r;
                    r.kind = RawInputEvent::Kind::PointerMove;
                    r.position = glm::vec2(float(e.motion.x), float(e.motion.y)) * Screen::pixelScale();
                    Input::Feed(r);
                }
                break;
            case SDL_MOUSEWHEEL: {
                RawInputEvent r;
                r.kind = RawInputEvent::Kind::Scroll;
                // For a scroll event, position carries the wheel movement and not a place on the
                // screen.
                r.position = glm::vec2(e.wheel.preciseX, e.wheel.preciseY);
                Input::Feed(r);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                RawInputEvent r;
                r.kind = e.type == SDL_FINGERDOWN ? RawInputEvent::Kind::PointerDown
                         : e.type == SDL_FINGERUP ? RawInputEvent::Kind::PointerUp
                                                  : RawInputEvent::Kind::PointerMove;
                // SDL gives finger positions as fractions of the window, so 0.5 on a width of 1080
                // is pixel 540. No pixel scale is applied, because width_ is in pixels already.
                r.position = glm::vec2(e.tfinger.x * float(width_), e.tfinger.y * float(height_));
                r.finger = int64_t(e.tfinger.fingerId);
                Input::Feed(r);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is dropped, so a held key gives one KeyDown until it is released.
                if (e.key.repeat == 0)
                    if (auto k = KeyFromSdl(e.key.keysym.sym)) {
                        RawInputEvent r;
                        r.kind =
                            e.type == SDL_KEYDOWN ? RawInputEvent::Kind::KeyDown : RawInputEvent::Kind::KeyUp;
                        r.key = *k;
                        Input::Feed(r);
                    }
                break;
            default:
                break;
        }
    }
}

}  // namespace vorlin
