#pragma once
// Cuts a simple polygon outline into convex pieces small enough for the physics shapes: welds
// points closer than kWeldDistance, drops collinear points, orients the outline counter-clockwise,
// ear-clips it when it is concave and merges the triangles back into convex pieces of at most
// kMaxPieceVertices. Buffers are kept between calls, so steady use allocates nothing.
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace vorlin {

enum class PolygonStatus {
    Ok,
    TooFewPoints,  // fewer than three distinct points
    NotFinite,     // a NaN or infinite coordinate
    ZeroArea,      // all points on one line, or an area too small to hold
    NotSimple,     // the outline crosses itself so that no ear can be cut
};

class ConvexDecomposition {
public:
    static constexpr int kMaxPieceVertices = 8;
    static constexpr float kWeldDistance = 0.0025f;
    static constexpr float kMinArea = 1e-6f;

    PolygonStatus Decompose(std::span<const glm::vec2> outline);

    int PieceCount() const { return int(starts_.size()) - 1; }
    // Counter-clockwise, strictly convex, 3 to kMaxPieceVertices points.
    std::span<const glm::vec2> Piece(int i) const {
        return {vertices_.data() + starts_[size_t(i)], size_t(starts_[size_t(i) + 1] - starts_[size_t(i)])};
    }
    // The cleaned, counter-clockwise outline of the last successful call.
    std::span<const glm::vec2> Outline() const { return outline_; }

private:
    struct Part {
        int count = 0;
        int index[kMaxPieceVertices];
    };
    bool Clean(std::span<const glm::vec2> in);
    bool IsConvex() const;
    void EmitFan();
    bool EarClip();
    void MergeParts();
    bool TryMerge(const Part& a, const Part& b, Part& out) const;
    void EmitPart(const Part& p);

    std::vector<glm::vec2> outline_;
    std::vector<int> ring_;
    std::vector<Part> parts_;
    std::vector<glm::vec2> vertices_;
    std::vector<int> starts_{0};
    size_t welded_ = 0;
};

}  // namespace vorlin
