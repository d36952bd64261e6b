/*
 * Generates the flat backdrop shapes as coloured triangles. SilhouetteProfile() makes a top line,
 * a list of points from left to right; TiledProfile() fits it to copies of itself and
 * AddSilhouette() fills the area under it. AddCaps() and AddWindows() read the same line to place
 * snow-like caps and lit cells, while AddProp() and AddCloudPuffs() draw separate figures. The
 * triangles collect in a FlatMesh until Build() copies them into a Mesh. Random values come from
 * the caller's Rng, so adding, dropping or reordering a draw changes what follows it.
 */
#include "game/decor/DecorMeshes.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Mesh.h"

namespace vorlin {
namespace {

constexpr float kTau = 6.2831853f;

// Twice the signed area of a, b, c: positive when they run counter-clockwise. (0,0), (1,0), (0,1)
// gives 1.
float Cross(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

struct Vertex {
    glm::vec2 p, uv;
};

// Typical top height and amplitude of the three layers, far to near.
constexpr float kTop[3] = {15.0f, -22.0f, -58.0f};
// Indexed by layer together with kTop, so a layer must be 0 to 2; SilhouetteProfile() clamps it
// before either is read.
constexpr float kAmp[3] = {60.0f, 45.0f, 32.0f};

// The extra half step keeps rounding in the running sum from losing the last sample. The line
// therefore ends within half a step of halfWidth, on either side of it.
std::vector<glm::vec2> Sampled(float halfWidth, float step, const auto& height) {
    std::vector<glm::vec2> out;
    for (float x = -halfWidth; x < halfWidth + step * 0.5f; x += step) out.push_back({x, height(x)});
    return out;
}

// The outline is the highest of count tents and a floor. Each tent gets an equal slot of the width
// and its apex lies 20 to 80 percent into it, so apexes never share a place. For layer 0 (top 15,
// amplitude 60) apexes reach from -6 to 54 and the floor is -57.
std::vector<glm::vec2> Peaks(int layer, float hw, Rng& rng, int count, float slopeMin, float slopeMax) {
    struct Peak {
        float c, h, s;
    };
    std::vector<Peak> peaks;
    const float top = kTop[layer], amp = kAmp[layer];
    for (int i = 0; i < count; ++i) {
        const float c = -hw + (float(i) + rng.Range(0.2f, 0.8f)) * (2.0f * hw / float(count));
        // Values inside braces are evaluated left to right, so the height is drawn before the
        // slope.
        peaks.push_back({c, top - amp * 0.35f + amp * rng.Range(0.0f, 1.0f), rng.Range(slopeMin, slopeMax)});
    }
    const float floor = top - amp * 1.2f;
    // Peak apexes are sample points, so caps and ridges stay sharp.
    std::vector<float> xs;
    for (float x = -hw; x <= hw + 0.01f; x += 5.0f) xs.push_back(x);
    for (const Peak& p : peaks) xs.push_back(p.c);
    std::sort(xs.begin(), xs.end());
    std::vector<glm::vec2> out;
    for (float x : xs) {
        float h = floor;
        // A tent falls by its slope per unit: an apex at 40 with slope 1.4 stands at 26 ten units
        // away.
        for (const Peak& p : peaks) h = std::max(h, p.h - std::fabs(x - p.c) * p.s);
        out.push_back({x, h});
    }
    return out;
}

// Makes plateaus of random width and height joined by ramps. widthMin must be positive, since the
// width is what moves x on and ends the loop. About lowShare of the plateaus are gaps well below
// the top.
std::vector<glm::vec2> Steps(int layer, float hw, Rng& rng, float widthMin, float widthMax, float slope,
                             float lowShare) {
    const float top = kTop[layer], amp = kAmp[layer];
    std::vector<glm::vec2> out;
    float x = -hw;
    float h = top - amp * 0.5f;
    out.push_back({x, h});
    while (x < hw) {
        const float w = rng.Range(widthMin, widthMax);
        const bool low = rng.Value() < lowShare;
        const float next =
            low ? top - amp * rng.Range(0.8f, 1.1f) : top - amp * 0.6f + amp * rng.Range(0.0f, 1.3f);
        // A height change of 25 at slope 2.5 takes a ramp of 10 units. Slope 0 means no ramp: two
        // points share one x and form a wall.
        const float ramp = slope > 0.0f ? std::fabs(next - h) / slope : 0.0f;
        out.push_back({x + ramp, next});
        x = std::min(hw, x + ramp + w);
        out.push_back({x, next});
        h = next;
    }
    return out;
}

}  // namespace

// Each triangle brings three vertices of its own, so neighbours can differ in colour along a
// shared edge. Slivers are dropped, which lets callers pass collapsed corners, and the winding is
// made uniform, so callers may give corners in either direction.
void FlatMesh::Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, float z, Color ca, Color cb, Color cc,
                        glm::vec2 ua, glm::vec2 ub, glm::vec2 uc) {
    const float area = Cross(a, b, c);
    if (std::fabs(area) < 1e-6f) return;
    // Clockwise on screen (x right, y up) is a negative area.
    if (area > 0.0f) {
        // Colours and texture coordinates must move with their corners, or a gradient would flip.
        std::swap(b, c);
        std::swap(cb, cc);
        std::swap(ub, uc);
    }
    // Taken before the insert, so it is the index of the first new vertex.
    const auto base = uint32_t(positions_.size());
    positions_.insert(positions_.end(), {{a, z}, {b, z}, {c, z}});
    colors_.insert(colors_.end(), {ca, cb, cc});
    uvs_.insert(uvs_.end(), {ua, ub, uc});
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

// Corners go round the outline in order. The cut runs from a to c, so that diagonal must lie
// inside the shape.
void FlatMesh::Quad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, float z, Color col) {
    Triangle(a, b, c, z, col);
    Triangle(a, c, d, z, col);
}

// A fan of slices round c, blending from inner to outer. A slice's end angle is computed just as
// the next one's start, so their edges meet exactly. Zero segments draw nothing.
void FlatMesh::Disc(glm::vec2 c, float r, float z, Color inner, Color outer, int segments) {
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTau * float(i) / float(segments), a1 = kTau * float(i + 1) / float(segments);
        Triangle(c, c + r * glm::vec2(std::cos(a0), std::sin(a0)),
                 c + r * glm::vec2(std::cos(a1), std::sin(a1)), z, inner, outer, outer);
    }
}

// An arc band from one angle to the other, in radians. With r0 at 0 the inner edge collapses and
// Triangle() drops the empty half of each quad.
void FlatMesh::Ring(glm::vec2 c, float r0, float r1, float z, Color col, int segments, float from, float to) {
    for (int i = 0; i < segments; ++i) {
        const float a0 = from + (to - from) * float(i) / float(segments);
        const float a1 = from + (to - from) * float(i + 1) / float(segments);
        const glm::vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
        Quad(c + r0 * d0, c + r1 * d0, c + r1 * d1, c + r0 * d1, z, col);
    }
}

// Leaves the collected arrays untouched, so it can be called again. The normals all face -z, which
// puts a smaller z in front for a viewer on that side; the figures below layer their parts that
// way.
std::shared_ptr<Mesh> FlatMesh::Build(const char* name) const {
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(positions_);
    std::vector<glm::vec3> normals(positions_.size(), glm::vec3(0.0f, 0.0f, -1.0f));
    mesh->SetNormals(normals);
    mesh->SetUVs(uvs_);
    mesh->SetColors(colors_);
    mesh->SetTriangles(indices_);
    return mesh;
}

std::vector<glm::vec2> SilhouetteProfile(DecorShape shape, int layer, float hw, Rng& rng) {
    layer = std::clamp(layer, 0, 2);
    const float top = kTop[layer], amp = kAmp[layer];
    switch (shape) {
        case DecorShape::Peaks:
            // Six, five or four broad peaks from far to near.
            return Peaks(layer, hw, rng, 6 - layer, 0.8f, 1.4f);
        case DecorShape::Spires:
            // The same tents, but narrow and steep: 16, 13 or 10 of them.
            return Peaks(layer, hw, rng, 16 - layer * 3, 2.6f, 4.5f);
        case DecorShape::Cones: {
            if (layer == 0) {
                // Two volcanoes with cut-off tops.
                auto p = Peaks(layer, hw, rng, 2, 0.55f, 0.7f);
                // For layer 0 the rim is 15 + 21 = 36, so an apex at 54 is cut flat while one
                // below 36 keeps its point.
                const float rim = top + amp * 0.35f;
                for (auto& q : p) q.y = std::min(q.y, rim);
                return p;
            }
            return Peaks(layer, hw, rng, 5, 0.5f, 0.9f);
        }
        case DecorShape::Hills: {
            // Two waves of unlike length are added, with shares of 0.7 and 0.3. Together they
            // swing at most half the amplitude, so layer 0 stays between -39 and 21.
            const float f1 = kTau / rng.Range(220.0f, 320.0f), f2 = kTau / rng.Range(90.0f, 150.0f);
            const float p1 = rng.Range(0.0f, kTau), p2 = rng.Range(0.0f, kTau);
            // Sampled finely, then kept only where the line bends: the strips are wide where a
            // hill is nearly straight and narrow where it turns, within a third of a unit.
            return SimplifiedProfile(
                Sampled(hw, 1.5f,
                        [&](float x) {
                            return top - amp * 0.4f +
                                   amp * 0.5f * (0.7f * std::sin(x * f1 + p1) + 0.3f * std::sin(x * f2 + p2));
                        }),
                0.35f);
        }
        case DecorShape::Dunes: {
            const float f = kTau / rng.Range(170.0f, 240.0f), p = rng.Range(0.0f, kTau);
            const float f2 = kTau / rng.Range(400.0f, 500.0f);
            return Sampled(hw, 5.0f, [&](float x) {
                // Sharp crests, long soft backs.
                const float s = 0.5f + 0.5f * std::sin(x * f + p + 0.6f * std::sin(x * f + p));
                return top - amp * 0.7f + amp * 0.75f * std::pow(s, 1.8f) + amp * 0.2f * std::sin(x * f2);
            });
        }
        case DecorShape::Reef: {
            struct Blob {
                float c, h, r;
            };
            std::vector<Blob> blobs;
            // Ten, eight or six rounded lumps from far to near, one in each equal slot.
            const int n = 10 - layer * 2;
            for (int i = 0; i < n; ++i)
                blobs.push_back({-hw + (float(i) + rng.Range(0.0f, 1.0f)) * (2.0f * hw / float(n)),
                                 top - amp * rng.Range(0.6f, 1.2f), rng.Range(25.0f, 60.0f)});
            return Sampled(hw, 8.0f, [&](float x) {
                // A floor under the lumps, so gaps between them do not drop away.
                float h = top - amp * 1.1f;
                for (const Blob& b : blobs) {
                    const float d = x - b.c;
                    // The width test keeps the root real. A lump of radius 50 rises 0.9 * 40 = 36
                    // above its centre height at a distance of 30.
                    if (std::fabs(d) < b.r) h = std::max(h, b.h + std::sqrt(b.r * b.r - d * d) * 0.9f);
                }
                return h;
            });
        }
        case DecorShape::Mesas:
            // Wide plateaus with ramps of slope 2.5, about three in ten of them low.
            return Steps(layer, hw, rng, 50.0f, 150.0f, 2.5f, 0.3f);
        case DecorShape::Skyline:
            // Slope 0 gives upright walls. The least width grows from 14 to 22 with the layer, so
            // near buildings are broader.
            return Steps(layer, hw, rng, 14.0f + 4.0f * float(layer), 34.0f, 0.0f, 0.1f);
        case DecorShape::Count:
            break;
    }
    // A value that names no shape gets a flat line at the layer's top height.
    return {{-hw, top}, {hw, top}};
}

// Interpolates between points and holds the end heights beyond them; an empty line gives 0.
// Between (0,10) and (10,30), x 4 gives 18. At a wall inside the line the left height comes back;
// SideHeight() can tell the two sides apart.
float ProfileHeight(const std::vector<glm::vec2>& profile, float x) {
    if (profile.empty()) return 0.0f;
    if (x <= profile.front().x) return profile.front().y;
    for (size_t i = 1; i < profile.size(); ++i) {
        const glm::vec2 a = profile[i - 1], b = profile[i];
        if (x <= b.x) {
            if (b.x - a.x < 1e-4f) return std::max(a.y, b.y);
            return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        }
    }
    return profile.back().y;
}

namespace {

// The height just left (side < 0) or right (side > 0) of x: a profile may step straight up or
// down at one x (a skyline's walls).
float SideHeight(const std::vector<glm::vec2>& p, float x, int side) {
    // The line must not be empty; TiledProfile() has checked that before it asks.
    if (x < p.front().x || (side < 0 && x <= p.front().x)) return p.front().y;
    for (size_t i = 1; i < p.size(); ++i) {
        const glm::vec2 a = p[i - 1], b = p[i];
        // Each interval is open at one end, so a segment of zero width never matches. That picks
        // the right side of a wall and keeps the division below from meeting zero.
        const bool inside = side < 0 ? (a.x < x && x <= b.x) : (a.x <= x && x < b.x);
        if (inside) return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return p.back().y;
}

}  // namespace

// Cuts a line wider than pitch down to one pitch, so copies set side by side do not overlap. Where
// the left neighbour's tail would reach in, the higher of the two lines wins. A line from -500 to
// 500 with pitch 750 has join -250 and seam 250, and the result runs from -500 to 250. One
// neighbour on each side is considered, so the line must be less than two pitches wide.
std::vector<glm::vec2> TiledProfile(const std::vector<glm::vec2>& p, float pitch) {
    if (p.size() < 2 || pitch <= 0.0f) return p;
    const float first = p.front().x, last = p.back().x;
    const float seam = first + pitch;  // the right neighbour begins here
    const float join = last - pitch;   // the left neighbour ends here
    // The copies do not overlap, so there is nothing to merge.
    if (seam >= last) return p;
    auto own = [&](float x, int side) { return SideHeight(p, x, side); };
    auto left = [&](float x, int side) { return SideHeight(p, x + pitch, side); };
    // Over [first, join] both lines count: their points, and where they cross.
    std::vector<float> xs{first, join};
    for (const glm::vec2& q : p) {
        if (q.x > first && q.x < join) xs.push_back(q.x);
        if (q.x - pitch > first && q.x - pitch < join) xs.push_back(q.x - pitch);
    }
    std::sort(xs.begin(), xs.end());
    // Repeated x values would give empty intervals in the walk below.
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<glm::vec2> out;
    for (size_t i = 0; i < xs.size(); ++i) {
        const float x = xs[i];
        const float before = std::max(own(x, -1), left(x, -1));
        // The left neighbour stops at join, so its height no longer counts to the right of it. If
        // it was the higher one, before and after differ and two points form a wall.
        const float after = x == join ? own(x, 1) : std::max(own(x, 1), left(x, 1));
        if (i > 0) out.push_back({x, before});
        if (i == 0 || after != before) out.push_back({x, after});
        if (i + 1 == xs.size()) break;
        const float next = xs[i + 1];
        const float d0 = own(x, 1) - left(x, 1), d1 = own(next, -1) - left(next, -1);
        // The gap between the lines changes sign, so they cross inside this interval and the upper
        // line bends there. With d0 6 and d1 -2 over 8 units, the crossing is 6 units in. Opposite
        // signs also keep the divisor from being zero.
        if ((d0 < 0.0f && d1 > 0.0f) || (d0 > 0.0f && d1 < 0.0f)) {
            const float cx = x + (next - x) * d0 / (d0 - d1);
            out.push_back({cx, own(cx, 1)});
        }
    }
    // Then its own line up to the seam.
    for (const glm::vec2& q : p)
        if (q.x > join && q.x < seam) out.push_back(q);
    // Closes the line exactly one pitch after its first point, where the next copy begins.
    out.push_back({seam, own(seam, -1)});
    return out;
}

namespace {

// The clamp measures to the nearer end when p lies beyond the segment: for (0,0) to (10,0), the
// point (13,4) is 5 away. A segment without length counts as the point a.
float DistanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + t * ab));
}

// The Douglas-Peucker method: keep the point farthest from the straight line first to last, then
// treat both halves alike. The caller marks the two ends itself. The split lies strictly between
// them, so each call gets a shorter run and the recursion ends.
void KeepFarthest(const std::vector<glm::vec2>& p, size_t first, size_t last, float tolerance,
                  std::vector<bool>& keep) {
    if (last <= first + 1) return;
    size_t worst = first;
    float most = -1.0f;
    for (size_t i = first + 1; i < last; ++i) {
        const float d = DistanceToSegment(p[i], p[first], p[last]);
        if (d > most) {
            most = d;
            worst = i;
        }
    }
    if (most <= tolerance) return;
    keep[worst] = true;
    KeepFarthest(p, first, worst, tolerance, keep);
    KeepFarthest(p, worst, last, tolerance, keep);
}

}  // namespace

// Drops points that lie within tolerance of the simpler line; the first and last always stay, and
// fewer than three points come back unchanged.
std::vector<glm::vec2> SimplifiedProfile(const std::vector<glm::vec2>& p, float tolerance) {
    if (p.size() < 3) return p;
    std::vector<bool> keep(p.size(), false);
    keep.front() = keep.back() = true;
    // Walls split the line into runs simplified on their own, so a wall stays upright.
    size_t start = 0;
    // For x values 0, 5, 10, 10, 15 the wall is found at index 2: run 0 to 2 is simplified, points
    // 2 and 3 are both kept, and the next run starts at 3.
    for (size_t i = 1; i < p.size(); ++i) {
        const bool wall = i + 1 < p.size() && p[i + 1].x - p[i].x <= 1e-4f;
        if (wall || i + 1 == p.size()) {
            keep[i] = true;
            KeepFarthest(p, start, i, tolerance, keep);
            if (wall) keep[i + 1] = true;
            start = wall ? i + 1 : i;
        }
    }
    std::vector<glm::vec2> out;
    for (size_t i = 0; i < p.size(); ++i)
        if (keep[i]) out.push_back(p[i]);
    return out;
}

// Fills from the top line down to base. low must not be above the lowest point of the profile,
// because the band line is placed under it and the strips rise from there.
void AddSilhouette(FlatMesh& mesh, const std::vector<glm::vec2>& profile, float base, float top, float low,
                   float z, Color tint) {
    if (profile.size() < 2) return;
    // At least 1, so a flat or inverted range cannot divide by zero.
    const float range = std::max(top - base, 1.0f);
    // Row lines every kRowStep up from base; the band line is the highest one below the whole top
    // line. Cells are shaded at their corners, so the rows carry the gradient and the fog.
    const int rows = std::max(0, int(std::floor((low - base - 0.5f) / kRowStep)));
    const float band = base + float(rows) * kRowStep;
    const float bandV = (band - base) / range;
    // The first coordinate is the band line's share of the height, equal on all vertices; the
    // second is the vertex's own share.
    auto at = [&](float x, float y) { return Vertex{{x, y}, {bandV, (y - base) / range}}; };
    auto tri = [&](const Vertex& a, const Vertex& b, const Vertex& c) {
        mesh.Triangle(a.p, b.p, c.p, z, tint, tint, tint, a.uv, b.uv, c.uv);
    };
    // The band: one strip per segment of the top line, from the band line up.
    for (size_t i = 1; i < profile.size(); ++i) {
        const glm::vec2 a = profile[i - 1], b = profile[i];
        // A wall has no width and needs no strip; the strips on either side already meet at its x.
        if (b.x - a.x <= 1e-4f) continue;
        tri(at(a.x, band), at(a.x, a.y), at(b.x, b.y));
        tri(at(a.x, band), at(b.x, b.y), at(b.x, band));
    }
    // The band line is base itself, so the strips have filled everything.
    if (rows == 0) return;
    // Below it, columns about kColumnStep wide that start and end on points of the top line, so
    // the row under the band can take every strip's corner into its edge: no cracks.
    std::vector<size_t> columns{0};
    // The last point closes a column whatever its width, so the final column may be narrower.
    for (size_t i = 1; i < profile.size(); ++i)
        if (profile[i].x - profile[columns.back()].x >= kColumnStep || i + 1 == profile.size())
            columns.push_back(i);
    for (size_t c = 1; c < columns.size(); ++c) {
        const float x0 = profile[columns[c - 1]].x, x1 = profile[columns[c]].x;
        if (x1 - x0 <= 1e-4f) continue;
        // Full cells for all rows but the top one: with rows 3, r runs over 0 and 1 and the fan
        // below fills the third.
        for (int r = 0; r + 1 < rows; ++r) {
            const float y0 = base + float(r) * kRowStep, y1 = y0 + kRowStep;
            tri(at(x0, y0), at(x0, y1), at(x1, y1));
            tri(at(x0, y0), at(x1, y1), at(x1, y0));
        }
        // The row under the band: a fan from its lower left corner to the strips' corners.
        const float y0 = band - kRowStep;
        const Vertex corner = at(x0, y0);
        for (size_t i = columns[c - 1] + 1; i <= columns[c]; ++i)
            tri(corner, at(profile[i - 1].x, band), at(profile[i].x, band));
        // The fan has covered the cell above its diagonal; this triangle fills the rest.
        tri(corner, at(x1, band), at(x1, y0));
    }
}

// Puts a cap with three drips on each local high point of the line. The end points are skipped,
// since they lack a neighbour to compare with.
void AddCaps(FlatMesh& mesh, const std::vector<glm::vec2>& profile, float z, Color cap, Rng& rng) {
    for (size_t i = 1; i + 1 < profile.size(); ++i) {
        const glm::vec2 p = profile[i];
        // Strictly higher than the left but only not lower than the right, so a flat top counts
        // once, at its left end: in 10, 30, 30, 20 only the first 30 passes.
        if (!(p.y > profile[i - 1].y && p.y >= profile[i + 1].y)) continue;
        // Walk down both sides by the cap's depth; the cap follows the ridge lines.
        const float depth = rng.Range(10.0f, 18.0f);
        const float y = p.y - depth;
        // Both walks stop at the last point still above y, so the cap ends on points of the line
        // and not where y cuts it.
        float left = p.x, right = p.x;
        for (size_t j = i; j > 0 && profile[j - 1].y > y; --j) left = profile[j - 1].x;
        for (size_t j = i; j + 1 < profile.size() && profile[j + 1].y > y; ++j) right = profile[j + 1].x;
        // Wide plateaus and slivers get no cap.
        if (right - left > 80.0f || right - left < 4.0f) continue;
        // The cap's outline: the ridge points above y, then a zigzag edge back.
        std::vector<glm::vec2> ridge;
        ridge.push_back({left, ProfileHeight(profile, left)});
        for (const glm::vec2& q : profile)
            if (q.x > left && q.x < right) ridge.push_back(q);
        ridge.push_back({right, ProfileHeight(profile, right)});
        const glm::vec2 centre(p.x, y - 1.0f);
        for (size_t k = 1; k < ridge.size(); ++k) mesh.Triangle(centre, ridge[k - 1], ridge[k], z, cap);
        // Drips below the cap.
        const int drips = 3;
        for (int d = 0; d < drips; ++d) {
            // A drip fills the middle 60 percent of its third: over a width of 30 the first runs
            // from 2 to 8.
            const float x0 = left + (right - left) * (float(d) + 0.2f) / float(drips);
            const float x1 = left + (right - left) * (float(d) + 0.8f) / float(drips);
            // Held under the lower of the two ridge heights, so the drip's upper corners do not
            // stick out of the outline.
            const float y0 = std::min(ProfileHeight(profile, x0), ProfileHeight(profile, x1)) - 0.5f;
            const float yTop = std::min(y0, y + 1.0f);
            mesh.Triangle({x0, yTop}, {x1, yTop}, {(x0 + x1) * 0.5f, yTop - rng.Range(4.0f, 9.0f)}, z, cap);
        }
    }
}

// Draws one figure at ground point f, with sizes scaled by s. Solid parts go into m and shining
// ones into glow. Several trunks start a tenth of s below f, so they stay rooted where the ground
// slopes.
void AddProp(FlatMesh& m, FlatMesh& glow, DecorProps kind, glm::vec2 f, float s, float z,
             const std::array<Color, 2>& c, Rng& rng) {
    const Color dark = c[0], light = c[1];
    switch (kind) {
        case DecorProps::Pines: {
            m.Rect({f.x - s * 0.06f, f.y - s * 0.1f}, {f.x + s * 0.06f, f.y + s * 0.25f}, z, dark * 0.6f);
            // Three tiers, each narrower and higher. The first spans 0.18 to 0.63 of s and the
            // second starts at 0.44, so they overlap without a gap.
            for (int i = 0; i < 3; ++i) {
                const float w = s * (0.42f - 0.1f * float(i)), y0 = f.y + s * (0.18f + 0.26f * float(i));
                m.Triangle({f.x - w, y0}, {f.x + w, y0}, {f.x, y0 + s * 0.45f}, z, dark, dark, light);
            }
            break;
        }
        case DecorProps::Cacti: {
            const float w = s * 0.09f;
            m.Rect({f.x - w, f.y - s * 0.1f}, {f.x + w, f.y + s}, z, dark);
            m.Disc({f.x, f.y + s}, w, z, dark, dark, 10);
            // One draw sets both arms; the right one sits at 0.8 of the left one's height, so they
            // never line up.
            const float arm = rng.Range(0.35f, 0.55f) * s;
            m.Rect({f.x - s * 0.32f, f.y + arm}, {f.x - w, f.y + arm + w * 1.6f}, z, dark);
            m.Rect({f.x - s * 0.32f, f.y + arm}, {f.x - s * 0.32f + w * 1.6f, f.y + arm + s * 0.3f}, z, dark);
            m.Disc({f.x - s * 0.32f + w * 0.8f, f.y + arm + s * 0.3f}, w * 0.8f, z, dark, dark, 10);
            m.Rect({f.x + w, f.y + arm * 0.8f}, {f.x + s * 0.3f, f.y + arm * 0.8f + w * 1.6f}, z, dark);
            m.Rect({f.x + s * 0.3f - w * 1.6f, f.y + arm * 0.8f},
                   {f.x + s * 0.3f, f.y + arm * 0.8f + s * 0.25f}, z, dark);
            m.Disc({f.x + s * 0.3f - w * 0.8f, f.y + arm * 0.8f + s * 0.25f}, w * 0.8f, z, dark, dark, 10);
            m.Rect({f.x - w * 0.3f, f.y}, {f.x + w * 0.1f, f.y + s * 0.95f}, z - 0.1f, light);
            break;
        }
        case DecorProps::Lollipops: {
            m.Rect({f.x - s * 0.03f, f.y - s * 0.1f}, {f.x + s * 0.03f, f.y + s * 0.75f}, z,
                   Color(0.98f, 0.96f, 0.92f));
            const glm::vec2 head(f.x, f.y + s * 0.95f);
            // Discs of radius 0.32, 0.245, 0.17 and 0.095 of s in alternating colours, each a
            // little in front of the last, show as rings.
            for (int i = 0; i < 4; ++i)
                m.Disc(head, s * (0.32f - 0.075f * float(i)), z - 0.1f * float(i + 1), i % 2 ? light : dark,
                       i % 2 ? light : dark, 24);
            break;
        }
        case DecorProps::Crystals: {
            const float w = s * rng.Range(0.16f, 0.26f), h = s * rng.Range(0.8f, 1.3f);
            const float lean = rng.Range(-0.15f, 0.15f) * s;
            const glm::vec2 tip(f.x + lean, f.y + h), base(f.x, f.y - 2.0f);
            // Dark and light facets share the edge from base to tip. The shoulders at 0.7 of the
            // height take 0.7 of the lean, so the sides tilt with the tip.
            m.Quad(base + glm::vec2(-w, 0), base + glm::vec2(-w, h * 0.7f) + glm::vec2(lean * 0.7f, 0), tip,
                   base, z, dark);
            m.Quad(base, tip, base + glm::vec2(w, h * 0.7f) + glm::vec2(lean * 0.7f, 0),
                   base + glm::vec2(w, 0), z, light);
            break;
        }
        case DecorProps::Blossoms: {
            m.Quad({f.x - s * 0.07f, f.y - s * 0.1f}, {f.x - s * 0.04f, f.y + s * 0.6f},
                   {f.x + s * 0.04f, f.y + s * 0.6f}, {f.x + s * 0.07f, f.y - s * 0.1f}, z,
                   Color(0.36f, 0.22f, 0.22f));
            m.Quad({f.x, f.y + s * 0.45f}, {f.x + s * 0.3f, f.y + s * 0.72f},
                   {f.x + s * 0.34f, f.y + s * 0.68f}, {f.x + s * 0.03f, f.y + s * 0.4f}, z,
                   Color(0.36f, 0.22f, 0.22f));
            for (int i = 0; i < 6; ++i) {
                const glm::vec2 p(f.x + rng.Range(-0.4f, 0.45f) * s, f.y + s * rng.Range(0.6f, 1.0f));
                m.Disc(p, s * rng.Range(0.16f, 0.26f), z - 0.1f, light, dark, 16);
            }
            break;
        }
        case DecorProps::Kelp: {
            const int seg = 10;
            const float h = s * rng.Range(1.0f, 1.8f), w = s * 0.07f, ph = rng.Range(0.0f, kTau);
            // Each piece starts where the last ended, following one sine whose random phase also
            // shifts the foot. The width shrinks to 30 percent at the tip.
            for (int i = 0; i < seg; ++i) {
                const float t0 = float(i) / seg, t1 = float(i + 1) / seg;
                const float x0 = f.x + std::sin(t0 * 5.0f + ph) * s * 0.12f,
                            x1 = f.x + std::sin(t1 * 5.0f + ph) * s * 0.12f;
                const float w0 = w * (1.0f - t0 * 0.7f), w1 = w * (1.0f - t1 * 0.7f);
                const Color col = Color::Lerp(dark, light, t0);
                m.Quad({x0 - w0, f.y + h * t0}, {x1 - w1, f.y + h * t1}, {x1 + w1, f.y + h * t1},
                       {x0 + w0, f.y + h * t0}, z, col);
            }
            break;
        }
        case DecorProps::Lava: {
            // A glowing stream running down from the ground point, and embers above it.
            const float h = s * 1.4f;
            // Six joined pieces drift right and widen from 0.06 to 0.11 of s on each side, fading
            // from light to dark on the way down.
            for (int i = 0; i < 6; ++i) {
                const float t0 = float(i) / 6.0f, t1 = float(i + 1) / 6.0f;
                const float x0 = f.x + std::sin(t0 * 4.0f) * s * 0.15f + t0 * s * 0.3f;
                const float x1 = f.x + std::sin(t1 * 4.0f) * s * 0.15f + t1 * s * 0.3f;
                const float w0 = s * (0.06f + 0.05f * t0), w1 = s * (0.06f + 0.05f * t1);
                glow.Quad({x0 - w0, f.y - h * t0}, {x1 - w1, f.y - h * t1}, {x1 + w1, f.y - h * t1},
                          {x0 + w0, f.y - h * t0}, z, Color::Lerp(light, dark, t0));
            }
            for (int i = 0; i < 4; ++i)
                glow.Disc({f.x + rng.Range(-0.5f, 0.5f) * s, f.y + rng.Range(0.2f, 1.2f) * s}, s * 0.05f, z,
                          light, light.WithAlpha(0.0f), 8);
            break;
        }
        case DecorProps::Coins: {
            const glm::vec2 p(f.x, f.y + s * rng.Range(0.8f, 1.6f));
            // The halo lies behind the coin, hence the larger z; the face and the mark step
            // forward from it.
            glow.Disc(p, s * 0.55f, z + 0.2f, light.WithAlpha(0.45f), light.WithAlpha(0.0f), 20);
            m.Disc(p, s * 0.32f, z, dark, dark, 24);
            m.Disc(p, s * 0.24f, z - 0.1f, light, light, 24);
            m.Rect(p + glm::vec2(-s * 0.04f, -s * 0.13f), p + glm::vec2(s * 0.04f, s * 0.13f), z - 0.2f,
                   dark);
            break;
        }
        // These draw nothing here; lit windows need the whole line and come from AddWindows().
        case DecorProps::Windows:
        case DecorProps::None:
        case DecorProps::Count:
            break;
    }
}

// Scatters lit cells under each flat stretch at least 8 wide, so ramps and walls get none.
void AddWindows(FlatMesh& glow, const std::vector<glm::vec2>& profile, float base, float z, Color lit,
                Rng& rng) {
    for (size_t i = 1; i < profile.size(); ++i) {
        const glm::vec2 a = profile[i - 1], b = profile[i];
        if (std::fabs(a.y - b.y) > 0.01f || b.x - a.x < 8.0f) continue;  // a roof
        const float w = b.x - a.x;
        // A roof 20 wide gets 3 columns of 6.67, and each window fills the middle 44 percent of
        // its cell, about 2.9.
        const int cols = std::max(1, int(w / 6.0f));
        const float cell = w / float(cols);
        // Rows go down every 7 units and stop 10 above base or 120 below the roof, so there are at
        // most 17.
        for (float y = a.y - 6.0f; y > base + 10.0f && y > a.y - 120.0f; y -= 7.0f)
            for (int c = 0; c < cols; ++c) {
                // About 42 percent of the cells light up; the brightness is drawn only for those.
                if (rng.Value() > 0.42f) continue;
                const float x0 = a.x + cell * float(c) + cell * 0.28f;
                glow.Rect({x0, y - 3.0f}, {x0 + cell * 0.44f, y}, z, lit.WithAlpha(rng.Range(0.55f, 1.0f)));
            }
    }
}

void AddCloudPuffs(FlatMesh& mesh, Color colour, float scale, Rng& rng) {
    // The cloud's own colour at zero alpha, so the halo fades out without a tint.
    const Color rim = colour.WithAlpha(colour.a * 0.0f);
    const Color shade = Color::Lerp(colour, Color(0.55f, 0.6f, 0.75f, colour.a), 0.25f);
    mesh.Rect({-14.0f * scale, -3.0f * scale}, {14.0f * scale, 2.0f * scale}, 0.0f, shade);
    const int puffs = 5;
    // Puffs stand at -12, -6, 0, 6 and 12 times scale, the middle one up to 10.8 in radius against
    // 9 for the others. Each lies slightly in front of the one before, so overlaps keep a fixed
    // order.
    for (int i = 0; i < puffs; ++i) {
        const float x = (-12.0f + 24.0f * float(i) / float(puffs - 1)) * scale;
        const float r = (4.5f + rng.Range(0.0f, 4.5f) * (i == 2 ? 1.4f : 1.0f)) * scale;
        mesh.Disc({x, r * 0.45f}, r, -0.05f * float(i), colour, colour, 16);
    }
    // A faint halo behind the puffs, at a larger z, softens the cloud's edge.
    mesh.Disc({0.0f, 3.0f * scale}, 16.0f * scale, 0.5f, colour.WithAlpha(colour.a * 0.25f), rim, 16);
}

}  // namespace vorlin
