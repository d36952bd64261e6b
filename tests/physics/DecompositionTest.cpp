// Outlines cut into convex pieces: the pieces cover exactly the outline's area, each convex and
// small enough for a physics shape; unusable outlines are named for what is wrong with them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics2d/ConvexDecomposition.h"

namespace vorlin {
namespace {

// Signed area by the shoelace formula: positive for counter-clockwise points, negative for
// clockwise ones. The modulo closes the outline from the last point to the first.
float Area(std::span<const glm::vec2> p) {
    float a = 0.0f;
    for (size_t i = 0; i < p.size(); ++i) {
        const glm::vec2 &u = p[i], &v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return 0.5f * a;
}

// Goes counter-clockwise from (outer, 0), with tips at even indices and inner corners at odd ones.
// Five tips give ten points, 36 degrees apart.
std::vector<glm::vec2> Star(int tips, float outer, float inner) {
    std::vector<glm::vec2> p;
    for (int i = 0; i < 2 * tips; ++i) {
        const float a = float(i) * 3.14159265f / float(tips);
        const float r = i % 2 ? inner : outer;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

std::vector<glm::vec2> Circle(int n) {
    std::vector<glm::vec2> p;
    for (int i = 0; i < n; ++i) {
        const float a = float(i) * 6.2831853f / float(n);
        p.push_back({std::cos(a), std::sin(a)});
    }
    return p;
}

struct Outline {
    const char* name;
    std::vector<glm::vec2> points;
    // A range, because a concave outline can be cut in more than one valid way; equal bounds fix
    // the count.
    int minPieces, maxPieces;
};

TEST(ConvexDecomposition, PiecesAreConvexAndCoverTheOutline) {
    const std::vector<Outline> outlines = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 1},
        {"clockwise square", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, 1, 1},
        {"square with a midpoint on an edge", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 1},
        {"L", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}, 2, 2},
        {"ramp with a notch at its start", {{3, -0.3f}, {0, -0.3f}, {0.14f, -0.26f}, {0, 0}, {3, 0}}, 2, 3},
        {"20-gon", Circle(20), 3, 3},
        {"five-point star", Star(5, 2.0f, 0.8f), 2, 8},
        {"comb",
         {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},
         4,
         6},
    };
    // One object serves all the outlines, so pieces left over from an earlier call would spoil the
    // counts and the area.
    ConvexDecomposition d;
    for (const Outline& o : outlines) {
        ASSERT_EQ(d.Decompose(o.points), PolygonStatus::Ok) << o.name;
        EXPECT_GE(d.PieceCount(), o.minPieces) << o.name;
        EXPECT_LE(d.PieceCount(), o.maxPieces) << o.name;
        float total = 0.0f;
        for (int i = 0; i < d.PieceCount(); ++i) {
            const auto piece = d.Piece(i);
            ASSERT_GE(piece.size(), 3u) << o.name;
            ASSERT_LE(piece.size(), size_t(ConvexDecomposition::kMaxPieceVertices)) << o.name;
            for (size_t k = 0; k < piece.size(); ++k) {
                const glm::vec2 a = piece[k], b = piece[(k + 1) % piece.size()],
                                c = piece[(k + 2) % piece.size()];
                // The cross product of successive edges is positive only for a left turn. A point
                // in the middle of a straight edge gives zero and fails, so the midpoint in the
                // third outline has to be dropped, and the clockwise square has to come out
                // reversed.
                const glm::vec2 e1 = b - a, e2 = c - b;
                EXPECT_GT(e1.x * e2.y - e1.y * e2.x, 0.0f)
                    << o.name << " piece " << i;  // strictly convex, CCW
            }
            total += Area(piece);
        }
        // A gap alone would make the sum too small and an overlap alone too large. The outline's
        // own area is negative when it runs clockwise, hence the fabs.
        EXPECT_NEAR(total, std::fabs(Area(o.points)), 1e-4f) << o.name;
    }
}

TEST(ConvexDecomposition, UnusableOutlinesSayWhy) {
    ConvexDecomposition d;
    EXPECT_EQ(d.Decompose({}), PolygonStatus::TooFewPoints);
    const std::vector<glm::vec2> two = {{0, 0}, {1, 0}};
    EXPECT_EQ(d.Decompose(two), PolygonStatus::TooFewPoints);
    // Three points are given, but they lie so close together that they merge and fewer than three
    // remain.
    const std::vector<glm::vec2> welded = {{0, 0}, {0.001f, 0}, {0, 0.001f}};
    EXPECT_EQ(d.Decompose(welded), PolygonStatus::TooFewPoints);
    // The last point doubles back, so the points aren't in order along the line; the area is still
    // zero.
    const std::vector<glm::vec2> line = {{0, 0}, {1, 1}, {3, 3}, {2, 2}};
    EXPECT_EQ(d.Decompose(line), PolygonStatus::ZeroArea);
    const std::vector<glm::vec2> bowtie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};  // halves cancel out
    EXPECT_EQ(d.Decompose(bowtie), PolygonStatus::ZeroArea);
    // One bad coordinate is enough to reject the whole outline.
    const std::vector<glm::vec2> nan = {{0, 0}, {1, 0}, {std::nanf(""), 1}};
    EXPECT_EQ(d.Decompose(nan), PolygonStatus::NotFinite);
    // A rejected outline leaves no pieces to read.
    EXPECT_EQ(d.PieceCount(), 0);
}

}  // namespace
}  // namespace vorlin
