/*
 * Draws the interface pictures from vector shapes and hands them out as shared sprites. Get looks
 * in a cache first; on a miss, PictureSprite creates a texture whose callback runs PaintPicture,
 * which picks the drawing by enum value and converts the pixels to straight alpha. The drawings
 * use coordinates of about 0 to 100 whatever the pixel size, with y growing downwards, and later
 * fills cover earlier ones. The faces share FaceBase and add only their eyes and mouth.
 */
#include "game/ui/UiArt.h"

#include <array>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/VectorPainter.h"

namespace vorlin {

namespace {

using glm::vec2;

// Splits a 0xRRGGBB value into bytes: 0xFFB400 gives 255, 180, 0. Alpha is passed separately.
Color Hex(uint32_t rgb, float a = 1.0f) {
    return Color::FromBytes(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)).WithAlpha(a);
}

void Bolt(VectorPainter& p) {
    const Sdf bolt = sdf::Polygon({{58, 6}, {20, 56}, {46, 56}, {38, 94}, {80, 40}, {53, 40}}, 3);
    p.FillSoft(sdf::Grow(bolt, 2), Color(0, 0, 0, 0.25f), 5);
    p.FillOutlined(bolt, Paint::Linear(Hex(0xFFF6A0), Hex(0xFFB400), 8, 92), Hex(0xA45A00), 4);
    // The highlight is cut to the bolt's own shape, so the light circle cannot spill past the
    // outline.
    p.Fill(sdf::Intersect(bolt, sdf::Circle({40, 28}, 20)), Paint::Solid(Color(1, 1, 1, 0.35f)));
}

void Restart(VectorPainter& p) {
    const vec2 c(50, 52);
    const Sdf ring = sdf::Subtract(sdf::Circle(c, 34), sdf::Circle(c, 21));
    // A wedge from the ring's centre that removes the upper right part, from straight up round to
    // the direction of (100, 30). The arrow head then sits over the cut end at the top.
    const Sdf gap = sdf::Polygon({{50, 52}, {50, 0}, {100, 0}, {100, 30}}, 0);
    const Sdf arc = sdf::Subtract(ring, gap);
    const Sdf head = sdf::Polygon({{44, 4}, {74, 22}, {44, 40}}, 3);
    // Joined into one shape so that the outline runs round arc and head together, with no seam
    // between them.
    const Sdf shape = sdf::Union(arc, head);
    p.FillSoft(sdf::Grow(shape, 3), Color(0, 0, 0, 0.18f), 5);
    p.FillOutlined(shape, Paint::Linear(Hex(0xFFFFFF), Hex(0xE4EAF4), 10, 90),
                   Color(0.08f, 0.1f, 0.2f, 0.45f), 3.5f);
}

void Rays(VectorPainter& p) {
    std::vector<Sdf> rays;
    for (int i = 0; i < 12; ++i) {
        // Rays start every 30 degrees and are 13 wide, leaving gaps of 17: ray 1 spans 30 to 43
        // degrees.
        const float a0 = glm::radians(float(i) * 30.0f), a1 = a0 + glm::radians(13.0f);
        const vec2 c(50, 50);
        rays.push_back(sdf::Polygon(
            {c, c + 60.0f * vec2(std::cos(a0), std::sin(a0)), c + 60.0f * vec2(std::cos(a1), std::sin(a1))},
            0));
    }
    // The rays reach out to 60 and are clipped at radius 49, which replaces their flat outer edges
    // with a round rim.
    const Sdf all = sdf::Intersect(sdf::Union(std::move(rays)), sdf::Circle({50, 50}, 49));
    p.FillSoft(all, Color(1.0f, 0.95f, 0.6f, 0.55f), 4);
    p.FillSoft(sdf::Circle({50, 50}, 22), Color(1.0f, 0.98f, 0.8f, 0.9f), 14);
}

// A round face with its eyes and mouth drawn by the caller.
void FaceBase(VectorPainter& p) {
    const Sdf head = sdf::Circle({50, 52}, 42);
    // The shadow's centre is 4 lower than the head's, so it shows mainly below the chin.
    p.FillSoft(sdf::Circle({50, 56}, 42), Color(0, 0, 0, 0.25f), 6);
    p.FillOutlined(head, Paint::Linear(Hex(0xFFE36B), Hex(0xF7A81B), 10, 94), Hex(0xA35B00), 4);
    p.Fill(sdf::Intersect(head, sdf::Circle({34, 28}, 26)), Paint::Solid(Color(1, 1, 1, 0.3f)));
    p.FillSoft(sdf::Circle({24, 64}, 8), Hex(0xFF6F61, 0.55f), 5);
    p.FillSoft(sdf::Circle({76, 64}, 8), Hex(0xFF6F61, 0.55f), 5);
}

const Color kInk = Hex(0x5A2A00);

void WowStars(VectorPainter& p) {
    FaceBase(p);
    for (float x : {33.0f, 67.0f})
        p.FillOutlined(sdf::Star({x, 42}, 12, 5.5f, 5, 1), Paint::Solid(Hex(0xFFFFFF)), kInk, 2.5f);
    // The box keeps only what lies below y 60, which turns the circle into a half-disc mouth with
    // a flat top.
    const Sdf mouth = sdf::Intersect(sdf::Circle({50, 60}, 20), sdf::Box({0, 60}, {100, 100}));
    p.Fill(mouth, Paint::Solid(kInk));
    // The tongue spans y 76 to 96, but the mouth circle ends at 80, so only its top 4 units show.
    p.Fill(sdf::Intersect(sdf::Circle({50, 60}, 20), sdf::Circle({50, 86}, 10)), Paint::Solid(Hex(0xFF5A6E)));
}

void WowOpen(VectorPainter& p) {
    FaceBase(p);
    for (float x : {34.0f, 66.0f}) {
        p.Fill(sdf::Circle({x, 42}, 8), Paint::Solid(kInk));
        p.Fill(sdf::Circle({x - 2.5f, 39.5f}, 2.6f), Paint::Solid(Color::White()));
    }
    p.Fill(sdf::Box({37, 58}, {63, 82}, 12), Paint::Solid(kInk));
    p.Fill(sdf::Intersect(sdf::Box({37, 58}, {63, 82}, 12), sdf::Circle({50, 84}, 9)),
           Paint::Solid(Hex(0xFF5A6E)));
}

void WowHearts(VectorPainter& p) {
    FaceBase(p);
    for (float x : {33.0f, 67.0f}) {
        // Two round lobes and a triangle pointing down to y 53 make one heart.
        const Sdf heart = sdf::Union({sdf::Circle({x - 5, 38}, 6.5f), sdf::Circle({x + 5, 38}, 6.5f),
                                      sdf::Polygon({{x - 11, 40}, {x + 11, 40}, {x, 53}}, 1)});
        p.Fill(heart, Paint::Solid(Hex(0xFF3B5C)));
    }
    // Taking away an equal circle placed 10 higher leaves a crescent, 10 thick at its lowest
    // point, from y 68 to 78.
    const Sdf smile = sdf::Subtract(sdf::Circle({50, 56}, 22), sdf::Circle({50, 46}, 22));
    p.Fill(smile, Paint::Solid(kInk));
}

void MehFace(VectorPainter& p) {
    FaceBase(p);
    for (float x : {34.0f, 66.0f}) p.Fill(sdf::Capsule({x, 38}, {x, 46}, 4.5f), Paint::Solid(kInk));
    p.Fill(sdf::Circle({50, 70}, 7), Paint::Solid(kInk));
}

void SmileFace(VectorPainter& p) {
    FaceBase(p);
    for (float x : {34.0f, 66.0f}) {
        // Here the removed circle sits 4 lower, so the upper edge remains and the eyes become
        // arches.
        const Sdf eye = sdf::Subtract(sdf::Circle({x, 46}, 8), sdf::Circle({x, 50}, 8));
        p.Fill(eye, Paint::Solid(kInk));
    }
    const Sdf smile = sdf::Subtract(sdf::Circle({50, 58}, 16), sdf::Circle({50, 50}, 16));
    p.Fill(smile, Paint::Solid(kInk));
}

// Side of the square picture in pixels. The painter and the texture both take it from here, so the
// pixel buffer fits the texture.
int PictureSize(UiPicture picture) {
    return picture == UiPicture::Rays ? 256 : 160;
}

std::vector<uint8_t> PaintPicture(UiPicture picture) {
    VectorPainter p(PictureSize(picture));
    switch (picture) {
        case UiPicture::Bolt:
            Bolt(p);
            break;
        case UiPicture::Restart:
            Restart(p);
            break;
        case UiPicture::Rays:
            Rays(p);
            break;
        case UiPicture::WowStars:
            WowStars(p);
            break;
        case UiPicture::WowOpen:
            WowOpen(p);
            break;
        case UiPicture::WowHearts:
            WowHearts(p);
            break;
        case UiPicture::MehFace:
            MehFace(p);
            break;
        case UiPicture::SmileFace:
            SmileFace(p);
            break;
        case UiPicture::Count:
            break;
    }
    // UI sprites blend straight alpha.
    std::vector<uint8_t> rgba = p.ToRgba8();
    // Divides the colour by its alpha: 64 at alpha 128 becomes 127. Alpha 0 is skipped to avoid
    // dividing by zero, and 255 needs no change. The cap holds results above the byte range, as
    // 130 at alpha 128 would give 258.
    for (size_t i = 0; i < rgba.size(); i += 4)
        if (const int a = rgba[i + 3]; a > 0 && a < 255)
            for (int c = 0; c < 3; ++c)
                rgba[i + size_t(c)] = uint8_t(std::min(255, rgba[i + size_t(c)] * 255 / a));
    return rgba;
}

// Painted when first drawn, so start-up and headless runs paint nothing.
std::shared_ptr<Sprite> PictureSprite(UiPicture picture) {
    const int size = PictureSize(picture);
    auto sprite = Sprite::Create(Texture::Painted(
        size, size, [picture] { return PaintPicture(picture); }, "ui picture"));
    sprite->name = "ui picture";
    return sprite;
}

}  // namespace

// Expects a real picture: Count is the size of the cache, so it would index one past the last
// slot. The cache holds its own reference, so a sprite outlives the callers that drop it.
std::shared_ptr<Sprite> UiArt::Get(UiPicture picture) {
    static std::array<std::shared_ptr<Sprite>, size_t(UiPicture::Count)> cache;
    auto& slot = cache[size_t(picture)];
    if (!slot) slot = PictureSprite(picture);
    return slot;
}

// The list is new on each call, but its sprites are the cached ones.
std::vector<std::shared_ptr<Sprite>> UiArt::WowFaces() {
    return {Get(UiPicture::WowStars), Get(UiPicture::WowOpen), Get(UiPicture::WowHearts)};
}

std::vector<std::shared_ptr<Sprite>> UiArt::MitigateFaces() {
    return {Get(UiPicture::MehFace), Get(UiPicture::SmileFace)};
}

}  // namespace vorlin
