/*
 * Builds shapes as signed distance functions with bounds and paints them into a square float
 * buffer that stands for a 100 x 100 design space. Primitives return an Sdf, and the combining
 * functions move their inputs into a new closure, so a compound shape owns its parts. The fill
 * methods go through Composite, which turns distance into coverage and blends over what is there,
 * so later fills lie on top. ToRgba8 converts the buffer to bytes without changing it.
 */
#include "engine/ui/VectorPainter.h"

#include <algorithm>
#include <cmath>

namespace vorlin {

namespace sdf {

Sdf Circle(glm::vec2 c, float r) {
    return {[c, r](glm::vec2 p) { return glm::length(p - c) - r; }, c - glm::vec2(r), c + glm::vec2(r)};
}

Sdf Box(glm::vec2 min, glm::vec2 max, float radius) {
    const glm::vec2 center = (min + max) * 0.5f, half = (max - min) * 0.5f;
    // The radius can't exceed half the shorter side: a 20 x 10 box asked for radius 8 gets 5.
    radius = std::min(radius, std::min(half.x, half.y));
    return {[center, half, radius](glm::vec2 p) {
                // Measuring to a box shrunk by radius, then subtracting radius, rounds the corners
                // without moving the straight sides.
                const glm::vec2 q = glm::abs(p - center) - half + glm::vec2(radius);
                return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) -
                       radius;
            },
            min, max};
}

Sdf Capsule(glm::vec2 a, glm::vec2 b, float r) {
    return {[a, b, r](glm::vec2 p) {
                const glm::vec2 pa = p - a, ba = b - a;
                const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
                return glm::length(pa - ba * h) - r;
            },
            glm::min(a, b) - glm::vec2(r), glm::max(a, b) + glm::vec2(r)};
}

// Keeps the smallest squared distance to an edge and flips the sign at each edge that a horizontal
// ray from p crosses, so it ends negative inside for either winding. Needs at least one point, and
// neighbouring points must differ, since each edge divides by its squared length.
Sdf Polygon(std::vector<glm::vec2> v, float rounding) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (auto& p : v) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {[v = std::move(v), rounding](glm::vec2 p) {
                const size_t n = v.size();
                float d = glm::dot(p - v[0], p - v[0]);
                float s = 1.0f;
                for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
                    const glm::vec2 e = v[j] - v[i], w = p - v[i];
                    const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
                    d = std::min(d, glm::dot(b, b));
                    const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
                }
                return s * std::sqrt(d) - rounding;
            },
            lo - glm::vec2(rounding), hi + glm::vec2(rounding)};
}

// Alternates outer and inner corners, starting at -90 degrees, which is straight up because y
// points down. Five points give ten corners 36 degrees apart.
Sdf Star(glm::vec2 c, float outer, float inner, int points, float rounding) {
    std::vector<glm::vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float a = -1.5707963f + float(i) * 3.14159265f / float(points);
        const float r = (i % 2 == 0) ? outer : inner;
        v.push_back(c + glm::vec2(std::cos(a), std::sin(a)) * r);
    }
    return Polygon(std::move(v), rounding);
}

Sdf Union(Sdf a, Sdf b) {
    const glm::vec2 lo = glm::min(a.min, b.min), hi = glm::max(a.max, b.max);
    return {[a = std::move(a), b = std::move(b)](glm::vec2 p) { return std::min(a(p), b(p)); }, lo, hi};
}

Sdf Union(std::vector<Sdf> parts) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (auto& s : parts) {
        lo = glm::min(lo, s.min);
        hi = glm::max(hi, s.max);
    }
    return {[parts = std::move(parts)](glm::vec2 p) {
                float d = 1e9f;
                for (auto& s : parts) d = std::min(d, s(p));
                return d;
            },
            lo, hi};
}

Sdf Subtract(Sdf a, Sdf b) {
    // b can only remove area, so a's bounds still hold.
    const glm::vec2 lo = a.min, hi = a.max;
    return {[a = std::move(a), b = std::move(b)](glm::vec2 p) { return std::max(a(p), -b(p)); }, lo, hi};
}

Sdf Intersect(Sdf a, Sdf b) {
    const glm::vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max, b.max);
    return {[a = std::move(a), b = std::move(b)](glm::vec2 p) { return std::max(a(p), b(p)); }, lo, hi};
}

Sdf Grow(Sdf a, float amount) {
    const glm::vec2 lo = a.min - glm::vec2(amount), hi = a.max + glm::vec2(amount);
    return {[a = std::move(a), amount](glm::vec2 p) { return a(p) - amount; }, lo, hi};
}

// Moves the sample point instead of the shape: p is turned back by the angle before a is
// evaluated. With y down, positive degrees turn clockwise on screen: at 90, a point right of c
// ends up below it.
Sdf Rotate(Sdf a, glm::vec2 c, float degrees) {
    const float r = glm::radians(degrees), cs = std::cos(r), sn = std::sin(r);
    // Bounds: the rotated box's corners.
    glm::vec2 lo(1e9f), hi(-1e9f);
    const glm::vec2 corners[4] = {a.min, {a.min.x, a.max.y}, a.max, {a.max.x, a.min.y}};
    for (auto k : corners) {
        const glm::vec2 d = k - c;
        const glm::vec2 q = c + glm::vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    return {[a = std::move(a), c, cs, sn](glm::vec2 p) {
                const glm::vec2 d = p - c;
                return a(c + glm::vec2(d.x * cs + d.y * sn, -d.x * sn + d.y * cs));
            },
            lo, hi};
}

}  // namespace sdf

Color Paint::At(glm::vec2 p) const {
    if (!gradient) return a;
    const glm::vec2 axis = to - from;
    const float len2 = glm::dot(axis, axis);
    // The projection on the axis gives 0 at from and 1 at to. A zero-length axis takes t = 0
    // instead of dividing by zero.
    const float t = len2 > 0.0f ? glm::dot(p - from, axis) / len2 : 0.0f;
    return Color::Lerp(a, b, t);
}

// size_ has to stay declared before the other two members, as both are computed from it. A size of
// 200 gives 0.5 design units per pixel.
VectorPainter::VectorPainter(int pixelSize)
    : size_(std::max(pixelSize, 1)),
      unitsPerPixel_(100.0f / float(size_)),
      pixels_(size_t(size_) * size_t(size_)) {}

void VectorPainter::Composite(const Sdf& shape, const std::function<Color(glm::vec2)>& color, float grow,
                              float blur) {
    // The two spare pixels leave room for the anti-aliased edge; a soft edge ends half a blur
    // outside the shape, well within pad.
    const float pad = grow + blur + unitsPerPixel_ * 2.0f;
    const int x0 = std::max(0, int(std::floor((shape.min.x - pad) / unitsPerPixel_)));
    const int y0 = std::max(0, int(std::floor((shape.min.y - pad) / unitsPerPixel_)));
    const int x1 = std::min(size_, int(std::ceil((shape.max.x + pad) / unitsPerPixel_)));
    const int y1 = std::min(size_, int(std::ceil((shape.max.y + pad) / unitsPerPixel_)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const glm::vec2 p((float(x) + 0.5f) * unitsPerPixel_, (float(y) + 0.5f) * unitsPerPixel_);
            const float d = shape(p) - grow;
            float coverage;
            if (blur > 0.0f) {
                // The soft edge is centred on the shape's border: coverage is 1 at blur / 2
                // inside, 0.5 on the border and 0 at blur / 2 outside.
                const float t = std::clamp(0.5f - d / blur, 0.0f, 1.0f);
                coverage = t * t * (3.0f - 2.0f * t);
            } else {
                // Dividing by the pixel size makes the ramp one pixel wide: at 0.5 units per
                // pixel, d = 0.125 is a quarter pixel outside and covers 0.25.
                coverage = std::clamp(0.5f - d / unitsPerPixel_, 0.0f, 1.0f);
            }
            if (coverage <= 0.0f) continue;
            const Color c = color(p);
            const float a = c.a * coverage;
            glm::vec4& dst = pixels_[size_t(y) * size_t(size_) + size_t(x)];
            // Source-over blending: the incoming colour has straight alpha and is premultiplied
            // here, while dst already is.
            dst = glm::vec4(c.r * a, c.g * a, c.b * a, a) + dst * (1.0f - a);
        }
}

void VectorPainter::Fill(const Sdf& shape, const Paint& paint) {
    Composite(
        shape, [&paint](glm::vec2 p) { return paint.At(p); }, 0.0f, 0.0f);
}

// The outline is painted as the whole grown shape, not as a ring, so paint with alpha below 1 lets
// the outline colour show through.
void VectorPainter::FillOutlined(const Sdf& shape, const Paint& paint, const Color& outline, float width) {
    Composite(
        shape, [&outline](glm::vec2) { return outline; }, width, 0.0f);
    Fill(shape, paint);
}

void VectorPainter::FillSoft(const Sdf& shape, const Color& color, float blur) {
    Composite(
        shape, [&color](glm::vec2) { return color; }, 0.0f, blur);
}

std::vector<uint8_t> VectorPainter::ToRgba8() const {
    std::vector<uint8_t> out(pixels_.size() * 4);
    // Values are premultiplied already, so they are only clamped and rounded: 0.5 becomes 128.
    for (size_t i = 0; i < pixels_.size(); ++i)
        for (int c = 0; c < 4; ++c)
            out[i * 4 + size_t(c)] = uint8_t(std::lround(std::clamp(pixels_[i][c], 0.0f, 1.0f) * 255.0f));
    return out;
}

}  // namespace vorlin
