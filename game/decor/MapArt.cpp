/*
 * Draws the small progress pictures in code from distance shapes, so no image files are needed.
 * The three public functions share one path: Painted runs a drawing callback on a fresh canvas,
 * converts the pixels and wraps them in a named sprite. The result sits in a function-local
 * static, so the painting happens on the first call and later callers share the same sprite. Shape
 * coordinates are independent of the pixel size: they reach 94 on a 64 pixel picture.
 */
#include "game/decor/MapArt.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/VectorPainter.h"

namespace vorlin {
namespace {

std::shared_ptr<Sprite> Painted(int size, const char* name,
                                const std::function<void(VectorPainter&)>& paint) {
    VectorPainter p(size);
    paint(p);
    // UI sprites blend straight alpha.
    std::vector<uint8_t> rgba = p.ToRgba8();
    // Divides the colour by alpha to undo premultiplication: a channel of 64 at alpha 128 becomes
    // 64 * 255 / 128 = 127. Alpha 0 is skipped to avoid dividing by zero, and 255 needs no change.
    // The min stops a channel slightly above its alpha, such as 130 at 128, from wrapping round in
    // the byte.
    for (size_t i = 0; i < rgba.size(); i += 4)
        if (const int a = rgba[i + 3]; a > 0 && a < 255)
            for (int c = 0; c < 3; ++c)
                rgba[i + size_t(c)] = uint8_t(std::min(255, rgba[i + size_t(c)] * 255 / a));
    auto sprite = Sprite::Create(Texture::FromPixels(size, size, rgba, name));
    sprite->name = name;
    return sprite;
}

}  // namespace

std::shared_ptr<Sprite> RunningManSprite() {
    static std::shared_ptr<Sprite> sprite = Painted(96, "running man", [](VectorPainter& p) {
        using glm::vec2;
        const float w = 8.5f;
        // Joined into one shape first, so the outline runs round the whole figure and not across
        // the joints. Neighbouring limbs share an end point, such as {70, 46} at the elbow; keep
        // those equal when changing the pose.
        const Sdf body = sdf::Union({
            sdf::Circle({60, 16}, 10),            // head
            sdf::Capsule({55, 32}, {45, 58}, w),  // trunk
            sdf::Capsule({53, 36}, {70, 46}, w * 0.7f),
            sdf::Capsule({70, 46}, {82, 34}, w * 0.7f),  // front arm
            sdf::Capsule({52, 36}, {36, 40}, w * 0.7f),
            sdf::Capsule({36, 40}, {26, 52}, w * 0.7f),  // back arm
            sdf::Capsule({45, 58}, {62, 70}, w * 0.8f),
            sdf::Capsule({62, 70}, {58, 90}, w * 0.8f),  // front leg
            sdf::Capsule({45, 58}, {32, 74}, w * 0.8f),
            sdf::Capsule({32, 74}, {14, 76}, w * 0.8f),  // back leg
        });
        // Painted before the body, which then covers its middle and leaves only the grown edge
        // visible.
        p.FillSoft(sdf::Grow(body, 3), Color(0, 0, 0, 0.25f), 5);
        p.FillOutlined(body, Paint::Linear(Color::White(), Color(0.85f, 0.92f, 1.0f), 5, 95),
                       Color(0.06f, 0.12f, 0.32f, 0.95f), 5);
    });
    return sprite;
}

std::shared_ptr<Sprite> LevelMarkerSprite() {
    static std::shared_ptr<Sprite> sprite = Painted(64, "level marker", [](VectorPainter& p) {
        // Slightly larger and 4 units lower than the disc: it reaches down to 94 where the disc
        // ends at 88, so the shadow shows mostly below.
        p.FillSoft(sdf::Circle({50, 54}, 40), Color(0, 0, 0, 0.3f), 6);
        p.FillOutlined(sdf::Circle({50, 50}, 38), Paint::Solid(Color::White()), Color(1, 1, 1, 1), 3);
        p.Fill(sdf::Intersect(sdf::Circle({50, 50}, 38), sdf::Circle({42, 38}, 26)),
               Paint::Solid(Color(1, 1, 1, 0.35f)));
    });
    return sprite;
}

std::shared_ptr<Sprite> FinishFlagSprite() {
    static std::shared_ptr<Sprite> sprite = Painted(64, "finish flag", [](VectorPainter& p) {
        p.FillOutlined(sdf::Box({20, 8}, {27, 94}, 3), Paint::Solid(Color(0.95f, 0.95f, 1.0f)),
                       Color(0.06f, 0.12f, 0.32f, 0.9f), 3);
        const Sdf flag = sdf::Box({27, 10}, {88, 52}, 3);
        p.FillOutlined(flag, Paint::Solid(Color::White()), Color(0.06f, 0.12f, 0.32f, 0.9f), 3);
        // The cells divide the flag evenly: (88 - 27) / 4 = 15.25 wide and (52 - 10) / 3 = 14
        // high. Those with an even x + y are painted dark, six of the twelve; cell (1, 1) runs
        // from {42.25, 24} to {57.5, 38}. Intersecting with the flag keeps the corner cells inside
        // its outline shape. A change to the flag's box needs new cell sizes here.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                if ((x + y) % 2 == 0)
                    p.Fill(sdf::Intersect(flag,
                                          sdf::Box({27.0f + 15.25f * float(x), 10.0f + 14.0f * float(y)},
                                                   {42.25f + 15.25f * float(x), 24.0f + 14.0f * float(y)})),
                           Paint::Solid(Color(0.1f, 0.14f, 0.3f)));
    });
    return sprite;
}

}  // namespace vorlin
