/*
 * Measures interface elements as screen rectangles and checks that they neither collide nor leave
 * the screen. BoxOf measures one object; Pieces uses it for each visible graphic under an element,
 * and Words narrows it to the area a text really fills. A test pairs the resulting boxes with a
 * name and passes the list to ExpectApart, which reports failures under those names.
 */
#pragma once
// Screen rectangles of interface elements, for checks that controls keep apart and on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace vorlin::testing {

// A screen rectangle in canvas pixels.
struct Box {
    // Starts inside out, so the first point merged in replaces both corners; a box left untouched
    // overlaps nothing.
    glm::vec2 min{1e9f}, max{-1e9f};
    // The comparisons are strict, so boxes that only share an edge count as apart.
    bool Overlaps(const Box& b) const {
        return min.x < b.max.x && b.min.x < max.x && min.y < b.max.y && b.min.y < max.y;
    }
    bool Covers(glm::ivec2 size) const {
        return min.x <= 0.0f && min.y <= 0.0f && max.x >= float(size.x) && max.y >= float(size.y);
    }
};

inline std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.min.x << ", " << b.min.y << ")-(" << b.max.x << ", " << b.max.y << ")";
}

// Takes the extremes of the four corners, so a rotated element gets the upright box around it.
inline Box BoxOf(GameObject& o) {
    Box box;
    for (const glm::vec3& c : RectTransform::Of(o).GetWorldCorners()) {
        box.min = glm::min(box.min, glm::vec2(c));
        box.max = glm::max(box.max, glm::vec2(c));
    }
    return box;
}

// The rectangles of an element's visible pictures and texts.
inline std::vector<Box> Pieces(GameObject& element) {
    std::vector<Graphic*> graphics;
    element.GetComponentsInChildren<Graphic>(graphics);
    std::vector<Box> boxes;
    for (Graphic* g : graphics)
        if (g->gameObject().activeInHierarchy() && g->color.a > 0.0f) boxes.push_back(BoxOf(g->gameObject()));
    return boxes;
}

using Element = std::pair<const char*, std::vector<Box>>;

// Pairs start at i + 1, so pieces of one element may overlap each other. The assertion leaves only
// this helper, and the calling test goes on.
inline void ExpectApart(const std::vector<Element>& elements, glm::ivec2 size) {
    for (size_t i = 0; i < elements.size(); ++i) {
        const auto& [name, pieces] = elements[i];
        ASSERT_FALSE(pieces.empty()) << name << " shows nothing";
        for (const Box& a : pieces) {
            EXPECT_TRUE(a.min.x >= 0 && a.min.y >= 0 && a.max.x <= size.x && a.max.y <= size.y)
                << name << " " << a << " leaves the screen";
            for (size_t j = i + 1; j < elements.size(); ++j)
                for (const Box& b : elements[j].second)
                    EXPECT_FALSE(a.Overlaps(b))
                        << name << " " << a << " overlaps " << elements[j].first << " " << b;
        }
    }
}

// The box a text's words take (its rectangle is often much wider).
inline Box Words(Text& text) {
    const Box box = BoxOf(text.gameObject());
    // Pixels per layout unit; the rectangle needs a width above zero. A 600 unit rectangle drawn
    // 300 pixels wide gives 0.5, so words of 200 by 40 units take 100 by 20 pixels around the
    // centre.
    const float scale = (box.max.x - box.min.x) / RectTransform::Of(text.gameObject()).rect().width;
    const glm::vec2 centre = 0.5f * (box.min + box.max);
    const glm::vec2 half = 0.5f * scale * glm::vec2(text.preferredWidth(), text.preferredHeight());
    return Box{centre - half, centre + half};
}

}  // namespace vorlin::testing
