#pragma once
// A bare EGL pbuffer context for rendering with no window system at all.
#include <memory>
#include <string>

namespace vorlin {

class EglContext {
public:
    // Tries Mesa's surfaceless platform, then the default display, each with the given
    // multisampling and then without. Nothing, with a reason in error, when neither gives a
    // GLES 3.0 context with a pbuffer of the size.
    static std::unique_ptr<EglContext> Create(int width, int height, int samples, std::string* error,
                                              std::string* platform);
    ~EglContext();
    void MakeCurrent();
    void Swap();

private:
    EglContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
};

}  // namespace vorlin
