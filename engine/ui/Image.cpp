/*
 * Turns a picture source and fill settings into vertices and the texture they sample. A setter
 * that sees a change stores it and marks the vertices dirty; OnPopulateMesh then builds a quad or
 * a radial fan inside DrawRect, while ResolveTexture supplies the texture and uv rectangle for
 * sprites and icons. source_ decides which of sprite_, shape_ and icon_ counts, and switching away
 * from a sprite also releases it.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"

namespace vorlin {

// A null sprite sets the source to None, which draws a flat box. Sprites are compared by pointer,
// so setting the same one after changing its contents does not mark the vertices dirty.
void Image::SetSprite(std::shared_ptr<vorlin::Sprite> sprite) {
    if (source_ == Source::Sprite && sprite == sprite_) return;
    sprite_ = std::move(sprite);
    source_ = sprite_ ? Source::Sprite : Source::None;
    SetVerticesDirty();
}

// The source is part of the test because shape_ keeps its old value while a sprite or icon is
// shown; setting that same shape again must still switch back to it.
void Image::SetShape(const UiShape& shape) {
    if (source_ == Source::Shape && shape == shape_) return;
    shape_ = shape;
    source_ = Source::Shape;
    sprite_.reset();
    SetVerticesDirty();
}

void Image::SetIcon(Icon icon) {
    if (source_ == Source::Icon && icon == icon_) return;
    icon_ = icon;
    source_ = Source::Icon;
    sprite_.reset();
    SetVerticesDirty();
}

void Image::ClearSource() {
    if (source_ == Source::None) return;
    source_ = Source::None;
    sprite_.reset();
    SetVerticesDirty();
}

void Image::SetType(Type type) {
    if (type == type_) return;
    type_ = type;
    SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod method) {
    if (method == fillMethod_) return;
    fillMethod_ = method;
    SetVerticesDirty();
}
void Image::SetFillAmount(float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount == fillAmount_) return;
    fillAmount_ = amount;
    SetVerticesDirty();
}
// Stored unchecked: the bars treat any value but 1 as 0, and the radial sweep clamps it to 0..3.
void Image::SetFillOrigin(int origin) {
    if (origin == fillOrigin_) return;
    fillOrigin_ = origin;
    SetVerticesDirty();
}
void Image::SetFillClockwise(bool clockwise) {
    if (clockwise == fillClockwise_) return;
    fillClockwise_ = clockwise;
    SetVerticesDirty();
}
void Image::SetPreserveAspect(bool on) {
    if (on == preserveAspect_) return;
    preserveAspect_ = on;
    SetVerticesDirty();
}

// Returns width over height, or 0 when the source has no proportions to keep; DrawRect then uses
// the whole rectangle.
float Image::SourceAspect() const {
    if (source_ == Source::Sprite && sprite_ && sprite_->rect().height > 0)
        return sprite_->rect().width / sprite_->rect().height;
    if (source_ == Source::Icon) return 1.0f;
    return 0.0f;
}

Rect Image::DrawRect() const {
    Rect r = rectTransform().rect();
    const float aspect = SourceAspect();
    if (!preserveAspect_ || aspect <= 0.0f || r.width <= 0 || r.height <= 0) return r;
    const glm::vec2 pivot = rectTransform().pivot();
    // A 200 x 100 rectangle with a square icon gives 2 > 1, so the width shrinks to 100 and, with
    // pivot 0.5, x moves from -100 to -50. Sharing out the spare room by the pivot keeps the pivot
    // at the local origin.
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        const float h = r.width / aspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

void Image::SetNativeSize() {
    RectTransform& rt = rectTransform();
    if (source_ == Source::Sprite && sprite_) {
        rt.SetSizeDelta(sprite_->rect().size());
    } else if (source_ == Source::Icon) {
        rt.SetSizeDelta(glm::vec2(128.0f));
    }
}

UiTextureRef Image::ResolveTexture(float pixelSize) {
    UiTextureRef ref;
    if (source_ == Source::Sprite && sprite_) {
        ref.texture = sprite_->texture().get();
        ref.uvRect = sprite_->uvRect();
    } else if (source_ == Source::Icon) {
        const IconAtlas::Entry e = IconAtlas::Instance().Lookup(icon_, int(std::ceil(pixelSize)));
        ref.texture = e.texture;
        ref.uvRect = e.uvRect;
    }
    return ref;
}

void Image::OnPopulateMesh(UiMesh& mesh) {
    const Rect r = DrawRect();
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    if (type_ == Type::Filled && fillAmount_ <= 0.0f) return;

    UiVertex proto;
    const bool textured = (source_ == Source::Sprite && sprite_) || source_ == Source::Icon;
    const glm::vec2 half(r.width * 0.5f, r.height * 0.5f);
    const glm::vec2 center = r.center();
    if (textured) {
        proto.fill = source_ == Source::Icon ? UiFill::PremultipliedTexture : UiFill::Texture;
    } else if (source_ == Source::Shape) {
        proto.fill = shape_.kind == UiShape::Kind::Box       ? UiFill::Box
                     : shape_.kind == UiShape::Kind::Ellipse ? UiFill::Ellipse
                                                             : UiFill::Ring;
        const float radius = std::clamp(shape_.cornerRadius, 0.0f, std::min(half.x, half.y));
        proto.shape = glm::vec4(half, radius, std::max(shape_.borderWidth, 0.0f));
        proto.borderColor = shape_.borderColor;
    } else {
        proto.fill = UiFill::Box;
        proto.shape = glm::vec4(half, 0.0f, 0.0f);
    }
    auto at = [&](glm::vec2 p) {
        UiVertex v = proto;
        v.position = p;
        // Textures get 0..1 across the full picture, so a partial fill crops instead of squeezing;
        // shapes get the offset from the centre, in the same units as the half extents in
        // proto.shape.
        v.uv = textured ? (p - r.position()) / r.size() : p - center;
        return v;
    };

    auto quad = [&](float x0, float y0, float x1, float y1) {
        mesh.AddQuad(at({x0, y0}), at({x0, y1}), at({x1, y1}), at({x1, y0}));
    };

    // A full Filled image takes the plain quad too, so the fill code below works with a fraction
    // between 0 and 1.
    if (type_ == Type::Simple || fillAmount_ >= 1.0f) {
        quad(r.xMin(), r.yMin(), r.xMax(), r.yMax());
        return;
    }
    const float f = fillAmount_;
    switch (fillMethod_) {
        case FillMethod::Horizontal:
            if (fillOrigin_ == 1)
                quad(r.xMax() - r.width * f, r.yMin(), r.xMax(), r.yMax());
            else
                quad(r.xMin(), r.yMin(), r.xMin() + r.width * f, r.yMax());
            return;
        case FillMethod::Vertical:
            if (fillOrigin_ == 1)
                quad(r.xMin(), r.yMax() - r.height * f, r.xMax(), r.yMax());
            else
                quad(r.xMin(), r.yMin(), r.xMax(), r.yMin() + r.height * f);
            return;
        case FillMethod::Radial360: {
            // A fan from the centre, swept in the unit square and stretched to the rectangle.
            constexpr float kPi = 3.14159265358979f;
            const float starts[4] = {-kPi / 2, 0.0f, kPi / 2, kPi};
            const float a0 = starts[std::clamp(fillOrigin_, 0, 3)];
            const float dir = fillClockwise_ ? -1.0f : 1.0f;
            const float a1 = a0 + dir * f * 2.0f * kPi;
            // Scales the direction until its larger component is 1, which puts it on the unit
            // square's edge: 45 degrees gives (1, 1), a corner, whatever the rectangle's
            // proportions.
            auto boundary = [&](float a) {
                const glm::vec2 d(std::cos(a), std::sin(a));
                const float t = 1.0f / std::max(std::fabs(d.x), std::fabs(d.y));
                return center + d * t * half;
            };
            // A sweep under a full turn passes at most four corners, so centre, start, corners and
            // end need seven places; the n < 7 limit below keeps room for the end point.
            UiVertex fan[8];
            int n = 0;
            fan[n++] = at(center);
            fan[n++] = at(boundary(a0));
            // Corners of the square lie at 45 + 90k degrees.
            const float step = kPi / 2;
            // First corner strictly past the start, in the sweep's direction. From the bottom (-90
            // degrees) clockwise: (-90 - 45) / 90 = -1.5, ceil(-2.5) = -2, and -2 * 90 + 45 =
            // -135, the lower left corner.
            float c = dir > 0 ? std::floor((a0 - kPi / 4) / step + 1.0f) * step + kPi / 4
                              : std::ceil((a0 - kPi / 4) / step - 1.0f) * step + kPi / 4;
            while (n < 7 && (dir > 0 ? c < a1 : c > a1)) {
                fan[n++] =
                    at(center +
                       glm::vec2(std::cos(c) > 0 ? 1.0f : -1.0f, std::sin(c) > 0 ? 1.0f : -1.0f) * half);
                c += dir * step;
            }
            fan[n++] = at(boundary(a1));
            // Keep the fan counter-clockwise for consistent winding.
            if (dir < 0) std::reverse(fan + 1, fan + n);
            mesh.AddFan(fan, n);
            return;
        }
    }
}

}  // namespace vorlin
