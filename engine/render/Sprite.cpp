/*
 * Describes a rectangle of a texture as a sprite and converts it from pixels to texture
 * coordinates.
 */
#include "engine/render/Sprite.h"

namespace vorlin {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, glm::vec2 pivot,
                                       float pixelsPerUnit, glm::vec4 border) {
    auto s = std::make_shared<Sprite>();
    if (!texture) texture = Texture::White();
    // An empty rectangle means the whole texture.
    if (rect.width <= 0.0f || rect.height <= 0.0f)
        rect = Rect(0, 0, float(texture->width()), float(texture->height()));
    s->name = texture->name();
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    s->border_ = border;
    return s;
}

// In a 64 by 32 texture, a rectangle from (16, 8) to (48, 24) gives (0.25, 0.25, 0.75, 0.75).
glm::vec4 Sprite::uvRect() const {
    const float w = float(texture_->width()), h = float(texture_->height());
    if (w <= 0.0f || h <= 0.0f) return {0, 0, 1, 1};
    return {rect_.x / w, rect_.y / h, rect_.xMax() / w, rect_.yMax() / h};
}

}  // namespace vorlin
