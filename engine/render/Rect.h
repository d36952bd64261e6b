/*
 * Stores a corner and a size, and derives the far edges and centre from them on each call.
 */
#pragma once
// An axis-aligned rectangle: position of its minimum corner and its size.
#include <glm/glm.hpp>

namespace vorlin {

struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr glm::vec2 position() const { return {x, y}; }
    constexpr glm::vec2 size() const { return {width, height}; }
    constexpr glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The far edges are excluded, so a point on the border between two adjacent rectangles belongs
    // to one of them.
    constexpr bool Contains(const glm::vec2& p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    // Touching edges do not count: (0, 0, 1, 1) and (1, 0, 1, 1) do not overlap.
    constexpr bool Overlaps(const Rect& o) const {
        return o.x < xMax() && o.xMax() > x && o.y < yMax() && o.yMax() > y;
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace vorlin
