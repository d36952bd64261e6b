/*
 * Paints a small world picture pixel by pixel, in coordinates from 0 to 1 with y pointing down.
 * PaintWorldPixels first works out where the three silhouettes begin in each column, then composes
 * each pixel from back to front, so a later step covers an earlier one. The rounded outline goes
 * into the alpha alone. PaintWorldPicture wraps this in a sprite whose texture calls the painter
 * later, from its own copies of the data.
 */
#include "game/decor/WorldPicture.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Color.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/decor/DecorMeshes.h"

namespace vorlin {
namespace {

// Rises from 0 at e0 to 1 at e1 with flat ends, and stays clamped outside. The two edges must
// differ, since their gap is the divisor. Edges one pixel either side of a border give it a soft
// edge.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The source's own alpha scales the coverage a, so a translucent colour stays translucent even at
// full coverage.
Color Over(const Color& dst, const Color& src, float a) {
    return Color::Lerp(dst, src.WithAlpha(1.0f), std::clamp(a * src.a, 0.0f, 1.0f));
}

// Distance to a rounded square from 0 to 1 with corner radius r (negative inside).
float RoundedBox(glm::vec2 p, float r) {
    // Folds the square into one quadrant around its centre. With r = 0.16, the centre gives q =
    // -0.34 on both axes and a distance of -0.5; the middle of an edge gives exactly 0.
    const glm::vec2 q = glm::abs(p - glm::vec2(0.5f)) - glm::vec2(0.5f - r);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

}  // namespace

std::vector<uint8_t> PaintWorldPixels(const EnvironmentSpec& s,
                                      const std::array<std::vector<glm::vec2>, 3>& profiles,
                                      float halfWidth) {
    const int n = kWorldPictureSize;
    const float px = 1.0f / float(n);
    // World heights -150..110 map to the picture's bottom..top.
    auto rowOf = [](float y) { return 1.0f - (y + 150.0f) / 260.0f; };
    // One top edge per layer and column, worked out once instead of for each pixel. Height 110
    // maps to 0, -20 to 0.5 and -150 to 1.
    std::array<std::vector<float>, 3> tops;
    for (int l = 0; l < 3; ++l)
        for (int x = 0; x < n; ++x)
            tops[size_t(l)].push_back(rowOf(
                ProfileHeight(profiles[size_t(l)], -halfWidth + (float(x) + 0.5f) * px * 2.0f * halfWidth)));
    const float fogShare[3] = {0.5f, 0.28f, 0.08f};
    const glm::vec2 sun(0.7f, 0.24f);
    std::vector<uint8_t> out(size_t(n * n * 4));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const glm::vec2 p((float(x) + 0.5f) * px, (float(y) + 0.5f) * px);
            // Sky: five stops from the top down to the middle of the picture.
            const float t = std::clamp(p.y / 0.75f, 0.0f, 1.0f) * 4.0f;
            // At p.y = 0.3, t is 1.6, which blends stops 1 and 2. From 0.75 down t is 4, and the
            // cap of 3 keeps i + 1 on the last stop.
            const int i = std::min(3, int(t));
            Color c = Color::Lerp(s.Sky[size_t(i)], s.Sky[size_t(i + 1)], Smooth(0.0f, 1.0f, t - float(i)));
            const SkyObjectSpec& k = s.SkyObject;
            const float d = glm::length(p - sun);
            switch (k.Kind) {
                case SkyObjectKind::Sun:
                case SkyObjectKind::Moon:
                    // The glow goes first and fades out at 0.2 from the centre, so the disc of
                    // radius 0.085 stays crisp on top.
                    c = Over(c, k.Glow, 0.5f * (1.0f - Smooth(0.0f, 0.2f, d)));
                    c = Over(c, k.Main, 1.0f - Smooth(0.085f - px, 0.085f + px, d));
                    break;
                case SkyObjectKind::Aurora: {
                    const float band = 0.22f + 0.06f * std::sin(p.x * 9.0f);
                    c = Over(c, k.Main, 0.6f * (1.0f - Smooth(0.0f, 0.09f, std::fabs(p.y - band))));
                    c = Over(c, k.Glow, 0.4f * (1.0f - Smooth(0.0f, 0.05f, std::fabs(p.y - band - 0.08f))));
                    break;
                }
                case SkyObjectKind::Bubbles:
                    // x and y are the centre, z the radius. The distance to the circle line is
                    // what fades, so only a thin ring is drawn.
                    for (const glm::vec3 b : {glm::vec3(0.25f, 0.3f, 0.05f), glm::vec3(0.68f, 0.18f, 0.07f),
                                              glm::vec3(0.5f, 0.42f, 0.035f)})
                        c = Over(
                            c, k.Main,
                            1.0f - Smooth(0.0f, 1.5f * px, std::fabs(glm::length(p - glm::vec2(b)) - b.z)));
                    break;
                case SkyObjectKind::Rainbow: {
                    const float r = glm::length(p - glm::vec2(0.5f, 0.75f));
                    const Color bands[] = {Color(1.0f, 0.3f, 0.35f),  Color(1.0f, 0.65f, 0.25f),
                                           Color(1.0f, 0.9f, 0.3f),   Color(0.4f, 0.9f, 0.45f),
                                           Color(0.35f, 0.65f, 1.0f), Color(0.65f, 0.45f, 0.95f)};
                    // Bands are 0.035 wide, counted inwards from radius 0.55: r = 0.5 gives 1.43,
                    // so band 1.
                    const int b = int((0.55f - r) / 0.035f);
                    // The test on r is needed because int() cuts towards zero: r = 0.56 gives
                    // -0.29, which would become band 0.
                    if (r < 0.55f && b >= 0 && b < 6) c = Over(c, bands[b], 0.7f);
                    break;
                }
                case SkyObjectKind::None:
                case SkyObjectKind::Count:
                    break;
            }
            // Silhouettes, far to near, with the backdrop gradient and some fog on the far ones.
            for (int l = 0; l < 3; ++l) {
                const float top = tops[size_t(l)][size_t(x)];
                const float cover = Smooth(top - px, top + px, p.y);
                if (cover <= 0.0f) continue;
                // Runs from 0 at the ridge to 1 at the bottom. The floor of 0.05 keeps the divisor
                // positive when the ridge lies at or below the picture's bottom edge.
                const float v = std::clamp((p.y - top) / std::max(1.0f - top, 0.05f), 0.0f, 1.0f);
                Color layer = Color::Lerp(s.BackgroundLight, s.BackgroundDark, v) * s.Decor.Layers[size_t(l)];
                layer = Color::Lerp(layer, s.Fog, fogShare[l]);
                // The cap reaches 0.035 below the ridge, about 5.6 of 160 pixels, on the two far
                // layers only.
                if (s.Decor.Caps && l < 2 && p.y < top + 0.035f)
                    layer = Color::Lerp(layer, s.Decor.CapColor, 0.85f);
                c = Over(c, layer, cover);
            }
            // A rounded frame with a white rim.
            const float dist = RoundedBox(p, 0.16f);
            const float inside = 1.0f - Smooth(-px, px, dist);
            // Full where dist lies between -0.05 and 0: a band of about 8 pixels just inside the
            // outline.
            const float rim = 1.0f - Smooth(-px, px, std::fabs(dist + 0.025f) - 0.025f);
            c = Over(c, Color::White(), rim);
            uint8_t* o = &out[size_t((y * n + x) * 4)];
            // Adding 0.5 before the cast rounds to the nearest value; the clamp keeps it within a
            // byte.
            o[0] = uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
            o[1] = uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
            o[2] = uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
            o[3] = uint8_t(std::clamp(inside, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    return out;
}

// The painter captures copies of the spec and profiles, because it may run after the caller's
// references are gone.
std::shared_ptr<Sprite> PaintWorldPicture(const EnvironmentSpec& s,
                                          const std::array<std::vector<glm::vec2>, 3>& profiles,
                                          float halfWidth) {
    // Painted when first drawn (never in a headless run).
    auto sprite = Sprite::Create(Texture::Painted(
        kWorldPictureSize, kWorldPictureSize,
        [s, profiles, halfWidth] { return PaintWorldPixels(s, profiles, halfWidth); }, "world " + s.Name));
    sprite->name = "world " + s.Name;
    return sprite;
}

}  // namespace vorlin
