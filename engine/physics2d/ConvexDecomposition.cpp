/*
 * Works in stages around one shared outline: the input is checked, cleaned and oriented into
 * outline_, then a convex outline is fanned out directly, while a concave one is cut into
 * triangles that are merged again. Triangles and merged parts hold indices into outline_, so it
 * must not change once cutting has begun. Results lie flat: vertices_ holds the pieces one after
 * another, and starts_ holds a leading 0 followed by the end of each piece.
 */
#include "engine/physics2d/ConvexDecomposition.h"

#include <algorithm>
#include <cmath>

namespace vorlin {

namespace {

float Cross(const glm::vec2& a, const glm::vec2& b) {
    return a.x * b.y - a.y * b.x;
}

// Turn at b going a -> b -> c, relative to the edge lengths so that the test does not depend on scale.
float Turn(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
    // The result is the sine of the turn: 1 for a square left corner, -1 for a square right one. A
    // zero-length edge gives 0 and so counts as no bend.
    const glm::vec2 e1 = b - a, e2 = c - b;
    const float scale = std::sqrt(glm::dot(e1, e1) * glm::dot(e2, e2));
    return scale > 0.0f ? Cross(e1, e2) / scale : 0.0f;
}

constexpr float kCollinear = 1e-5f;  // sine of the smallest bend kept

// Shoelace sum, positive for counter-clockwise order. The unit square (0,0), (1,0), (1,1), (0,1)
// sums 0 + 1 + 1 + 0 and gives 1.
float SignedArea(std::span<const glm::vec2> p) {
    float a = 0.0f;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += Cross(p[i], p[(i + 1) % n]);
    return 0.5f * a;
}

bool InTriangle(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
    // Expects a, b, c counter-clockwise. The tolerance counts points on an edge as inside, so an
    // ear is refused when another vertex lies on its cut.
    constexpr float eps = 1e-9f;
    return Cross(b - a, p - a) >= -eps && Cross(c - b, p - b) >= -eps && Cross(a - c, p - c) >= -eps;
}

}  // namespace

PolygonStatus ConvexDecomposition::Decompose(std::span<const glm::vec2> in) {
    vertices_.clear();
    starts_.assign(1, 0);
    // A NaN fails the weld comparison in Clean and would be kept as a point, so such input is
    // turned away first.
    for (const glm::vec2& p : in)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return PolygonStatus::NotFinite;
    if (in.size() < 3) return PolygonStatus::TooFewPoints;
    if (!Clean(in)) {
        // welded_ was counted before straight points were dropped: (0,0), (1,0), (2,0) leaves it
        // at 3 and reports ZeroArea, while three copies of one point leave 1 and report
        // TooFewPoints.
        const bool distinct = outline_.size() >= 3 || welded_ >= 3;
        outline_.clear();
        return distinct ? PolygonStatus::ZeroArea : PolygonStatus::TooFewPoints;
    }
    const float area = SignedArea(outline_);
    if (std::fabs(area) < kMinArea) {
        outline_.clear();
        return PolygonStatus::ZeroArea;
    }
    // From here on a positive cross product means a convex corner; IsConvex, EarClip and TryMerge
    // depend on it.
    if (area < 0.0f) std::reverse(outline_.begin(), outline_.end());

    if (IsConvex()) {
        EmitFan();
        return PolygonStatus::Ok;
    }
    if (!EarClip()) {
        vertices_.clear();
        starts_.assign(1, 0);
        return PolygonStatus::NotSimple;
    }
    MergeParts();
    for (const Part& p : parts_) EmitPart(p);
    // EmitPart can discard slivers, so cutting may succeed and still leave no piece.
    if (PieceCount() == 0) return PolygonStatus::ZeroArea;
    return PolygonStatus::Ok;
}

bool ConvexDecomposition::Clean(std::span<const glm::vec2> in) {
    outline_.clear();
    const float weld2 = kWeldDistance * kWeldDistance;
    for (const glm::vec2& p : in) {
        if (!outline_.empty()) {
            // Measured from the last point kept: at x = 0, 0.002, 0.004 the second point is
            // dropped, and the third, 0.004 from the first, is kept.
            const glm::vec2 d = p - outline_.back();
            if (glm::dot(d, d) < weld2) continue;
        }
        outline_.push_back(p);
    }
    // The outline is closed, so points at its end that fall back onto the first one, such as a
    // repeated start point, are welded too.
    while (outline_.size() >= 2) {
        const glm::vec2 d = outline_.front() - outline_.back();
        if (glm::dot(d, d) >= weld2) break;
        outline_.pop_back();
    }
    welded_ = outline_.size();
    // Drop points where the outline goes straight on (or doubles back on itself).
    bool removed = true;
    // Removing a point changes the turn at both neighbours, so passes repeat until one removes
    // nothing.
    while (removed && outline_.size() >= 3) {
        removed = false;
        for (size_t i = 0; i < outline_.size() && outline_.size() >= 3; ++i) {
            const size_t n = outline_.size();
            const glm::vec2& a = outline_[(i + n - 1) % n];
            const glm::vec2& b = outline_[i];
            const glm::vec2& c = outline_[(i + 1) % n];
            if (std::fabs(Turn(a, b, c)) <= kCollinear) {
                outline_.erase(outline_.begin() + long(i));
                removed = true;
                // The next point has moved into slot i. At i = 0 the unsigned index wraps and the
                // loop's increment brings it back to 0.
                --i;
            }
        }
    }
    return outline_.size() >= 3;
}

bool ConvexDecomposition::IsConvex() const {
    const size_t n = outline_.size();
    for (size_t i = 0; i < n; ++i)
        if (Turn(outline_[(i + n - 1) % n], outline_[i], outline_[(i + 1) % n]) <= 0.0f) return false;
    return true;
}

void ConvexDecomposition::EmitFan() {
    const int n = int(outline_.size());
    if (n <= kMaxPieceVertices) {
        vertices_.assign(outline_.begin(), outline_.end());
        starts_.push_back(n);
        return;
    }
    // Pieces share vertex 0 and one edge with the next: 0, s, s+1, ..., s+6.
    for (int s = 1; s < n - 1; s += kMaxPieceVertices - 2) {
        // With 10 points the first piece is 0, 1 to 7 (eight points) and the second is 0, 7, 8, 9.
        const int last = std::min(n - 1, s + kMaxPieceVertices - 2);
        vertices_.push_back(outline_[0]);
        for (int i = s; i <= last; ++i) vertices_.push_back(outline_[size_t(i)]);
        starts_.push_back(int(vertices_.size()));
    }
}

bool ConvexDecomposition::EarClip() {
    parts_.clear();
    ring_.clear();
    for (int i = 0; i < int(outline_.size()); ++i) ring_.push_back(i);
    // Each cut takes one vertex out of ring_ and starts the search again, because the corners
    // beside the cut have changed.
    while (ring_.size() > 3) {
        const size_t m = ring_.size();
        bool cut = false;
        for (size_t i = 0; i < m; ++i) {
            const int ia = ring_[(i + m - 1) % m], ib = ring_[i], ic = ring_[(i + 1) % m];
            const glm::vec2 &a = outline_[size_t(ia)], &b = outline_[size_t(ib)], &c = outline_[size_t(ic)];
            if (Cross(b - a, c - b) <= 0.0f) continue;  // reflex or flat corner: not an ear
            bool empty = true;
            for (size_t j = 0; j < m && empty; ++j) {
                const int k = ring_[j];
                if (k == ia || k == ib || k == ic) continue;
                if (InTriangle(outline_[size_t(k)], a, b, c)) empty = false;
            }
            if (!empty) continue;
            Part t;
            t.count = 3;
            t.index[0] = ia;
            t.index[1] = ib;
            t.index[2] = ic;
            parts_.push_back(t);
            ring_.erase(ring_.begin() + long(i));
            cut = true;
            break;
        }
        // A full round without an ear would repeat forever, so the outline is given up here.
        if (!cut) return false;
    }
    Part t;
    t.count = 3;
    for (int i = 0; i < 3; ++i) t.index[i] = ring_[size_t(i)];
    const glm::vec2 &a = outline_[size_t(t.index[0])], &b = outline_[size_t(t.index[1])],
                    &c = outline_[size_t(t.index[2])];
    // A flat last triangle is left out without failing the outline.
    if (Cross(b - a, c - b) > 0.0f) parts_.push_back(t);
    return true;
}

bool ConvexDecomposition::TryMerge(const Part& a, const Part& b, Part& out) const {
    // Find an edge u -> v of a that b runs as v -> u.
    for (int i = 0; i < a.count; ++i) {
        const int u = a.index[i], v = a.index[(i + 1) % a.count];
        for (int j = 0; j < b.count; ++j) {
            if (b.index[j] != v || b.index[(j + 1) % b.count] != u) continue;
            // The two vertices of the shared edge are counted in both parts: two triangles give 3
            // + 3 - 2 = 4.
            const int total = a.count + b.count - 2;
            if (total > kMaxPieceVertices) return false;
            out.count = 0;
            // a from v round to u, then b's points strictly between u and v.
            for (int k = 0; k < a.count; ++k) out.index[out.count++] = a.index[(i + 1 + k) % a.count];
            // Starting at 2 skips v and u, already taken from a. Parts {0,1,2} and {0,2,3} share 2
            // -> 0 and join to 0, 1, 2, 3.
            for (int k = 2; k < b.count; ++k) out.index[out.count++] = b.index[(j + k) % b.count];
            for (int k = 0; k < out.count; ++k) {
                const glm::vec2& p = outline_[size_t(out.index[(k + out.count - 1) % out.count])];
                const glm::vec2& q = outline_[size_t(out.index[k])];
                const glm::vec2& r = outline_[size_t(out.index[(k + 1) % out.count])];
                // out may already be filled when the merge is refused, so callers must use it only
                // after a true result.
                if (Turn(p, q, r) <= kCollinear) return false;
            }
            return true;
        }
    }
    return false;
}

// Greedy: the scan restarts after each merge, since positions in parts_ shift and the grown part
// may now fit one refused before. Each merge removes a part, so the loop ends.
void ConvexDecomposition::MergeParts() {
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < parts_.size() && !merged; ++i)
            for (size_t j = i + 1; j < parts_.size() && !merged; ++j) {
                Part m;
                if (TryMerge(parts_[i], parts_[j], m)) {
                    parts_[i] = m;
                    parts_.erase(parts_.begin() + long(j));
                    merged = true;
                }
            }
    }
}

void ConvexDecomposition::EmitPart(const Part& p) {
    const size_t start = vertices_.size();
    for (int k = 0; k < p.count; ++k) vertices_.push_back(outline_[size_t(p.index[k])]);
    // Taken after the points are appended, because growth of vertices_ may move its storage.
    const std::span<const glm::vec2> piece(vertices_.data() + start, size_t(p.count));
    if (SignedArea(piece) < kMinArea) {  // a sliver left by nearly touching points
        vertices_.resize(start);
        return;
    }
    starts_.push_back(int(vertices_.size()));
}

}  // namespace vorlin
