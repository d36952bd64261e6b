/*
 * Breaks solids down into flat polygons and collects them as vertices and triangle lists for one
 * mesh. The solids end in AddPolygon, by way of AddQuad or AddPrism where that fits; it alone
 * writes vertices and settles the winding, so callers only supply an outward direction. Faces
 * share no vertices, which keeps their edges hard. Triangles join the last sub-mesh list, so
 * NextSubMesh has to be called between groups of faces that need different materials. Build copies
 * the result out and leaves the builder unchanged.
 */
#include "game/items/FacetBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/Mesh.h"

namespace vorlin {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Summing over the edges means that corners in a straight line do no harm. The length is twice the
// area: the square (0,0), (1,0), (1,1), (0,1) gives (0, 0, 2). AddPolygon uses only the direction.
glm::vec3 NewellNormal(std::span<const glm::vec3> p) {
    glm::vec3 n(0.0f);
    for (size_t i = 0; i < p.size(); ++i) {
        const glm::vec3& a = p[i];
        const glm::vec3& b = p[(i + 1) % p.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

}  // namespace

// `outward` may have any length except zero, as it is normalised here. Fewer than three points add
// nothing.
void FacetBuilder::AddPolygon(std::span<const glm::vec3> points, const glm::vec3& outward,
                              const Color& color) {
    if (points.size() < 3) return;
    const glm::vec3 n = glm::normalize(outward);
    // Newell's normal follows the counter-clockwise order; front faces here are clockwise.
    const bool reverse = glm::dot(NewellNormal(points), n) > 0.0f;
    // Taken before the points are appended, so the indices below count from this polygon's first
    // vertex.
    const uint32_t base = uint32_t(positions_.size());
    const size_t count = points.size();
    // A planar projection for the uvs: two axes across the face.
    const glm::vec3 helper = std::fabs(n.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    // The helper switches to x for faces that look nearly up or down; a helper parallel to n would
    // give a zero cross product, which cannot be normalised.
    const glm::vec3 u = glm::normalize(glm::cross(helper, n));
    const glm::vec3 v = glm::cross(n, u);
    for (size_t i = 0; i < count; ++i) {
        const glm::vec3& p = points[reverse ? count - 1 - i : i];
        positions_.push_back(p);
        normals_.push_back(n);
        // The uvs are distances in mesh units, not 0 to 1, so a texture keeps one scale on large
        // and small faces.
        uvs_.push_back({glm::dot(p, u), glm::dot(p, v)});
        colors_.push_back(color);
    }
    std::vector<uint32_t>& tris = submeshes_.back();
    // A fan around the first point, which is why the polygon must be convex. Four points with base
    // 8 give 8, 9, 10 and 8, 10, 11.
    for (uint32_t i = 1; i + 1 < uint32_t(count); ++i) {
        tris.push_back(base);
        tris.push_back(base + i);
        tris.push_back(base + i + 1);
    }
}

// The corners must follow the rim, in either direction; a crossed order would fold the quad.
void FacetBuilder::AddQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                           const glm::vec3& outward, const Color& color) {
    const std::array<glm::vec3, 4> p{a, b, c, d};
    AddPolygon(p, outward, color);
}

void FacetBuilder::AddBox(const glm::vec3& center, const glm::vec3& size, float degreesZ,
                          const Color& color) {
    const float c = std::cos(degreesZ * kDegToRad), s = std::sin(degreesZ * kDegToRad);
    const glm::vec3 ax(c, s, 0.0f), ay(-s, c, 0.0f), az(0.0f, 0.0f, 1.0f);
    const glm::vec3 h = size * 0.5f;
    // Half-extents along the turned axes. They also serve as face directions, so a size of zero on
    // an axis would leave two faces without a normal.
    const glm::vec3 axes[3] = {ax * h.x, ay * h.y, az * h.z};
    for (int i = 0; i < 3; ++i) {
        const glm::vec3& n = axes[i];
        const glm::vec3& a = axes[(i + 1) % 3];
        const glm::vec3& b = axes[(i + 2) % 3];
        for (float sign : {1.0f, -1.0f}) {
            const glm::vec3 f = center + n * sign;
            AddQuad(f - a - b, f + a - b, f + a + b, f - a + b, n * sign, color);
        }
    }
}

// The chamfer should lie between 0 and half the size. Size 1 with chamfer 0.1 gives h = 0.5 and in
// = 0.4: faces 0.8 wide, lying 0.5 from the centre.
void FacetBuilder::AddChamferedCube(const glm::vec3& center, float size, float chamfer, const Color& faces,
                                    const Color& bevels) {
    const float h = size * 0.5f;
    const float in = h - chamfer;
    auto axis = [](int i) {
        glm::vec3 e(0.0f);
        e[i] = 1.0f;
        return e;
    };
    // The six faces.
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 n = axis(i), a = axis((i + 1) % 3), b = axis((i + 2) % 3);
        for (float s : {1.0f, -1.0f}) {
            const glm::vec3 f = center + n * (s * h);
            AddQuad(f - a * in - b * in, f + a * in - b * in, f + a * in + b * in, f - a * in + b * in, n * s,
                    faces);
        }
    }
    // The twelve edge bevels between two faces.
    for (int i = 0; i < 3; ++i) {
        for (int j = i + 1; j < 3; ++j) {
            // The axis numbers add up to 3, so this is the one left over: i = 0 and j = 2 give k =
            // 1.
            const int k = 3 - i - j;
            const glm::vec3 ei = axis(i), ej = axis(j), ek = axis(k);
            for (float si : {1.0f, -1.0f})
                for (float sj : {1.0f, -1.0f}) {
                    // onI and onJ lie on the rims of the two neighbouring faces, so the bevel
                    // meets both without a gap.
                    const glm::vec3 onI = center + ei * (si * h) + ej * (sj * in);
                    const glm::vec3 onJ = center + ej * (sj * h) + ei * (si * in);
                    AddQuad(onI - ek * in, onI + ek * in, onJ + ek * in, onJ - ek * in, ei * si + ej * sj,
                            bevels);
                }
        }
    }
    // The eight corners.
    for (float sx : {1.0f, -1.0f})
        for (float sy : {1.0f, -1.0f})
            for (float sz : {1.0f, -1.0f}) {
                const std::array<glm::vec3, 3> p{center + glm::vec3(sx * h, sy * in, sz * in),
                                                 center + glm::vec3(sx * in, sy * h, sz * in),
                                                 center + glm::vec3(sx * in, sy * in, sz * h)};
                AddPolygon(p, glm::vec3(sx, sy, sz), bevels);
            }
}

// z0 must be the lower end, since its cap faces -z. The outline may run either way round, but
// equal neighbouring points would give a side without a normal.
void FacetBuilder::AddPrism(std::span<const glm::vec2> outline, float z0, float z1, const Color& caps,
                            const Color& sides) {
    if (outline.size() < 3) return;
    std::vector<glm::vec3> cap;
    cap.reserve(outline.size());
    glm::vec2 mid(0.0f);
    for (const glm::vec2& p : outline) mid += p;
    mid /= float(outline.size());
    for (const glm::vec2& p : outline) cap.emplace_back(p, z0);
    AddPolygon(cap, glm::vec3(0, 0, -1), caps);
    cap.clear();
    for (const glm::vec2& p : outline) cap.emplace_back(p, z1);
    AddPolygon(cap, glm::vec3(0, 0, 1), caps);
    for (size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2& a = outline[i];
        const glm::vec2& b = outline[(i + 1) % outline.size()];
        // The edge turned by a quarter, flipped if it points towards the middle. From (1,0) to
        // (0,1) around the origin it is (1,1) and stays; the other way round it is (-1,-1) and is
        // flipped.
        glm::vec2 side(b.y - a.y, a.x - b.x);
        if (glm::dot(side, (a + b) * 0.5f - mid) < 0.0f) side = -side;
        AddQuad({a, z0}, {b, z0}, {b, z1}, {a, z1}, glm::vec3(side, 0.0f), sides);
    }
}

// Curves are approximated by straight pieces: 0 to 90 degrees in 3 segments is cut at 0, 30, 60
// and 90. Each piece is a closed prism, so neighbours also have end faces where they touch.
void FacetBuilder::AddArc(float innerRadius, float outerRadius, float z0, float z1, float a0, float a1,
                          int segments, const Color& caps, const Color& sides, const glm::vec2& center) {
    if (segments < 1) return;
    for (int i = 0; i < segments; ++i) {
        const float t0 = (a0 + (a1 - a0) * float(i) / float(segments)) * kDegToRad;
        const float t1 = (a0 + (a1 - a0) * float(i + 1) / float(segments)) * kDegToRad;
        const glm::vec2 d0(std::cos(t0), std::sin(t0)), d1(std::cos(t1), std::sin(t1));
        const std::array<glm::vec2, 4> quad{center + d0 * innerRadius, center + d0 * outerRadius,
                                            center + d1 * outerRadius, center + d1 * innerRadius};
        AddPrism(quad, z0, z1, caps, sides);
    }
}

// Base and tip must differ, or the axis has no direction.
void FacetBuilder::AddCone(const glm::vec3& base, const glm::vec3& tip, float radius, int segments,
                           const Color& color) {
    if (segments < 3) return;
    const glm::vec3 axisDir = glm::normalize(tip - base);
    const glm::vec3 helper = std::fabs(axisDir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 u = glm::normalize(glm::cross(helper, axisDir));
    const glm::vec3 v = glm::cross(axisDir, u);
    std::vector<glm::vec3> ring;
    for (int i = 0; i < segments; ++i) {
        const float t = 2.0f * 3.14159265358979f * float(i) / float(segments);
        ring.push_back(base + (u * std::cos(t) + v * std::sin(t)) * radius);
    }
    for (int i = 0; i < segments; ++i) {
        const glm::vec3& a = ring[size_t(i)];
        const glm::vec3& b = ring[size_t((i + 1) % segments)];
        const std::array<glm::vec3, 3> tri{a, b, tip};
        const glm::vec3 out = glm::cross(b - a, tip - a);
        const glm::vec3 mid = (a + b) * 0.5f - base;
        // The cross product may point inwards, so it is compared with the direction from the base
        // centre to the edge's middle.
        AddPolygon(tri, glm::dot(out, mid) >= 0.0f ? out : -out, color);
    }
    AddPolygon(ring, -axisDir, color);
}

// An empty last list is kept in use, so repeated calls add no further sub-meshes.
void FacetBuilder::NextSubMesh() {
    if (!submeshes_.back().empty()) submeshes_.emplace_back();
}

std::shared_ptr<Mesh> FacetBuilder::Build(const char* name) const {
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(positions_);
    mesh->SetNormals(normals_);
    mesh->SetUVs(uvs_);
    mesh->SetColors(colors_);
    int count = 0;
    for (const auto& s : submeshes_)
        if (!s.empty()) ++count;
    // Empty lists are skipped and the rest numbered without gaps, so material slots follow the
    // filled groups. An empty builder still gives one sub-mesh.
    mesh->SetSubMeshCount(std::max(1, count));
    int index = 0;
    for (const auto& s : submeshes_)
        if (!s.empty()) mesh->SetTriangles(s, index++);
    return mesh;
}

}  // namespace vorlin
