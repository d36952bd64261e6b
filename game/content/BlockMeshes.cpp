/*
 * Builds the meshes for blocks, spike strips and spiked balls from their dimensions alone, centred
 * on the origin. Each function looks in its own static cache first; on a miss it collects
 * triangles in a MeshBuilder, builds the mesh and stores it. Equal dimensions therefore return the
 * same shared mesh, and changing it changes it for every holder. Submesh 0 is the block's top, the
 * strip's teeth or the ball's body; submesh 1 is the block's other faces or the ball's spikes.
 */
#include "game/content/BlockMeshes.h"

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/render/Mesh.h"
#include "game/content/WorldContentData.h"

namespace vorlin {
namespace {

// The first three arrays run in parallel: each position needs a normal and a colour at the same
// index. Faces never share vertices, which keeps edges hard and lets neighbouring faces differ in
// colour. There is one index list for each of at most two submeshes.
struct MeshBuilder {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<Color> colors;
    std::vector<uint32_t> tris[2];

    void Quad(int sub, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
              const Color& col) {
        // The normal follows the order of the corners, so listing them the other way round turns
        // the face inwards. The corners must span an area, because a zero cross product cannot be
        // normalised.
        const glm::vec3 n = glm::normalize(glm::cross(b - a, d - a));
        const uint32_t base = uint32_t(positions.size());
        for (const glm::vec3& p : {a, b, c, d}) {
            positions.push_back(p);
            normals.push_back(n);
            colors.push_back(col);
        }
        tris[sub].insert(tris[sub].end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    void Tri(int sub, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const Color& ca,
             const Color& cb, const Color& cc) {
        const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        const uint32_t base = uint32_t(positions.size());
        positions.insert(positions.end(), {a, b, c});
        normals.insert(normals.end(), {n, n, n});
        colors.insert(colors.end(), {ca, cb, cc});
        tris[sub].insert(tris[sub].end(), {base, base + 1, base + 2});
    }
    // A triangle wound to face away from an inside point.
    void TriOutward(int sub, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                    const glm::vec3& inside, const Color& ca, const Color& cb, const Color& cc) {
        // The raw normal is compared with the direction from the inside point to the triangle's
        // middle. If they disagree, a and b swap places together with their colours, which
        // reverses the winding without moving any colour to another corner.
        const glm::vec3 n = glm::cross(b - a, c - a);
        if (glm::dot(n, (a + b + c) / 3.0f - inside) >= 0.0f)
            Tri(sub, a, b, c, ca, cb, cc);
        else
            Tri(sub, b, a, c, cb, ca, cc);
    }
    std::shared_ptr<Mesh> Build(const char* name, int submeshes) {
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetVertices(positions);
        mesh->SetNormals(normals);
        mesh->SetColors(colors);
        mesh->SetSubMeshCount(submeshes);
        for (int i = 0; i < submeshes; ++i) mesh->SetTriangles(tris[i], i);
        mesh->RecalculateBounds();
        return mesh;
    }
};

}  // namespace

std::shared_ptr<Mesh> BlockMesh(const glm::vec2& size, float depth) {
    static std::map<std::tuple<float, float, float>, std::shared_ptr<Mesh>> cache;
    // The reference points into the map, so the assignment at the end fills the cache entry. Keys
    // compare exact floats; sizes that differ only by rounding get separate meshes.
    auto& slot = cache[{size.x, size.y, depth}];
    if (slot) return slot;
    const float x = size.x * 0.5f, y = size.y * 0.5f, z = depth * 0.5f;
    const Color white = Color::White();
    // The front face is a little darker towards the bottom, so stacked floors read apart.
    const Color low(0.82f, 0.84f, 0.9f, 1.0f);
    MeshBuilder b;
    // Counter-clockwise seen from outside; the camera looks along +z.
    b.Quad(0, {-x, y, -z}, {-x, y, z}, {x, y, z}, {x, y, -z}, white);  // top
    {
        // Quad takes a single colour, so this face is written out by hand to blend from low at the
        // bottom corners to white at the top. The base index has to be read before the vertices
        // are added.
        const uint32_t base = uint32_t(b.positions.size());
        const glm::vec3 n(0, 0, -1);
        const glm::vec3 ps[4] = {{-x, -y, -z}, {-x, y, -z}, {x, y, -z}, {x, -y, -z}};
        const Color cs[4] = {low, white, white, low};
        for (int i = 0; i < 4; ++i) {
            b.positions.push_back(ps[i]);
            b.normals.push_back(n);
            b.colors.push_back(cs[i]);
        }
        b.tris[1].insert(b.tris[1].end(), {base, base + 1, base + 2, base, base + 2, base + 3});  // front
    }
    b.Quad(1, {x, -y, z}, {x, y, z}, {-x, y, z}, {-x, -y, z}, low);      // back
    b.Quad(1, {-x, -y, z}, {-x, y, z}, {-x, y, -z}, {-x, -y, -z}, low);  // left
    b.Quad(1, {x, -y, -z}, {x, y, -z}, {x, y, z}, {x, -y, z}, low);      // right
    b.Quad(1, {-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}, low);  // bottom
    slot = b.Build("Block", 2);
    return slot;
}

std::shared_ptr<Mesh> SpikeMesh(const SpikeStrip& strip, float depth) {
    const glm::vec2 size = strip.box.Size();
    static std::map<std::tuple<float, float, float, int>, std::shared_ptr<Mesh>> cache;
    auto& slot = cache[{size.x, size.y, depth, int(strip.facing)}];
    if (slot) return slot;
    // Teeth are laid along u with their tips along v, in strip-local coordinates.
    const bool vertical = strip.facing == SpikeFacing::Up || strip.facing == SpikeFacing::Down;
    // A strip facing left or right swaps the roles of its sides: its height runs along the row of
    // teeth and its width becomes the tooth height.
    const float along = vertical ? size.x : size.y;
    const float height = vertical ? size.y : size.x;
    const float sign = (strip.facing == SpikeFacing::Up || strip.facing == SpikeFacing::Right) ? 1.0f : -1.0f;
    auto place = [&](float u, float v, float z) {
        return vertical ? glm::vec3(u, sign * v, z) : glm::vec3(sign * v, u, z);
    };
    // The counts are rounded and the teeth then stretched to fill the strip exactly. A length of 2
    // gives 2 / 0.55 = 3.6, so 4 teeth of 0.5 each; a depth of 3 gives 2.4, so 2 rows of 1.5. At
    // least one of each keeps the divisions below valid.
    const int teeth = std::max(1, int(std::lround(along / 0.55f)));
    const int rows = std::max(1, int(std::lround(depth / 1.25f)));
    const float tw = along / float(teeth), td = depth / float(rows);
    const Color base(0.72f, 0.16f, 0.2f, 1.0f), tip(0.96f, 0.96f, 0.98f, 1.0f);
    MeshBuilder b;
    for (int r = 0; r < rows; ++r) {
        const float z0 = -depth * 0.5f + td * float(r), z1 = z0 + td, zm = (z0 + z1) * 0.5f;
        for (int t = 0; t < teeth; ++t) {
            const float u0 = -along * 0.5f + tw * float(t), u1 = u0 + tw, um = (u0 + u1) * 0.5f;
            const float v0 = -height * 0.5f, v1 = height * 0.5f;
            const glm::vec3 a = place(u0, v0, z0), bb = place(u1, v0, z0), c = place(u1, v0, z1),
                            d = place(u0, v0, z1);
            const glm::vec3 apex = place(um, v1, zm);
            // A point inside the pyramid, a quarter of the way up. TriOutward needs it because
            // place mirrors or swaps axes depending on the facing, which can reverse the winding.
            // The four sides are built but the bottom stays open.
            const glm::vec3 centre = place(um, v0 + (v1 - v0) * 0.25f, zm);
            auto face = [&](const glm::vec3& p, const glm::vec3& q) {
                b.TriOutward(0, p, q, apex, centre, base, base, tip);
            };
            face(a, bb);
            face(bb, c);
            face(c, d);
            face(d, a);
        }
    }
    slot = b.Build("Spikes", 1);
    return slot;
}

std::shared_ptr<Mesh> SpikeBallMesh(float radius, float spikeLength) {
    static std::map<std::pair<float, float>, std::shared_ptr<Mesh>> cache;
    auto& slot = cache[{radius, spikeLength}];
    if (slot) return slot;
    MeshBuilder b;
    const int rings = 10, segments = 16;
    const Color body = Color::White();
    // Ring 0 is the pole at +y and ring 10 the one at -y, 18 degrees apart from ring to ring.
    // Segment 16 lands back on segment 0, so the loops need no wrap-around.
    auto point = [&](int ring, int seg, float r) {
        const float th = float(M_PI) * float(ring) / float(rings);
        const float ph = 2.0f * float(M_PI) * float(seg) / float(segments);
        return glm::vec3(r * std::sin(th) * std::cos(ph), r * std::cos(th), r * std::sin(th) * std::sin(ph));
    };
    for (int ring = 0; ring < rings; ++ring)
        for (int seg = 0; seg < segments; ++seg) {
            const glm::vec3 a = point(ring, seg, radius), bb = point(ring + 1, seg, radius);
            const glm::vec3 c = point(ring + 1, seg + 1, radius), d = point(ring, seg + 1, radius);
            // At each pole two corners of the patch coincide, so the triangle that would have no
            // area is left out. That leaves 16 * (10 * 2 - 2) = 288 triangles.
            if (ring > 0) b.Tri(0, a, d, c, body, body, body);
            if (ring + 1 < rings) b.Tri(0, a, c, bb, body, body, body);
        }
    // Smooth shading for the ball.
    for (size_t i = 0; i < b.positions.size(); ++i) b.normals[i] = glm::normalize(b.positions[i]);
    // Spikes are added after the smoothing pass, so they keep their flat normals.
    if (spikeLength > 0.0f) {
        const Color base(0.75f, 0.75f, 0.8f, 1.0f), tip = Color::White();
        for (int ring = 1; ring < rings; ring += 2)
            for (int seg = (ring / 2) % 2; seg < segments; seg += 2) {
                const glm::vec3 dir = glm::normalize(point(ring, seg, 1.0f));
                const glm::vec3 apex = dir * (radius + spikeLength);
                // Rings 1 and 9 have |dir.y| of about 0.95, too close to the y axis for a steady
                // cross product, so they use the x axis instead.
                glm::vec3 t1 = glm::normalize(
                    glm::cross(dir, std::fabs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
                glm::vec3 t2 = glm::cross(dir, t1);
                const float w = radius * 0.22f;
                // The base is sunk into the ball: its corners lie at sqrt(0.92² + 0.22²), about
                // 0.95 of the radius, so no gap shows where the spike meets the surface.
                const glm::vec3 c = dir * (radius * 0.92f);
                const glm::vec3 q[4] = {c + t1 * w, c + t2 * w, c - t1 * w, c - t2 * w};
                for (int k = 0; k < 4; ++k) b.TriOutward(1, q[k], q[(k + 1) % 4], apex, c, base, base, tip);
            }
    }
    // Without spikes the mesh has only one submesh, so the second index list is not passed on.
    slot = b.Build("SpikeBall", spikeLength > 0.0f ? 2 : 1);
    return slot;
}

}  // namespace vorlin
