#pragma once
// Draws the world: every enabled camera, render-texture cameras first, then screen cameras by
// ascending depth. Per camera: clear (sky, colour, depth or nothing), opaque renderers sorted by
// queue and material, then transparent ones from back to front. Fog, ambient and the light come
// from RenderSettings and Light::Active(). Before the cameras, render textures whose picture a
// lost GL context took are repainted by their owners (RenderTexture::RepaintLost).
//
// Add it to the application only in window mode: Application::Instance().AddSystem(&renders, 0).
// Without a GL context OnRender does nothing. After OnRender the default framebuffer is bound
// with the full-screen viewport, and depth test, blending, culling and scissor are off, no
// program, vertex array or texture is bound, and texture unit 0 is active: the UI draws on top
// from there (order 100).
#include <cstdint>
#include <memory>

#include "engine/core/Application.h"

namespace vorlin {

class Camera;

class RenderSystem : public EngineSystem {
public:
    // Room for this many draws is made up front, so the frame's lists never grow in play; a
    // photo booth that draws a handful of objects asks for little.
    explicit RenderSystem(int opaqueDraws = 4096, int transparentDraws = 1024);
    ~RenderSystem() override;

    void OnRender() override;
    // Draws one camera now into its target (tests, the photo booth).
    void RenderCamera(Camera& camera);

    struct Stats {
        int cameras = 0;
        int drawCalls = 0;
        int64_t triangles = 0;
        int culled = 0;
    };
    // Counts of the last OnRender (or RenderCamera calls since it).
    const Stats& stats() const { return stats_; }

private:
    // Depth and stencil, and the colour when asked, within the camera's viewport.
    void Clear(const Camera& camera, bool color);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

}  // namespace vorlin
