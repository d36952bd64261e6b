/*
 * Keeps a textured quad in step with the sprite, colour and flip flags. The bounds and the draw
 * call both go through Rebuild first, so those fields can be set at any time and the quad catches
 * up when it is next asked for.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"

namespace vorlin {

namespace {
const int kMainTex = PropertyToID("_MainTex");
}

SpriteRenderer::SpriteRenderer() : mesh_("sprite") {}
SpriteRenderer::~SpriteRenderer() = default;

void SpriteRenderer::Rebuild() {
    const Sprite* s = sprite.get();
    if (s == builtSprite_ && color == builtColor_ && flipX == builtFlipX_ && flipY == builtFlipY_) return;
    builtSprite_ = s;
    builtColor_ = color;
    builtFlipX_ = flipX;
    builtFlipY_ = flipY;
    if (!s) {
        mesh_.Clear();
        own_.Clear();
        return;
    }
    const glm::vec2 size = s->worldSize();
    // A 200x100 pixel rect at 100 pixels per unit is 2x1 units; with the pivot at (0.5, 0.5), lo
    // is (-1, -0.5) and hi is (1, 0.5).
    const glm::vec2 lo = -s->pivot() * size, hi = lo + size;
    glm::vec4 uv = s->uvRect();
    // Flipping swaps UV edges, not corners, so the bounds and the winding stay the same.
    if (flipX) std::swap(uv.x, uv.z);
    if (flipY) std::swap(uv.y, uv.w);
    const glm::vec3 p[4] = {{lo.x, lo.y, 0}, {lo.x, hi.y, 0}, {hi.x, hi.y, 0}, {hi.x, lo.y, 0}};
    const glm::vec2 t[4] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
    const glm::vec3 n[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    const Color c[4] = {color, color, color, color};
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    mesh_.SetVertices(p);
    mesh_.SetUVs(t);
    mesh_.SetNormals(n);
    mesh_.SetColors(c);
    mesh_.SetTriangles(idx);
    PropertyValue tex;
    tex.kind = PropertyKind::Texture;
    tex.texture = s->texture();
    own_.Set(kMainTex, tex);
}

Bounds SpriteRenderer::worldBounds() {
    Rebuild();
    return Renderer::worldBounds();
}

Mesh* SpriteRenderer::DrawMesh() {
    Rebuild();
    return sprite ? &mesh_ : nullptr;
}

const std::shared_ptr<Material>& SpriteRenderer::DefaultMaterial() const {
    static const std::shared_ptr<Material> m = Material::Create("Sprite", "Default-Sprite");
    return m;
}

}  // namespace vorlin
