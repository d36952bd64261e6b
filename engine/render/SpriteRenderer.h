#pragma once
// A sprite drawn in the world as a textured quad of the sprite's world size, placed around its
// pivot in the object's xy plane and facing -z (towards the game camera).
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace vorlin {

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer();
    ~SpriteRenderer() override;

    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

    Bounds worldBounds() override;
    Mesh* DrawMesh() override;
    const PropertySet* OwnProperties() const override { return &own_; }
    const std::shared_ptr<Material>& DefaultMaterial() const override;

private:
    void Rebuild();
    Mesh mesh_;
    PropertySet own_;
    const Sprite* builtSprite_ = nullptr;
    Color builtColor_ = Color::Clear();
    bool builtFlipX_ = false;
    bool builtFlipY_ = false;
};

}  // namespace vorlin
