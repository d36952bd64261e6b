#pragma once
// Draws every canvas over the 3D view with OpenGL ES 3.0: one pass per frame at OnRender
// order 100 (after the world at order 0). Shapes are signed-distance fields evaluated per pixel
// (crisp at any size), glyphs come from the fonts' atlases, sprites and icons from their
// textures; everything blends premultiplied. Without a GL context it does nothing.
#include <memory>

#include "engine/core/Application.h"
#include "engine/ui/UiBatcher.h"

namespace vorlin {

class UiRenderer : public EngineSystem {
public:
    UiRenderer();
    ~UiRenderer() override;

    void Install(Application& app, int order = 100);
    void Uninstall(Application& app);

    void OnRender() override;
    // Draws the canvases now into the bound framebuffer (tests).
    void Render();

    struct Stats {
        int drawCalls = 0;
        int vertices = 0;
        int graphics = 0;
        bool rebuilt = false;   // the vertex lists were made anew this frame
        bool uploaded = false;  // and sent to the GPU
    };
    const Stats& stats() const { return stats_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    UiBatcher batcher_;
    Stats stats_;
};

}  // namespace vorlin
