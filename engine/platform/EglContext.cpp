/*
 * Opens a GLES 3.0 context on an offscreen pbuffer. Create walks through two kinds of EGL display
 * and hands each initialised one to MakeOnDisplay, which picks a config, builds surface and
 * context and makes them current. Failures come back as text and are joined into one message, so
 * the caller learns why each attempt failed. On success the context is already current on the
 * calling thread, and the returned object owns context and surface.
 */
#include "engine/platform/EglContext.h"

#include <epoxy/egl.h>
#include <fmt/format.h>

#include <cstring>

namespace vorlin {

namespace {

// The list is separated by spaces and one name may be the start of another, so a hit counts only
// with a space or an end of the string on both sides. A null list means that EGL has no client
// extensions.
bool HasClientExtension(const char* name) {
    const char* all = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!all) return false;
    const size_t n = std::strlen(name);
    for (const char* p = std::strstr(all, name); p; p = std::strstr(p + 1, name))
        if ((p == all || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// eglGetError reports the latest call only, so this has to run right after the failure and before
// any cleanup.
std::string EglError(const char* what) {
    return fmt::format("{} failed (0x{:x})", what, eglGetError());
}

// Makes a context and pbuffer on an initialised display; empty string on success.
std::string MakeOnDisplay(EGLDisplay display, int width, int height, int samples, EGLContext& ctx,
                          EGLSurface& surface) {
    // The API binding is per thread and decides which kind of context eglCreateContext makes.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return EglError("eglBindAPI");
    EGLConfig config;
    EGLint count = 0;
    // With 4 samples the first round asks for one sample buffer with 4 samples, the second for
    // none. The first config found ends the loop.
    for (int s : {samples, 0}) {
        // clang-format off
        const EGLint configAttribs[] = {
            EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
            EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
            EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
            EGL_SAMPLE_BUFFERS, s > 0 ? 1 : 0, EGL_SAMPLES, s, EGL_NONE};
        // clang-format on
        if (eglChooseConfig(display, configAttribs, &config, 1, &count) && count > 0) break;
        count = 0;
    }
    if (count < 1) return "no RGBA8 / depth 24 pbuffer config for GLES 3";
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    if (surface == EGL_NO_SURFACE) return EglError("eglCreatePbufferSurface");
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    ctx = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (ctx == EGL_NO_CONTEXT) {
        // The text is built before the surface is destroyed, because that call would replace the
        // error code.
        std::string e = EglError("eglCreateContext (GLES 3.0)");
        eglDestroySurface(display, surface);
        surface = EGL_NO_SURFACE;
        return e;
    }
    if (!eglMakeCurrent(display, surface, surface, ctx)) {
        std::string e = EglError("eglMakeCurrent");
        eglDestroyContext(display, ctx);
        eglDestroySurface(display, surface);
        // The caller's handles are reset too, so it never sees destroyed ones.
        ctx = EGL_NO_CONTEXT;
        surface = EGL_NO_SURFACE;
        return e;
    }
    return {};
}

}  // namespace

std::unique_ptr<EglContext> EglContext::Create(int width, int height, int samples, std::string* error,
                                               std::string* platform) {
    std::string reasons;
    struct Attempt {
        const char* name;
        bool surfaceless;
    };
    // Surfaceless comes first since it needs no display server. Each failed attempt adds "reason;
    // " and moves on to the next.
    for (Attempt a : {Attempt{"surfaceless", true}, Attempt{"default", false}}) {
        EGLDisplay display = EGL_NO_DISPLAY;
        if (a.surfaceless) {
            if (!HasClientExtension("EGL_MESA_platform_surfaceless")) {
                reasons += "EGL surfaceless: not supported; ";
                continue;
            }
            display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        } else {
            display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        }
        if (display == EGL_NO_DISPLAY) {
            reasons += fmt::format("EGL {}: no display; ", a.name);
            continue;
        }
        EGLint major = 0, minor = 0;
        // EGL allows initialising a display again, so a second context in the process can come
        // this way too.
        if (!eglInitialize(display, &major, &minor)) {
            reasons += fmt::format("EGL {}: {}; ", a.name, EglError("eglInitialize"));
            continue;
        }
        EGLContext ctx = EGL_NO_CONTEXT;
        EGLSurface surface = EGL_NO_SURFACE;
        std::string why = MakeOnDisplay(display, width, height, samples, ctx, surface);
        if (!why.empty()) {
            reasons += fmt::format("EGL {}: {}; ", a.name, why);
            eglTerminate(display);
            continue;
        }
        // make_unique cannot reach the private constructor.
        auto out = std::unique_ptr<EglContext>(new EglContext());
        out->display_ = display;
        out->context_ = ctx;
        out->surface_ = surface;
        if (platform) *platform = a.name;
        return out;
    }
    // Cuts off the last "; ".
    if (reasons.size() >= 2) reasons.resize(reasons.size() - 2);
    if (error) *error = reasons;
    return nullptr;
}

EglContext::~EglContext() {
    // Released first, because EGL puts off destroying a context that is still current. The thread
    // has no current context afterwards, so Window's destructor makes another window's current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display_, context_);
    if (surface_) eglDestroySurface(display_, surface_);
    // The display is shared by every context of the process; it is left initialised.
}

void EglContext::MakeCurrent() {
    eglMakeCurrent(display_, surface_, surface_, context_);
}

// EGL defines a swap on a pbuffer as having no effect; the call keeps the frame path the same as
// with a window.
void EglContext::Swap() {
    eglSwapBuffers(display_, surface_);
}

}  // namespace vorlin
