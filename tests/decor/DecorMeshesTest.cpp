/*
 * Checks the two reductions made to silhouette lines: cutting a piece to one pitch so that
 * neighbours do not overlap, and dropping points that lie on a nearly straight run. The expected
 * results come from slow, direct helpers: the highest of the overlapping pieces at a point, and
 * the shortest distance from a point to a line. The shapes and layers run with fixed random seeds,
 * so a failure repeats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "game/decor/DecorBuilder.h"
#include "game/decor/DecorMeshes.h"

namespace vorlin::testing {
namespace {

// A row of pieces `pitch` apart, each drawing `line` from its centre: the top line the row shows
// at x is the highest of the pieces that reach x.
float RowHeight(const std::vector<glm::vec2>& line, const std::vector<float>& centres, float x,
                bool& covered) {
    // Lower than real heights, so the first piece that reaches x replaces it. It is also what
    // comes back when no piece does, so callers look at `covered` first.
    float h = -1e9f;
    covered = false;
    for (float c : centres) {
        // Needs a line sorted by x. Both ends count as covered; for a piece centred at 250, x 300
        // is read at 50 on its own line.
        if (x < c + line.front().x || x > c + line.back().x) continue;
        h = std::max(h, ProfileHeight(line, x - c));
        covered = true;
    }
    return h;
}

TEST(DecorMeshesTest, TiledPiecesDrawEachPointOnceAndShowTheOverlappingRow) {
    constexpr float kHalf = 420.0f, kPitch = kDecorPiecePitch;
    // Three pieces, so that the middle one has a neighbour on both sides.
    const std::vector<float> centres{250.0f - kPitch, 250.0f, 250.0f + kPitch};
    for (int shape = 0; shape < int(DecorShape::Count); ++shape)
        for (int layer = 0; layer < 3; ++layer) {
            // The layer stays below 3 and shapes are 7 apart, so no two pairs share a seed: shape
            // 2, layer 1 gets 116.
            Rng rng(uint32_t(101 + shape * 7 + layer));
            const auto full = SilhouetteProfile(DecorShape(shape), layer, kHalf, rng);
            const auto tiled = TiledProfile(full, kPitch);
            ASSERT_GE(tiled.size(), 2u);
            EXPECT_FLOAT_EQ(tiled.front().x, -kHalf) << shape << "/" << layer;
            EXPECT_FLOAT_EQ(tiled.back().x, kPitch - kHalf) << "it stops where the next piece begins";
            // Equal x values pass, because a wall is two points at the same x.
            EXPECT_TRUE(std::is_sorted(tiled.begin(), tiled.end(),
                                       [](glm::vec2 a, glm::vec2 b) { return a.x < b.x; }));
            // From where the first piece has a left neighbour's overlap to where the last one's own
            // line ends, the tiled row shows what the overlapping row showed (both overlaps
            // included). The odd step keeps the samples off the skyline's walls.
            const float from = centres.front() + kHalf - kPitch, to = centres.back() + kPitch - kHalf;
            for (float x = from + 0.5f; x < to; x += 0.731f) {
                bool covered = false;
                const float was = RowHeight(full, centres, x, covered);
                ASSERT_TRUE(covered) << x;
                int pieces = 0;
                float now = 0.0f;
                // The right end is left out, so a point on a seam belongs only to the piece that
                // begins there. With both ends counted, two pieces would claim it.
                for (float c : centres)
                    if (x >= c + tiled.front().x && x < c + tiled.back().x) {
                        now = ProfileHeight(tiled, x - c);
                        ++pieces;
                    }
                ASSERT_EQ(pieces, 1) << "x " << x << " shape " << shape << " layer " << layer;
                ASSERT_NEAR(now, was, 1e-3f) << "x " << x << " shape " << shape << " layer " << layer;
            }
        }
}

TEST(DecorMeshesTest, ProfilesThatDoNotOverlapComeBackAsTheyAre) {
    // The line is 600 wide, so it counts as not overlapping only while the pitch is no smaller
    // than that.
    const std::vector<glm::vec2> narrow{{-300.0f, 0.0f}, {0.0f, 20.0f}, {300.0f, 5.0f}};
    EXPECT_EQ(TiledProfile(narrow, kDecorPiecePitch), narrow);
    const std::vector<glm::vec2> one{{0.0f, 1.0f}};
    EXPECT_EQ(TiledProfile(one, kDecorPiecePitch), one);
}

// Takes the nearest point on each segment and keeps the smallest distance. For p (5, 5) and the
// segment (0, 0) to (10, 0), t is 50 / 100 = 0.5, the nearest point is (5, 0) and the distance 5.
float DistanceToLine(glm::vec2 p, const std::vector<glm::vec2>& line) {
    float best = 1e9f;
    for (size_t i = 1; i < line.size(); ++i) {
        const glm::vec2 a = line[i - 1], ab = line[i] - a;
        const float len2 = glm::dot(ab, ab);
        // The clamp keeps the nearest point between the segment's ends. Two equal points give a
        // zero length, and t = 0 then measures to that point instead of dividing by zero.
        const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::length(p - (a + t * ab)));
    }
    return best;
}

TEST(DecorMeshesTest, SimplifiedLinesDropOnlyWhatTheyCannotShow) {
    struct Case {
        const char* what;
        std::vector<glm::vec2> line, expected;
        float tolerance;
    };
    // The bend at (5, 0.05) lies 0.05 off the chord, so it stays at tolerance 0.02 and goes at
    // 0.1. Of the walls only (10, 10) goes, halfway along a flat top.
    const std::vector<Case> cases{
        {"straight flanks", {{0, 0}, {5, 5}, {10, 10}, {15, 5}, {20, 0}}, {{0, 0}, {10, 10}, {20, 0}}, 0.02f},
        {"a bend above the tolerance", {{0, 0}, {5, 0.05f}, {10, 0}}, {{0, 0}, {5, 0.05f}, {10, 0}}, 0.02f},
        {"a bend within it", {{0, 0}, {5, 0.05f}, {10, 0}}, {{0, 0}, {10, 0}}, 0.1f},
        {"walls stay upright",
         {{0, 0}, {5, 0}, {5, 10}, {10, 10}, {15, 10}, {15, 2}, {20, 2}},
         {{0, 0}, {5, 0}, {5, 10}, {15, 10}, {15, 2}, {20, 2}},
         0.02f},
        {"too short to drop anything", {{0, 0}, {1, 1}}, {{0, 0}, {1, 1}}, 0.02f},
    };
    for (const Case& c : cases) EXPECT_EQ(SimplifiedProfile(c.line, c.tolerance), c.expected) << c.what;

    // Every shape's tiled line: no point strays further than the tolerance, walls keep both ends,
    // and the shapes sampled along straight flanks lose most of their points.
    for (int shape = 0; shape < int(DecorShape::Count); ++shape)
        for (int layer = 0; layer < 3; ++layer) {
            Rng rng(uint32_t(301 + shape * 7 + layer));
            const auto tiled =
                TiledProfile(SilhouetteProfile(DecorShape(shape), layer, 420.0f, rng), kDecorPiecePitch);
            const auto simple = SimplifiedProfile(tiled, 0.02f);
            ASSERT_GE(simple.size(), 2u);
            EXPECT_EQ(simple.front(), tiled.front());
            EXPECT_EQ(simple.back(), tiled.back());
            for (const glm::vec2& p : tiled) {
                // The extra 0.0001 over the tolerance is room for float rounding.
                ASSERT_LE(DistanceToLine(p, simple), 0.0201f) << "shape " << shape << " layer " << layer;
            }
            for (size_t i = 1; i < tiled.size(); ++i) {
                if (tiled[i].x != tiled[i - 1].x || tiled[i].y == tiled[i - 1].y) continue;
                // The wall's first point must survive and its partner must follow directly; a
                // point between them or a lost end would make the wall slant. The end checks come
                // before at[1] is read.
                auto at = std::find(simple.begin(), simple.end(), tiled[i - 1]);
                ASSERT_TRUE(at != simple.end() && at + 1 != simple.end() && at[1] == tiled[i])
                    << "a wall of shape " << shape << " at x " << tiled[i].x;
            }
            const DecorShape sampled = DecorShape(shape);
            if (sampled == DecorShape::Peaks || sampled == DecorShape::Spires ||
                sampled == DecorShape::Cones) {
                // Fewer than half may remain: of 41 points, at most 20.
                EXPECT_LT(simple.size() * 2, tiled.size()) << "shape " << shape << " layer " << layer;
            }
        }
}

}  // namespace
}  // namespace vorlin::testing
