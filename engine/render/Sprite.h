#pragma once
// A rectangle of a texture drawn as an image: in the world by SpriteRenderer, in the interface
// by the UI's images.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace vorlin {

class Sprite {
public:
    // rect in texture pixels with the origin at the texture's bottom left; a zero rect means the
    // whole texture. pivot is normalised within the rect; border (left, bottom, right, top) in
    // pixels marks the nine-slice frame.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect = {},
                                          glm::vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                          glm::vec4 border = glm::vec4(0.0f));

    std::string name;
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    glm::vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    glm::vec4 border() const { return border_; }
    // UV corners of the rect: (u0, v0, u1, v1), v up.
    glm::vec4 uvRect() const;
    // Size in world units (rect size / pixelsPerUnit).
    glm::vec2 worldSize() const { return rect_.size() / pixelsPerUnit_; }

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    glm::vec2 pivot_{0.5f};
    float pixelsPerUnit_ = 100.0f;
    glm::vec4 border_{0.0f};
};

}  // namespace vorlin
