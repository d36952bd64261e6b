#pragma once
// A small CPU painter for the game's procedural art: shapes given as signed distance functions
// in a 100 x 100 design space (y down), filled with solid or linear-gradient paint, with
// analytic anti-aliasing at the target resolution. Output is premultiplied RGBA8.
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"

namespace vorlin {

struct Sdf {
    std::function<float(glm::vec2)> distance;
    glm::vec2 min{0.0f}, max{100.0f};  // bounds in design units

    float operator()(glm::vec2 p) const { return distance(p); }
};

namespace sdf {
Sdf Circle(glm::vec2 center, float radius);
Sdf Box(glm::vec2 min, glm::vec2 max, float radius = 0.0f);
Sdf Capsule(glm::vec2 a, glm::vec2 b, float radius);
// Convex or concave simple polygon; rounding grows it by that much.
Sdf Polygon(std::vector<glm::vec2> points, float rounding = 0.0f);
Sdf Star(glm::vec2 center, float outer, float inner, int points, float rounding = 0.0f);
Sdf Union(Sdf a, Sdf b);
Sdf Union(std::vector<Sdf> parts);
Sdf Subtract(Sdf a, Sdf b);  // a without b
Sdf Intersect(Sdf a, Sdf b);
Sdf Grow(Sdf a, float amount);  // positive grows
Sdf Rotate(Sdf a, glm::vec2 center, float degrees);
}  // namespace sdf

struct Paint {
    Color a = Color::White();
    Color b = Color::White();
    glm::vec2 from{0.0f}, to{0.0f, 100.0f};  // gradient axis (design units)
    bool gradient = false;

    static Paint Solid(Color c) { return {c, c, {0, 0}, {0, 100}, false}; }
    static Paint Linear(Color top, Color bottom, float y0 = 0.0f, float y1 = 100.0f) {
        return {top, bottom, {0, y0}, {0, y1}, true};
    }
    Color At(glm::vec2 p) const;
};

class VectorPainter {
public:
    explicit VectorPainter(int pixelSize);

    int size() const { return size_; }
    void Fill(const Sdf& shape, const Paint& paint);
    // An outline of width around the shape, then the shape itself.
    void FillOutlined(const Sdf& shape, const Paint& paint, const Color& outline, float width);
    // A soft blurred copy (drop shadows, glows); blur in design units.
    void FillSoft(const Sdf& shape, const Color& color, float blur);

    // Premultiplied RGBA8, top row first.
    std::vector<uint8_t> ToRgba8() const;
    glm::vec4 PixelAt(int x, int y) const { return pixels_[size_t(y) * size_t(size_) + size_t(x)]; }

private:
    void Composite(const Sdf& shape, const std::function<Color(glm::vec2)>& color, float grow, float blur);

    int size_;
    float unitsPerPixel_;
    std::vector<glm::vec4> pixels_;  // premultiplied
};

}  // namespace vorlin
